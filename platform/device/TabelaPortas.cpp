/*
 * Translates port texts in two independent ways: interpretarPorta finds the kind and address to
 * open, and normalizarPorta gives the form to store. The first accepts any text, falling back to a
 * CUPS queue, while the second can refuse one. Both take the first rule that matches, so the order
 * of the tests is part of the result. Neither touches a device.
 */
#include "platform/device/TabelaPortas.h"

#include <QDir>
#include <QRegularExpression>

#include "platform/core/Caminhos.h"
#include "platform/device/PortaSerial.h"

namespace dispositivo {

namespace {

bool comeca(const QString& t, const char* prefixo) { return t.startsWith(QLatin1String(prefixo), Qt::CaseInsensitive); }

// "caixa:9101" gives host caixa and port 9101; "caixa" keeps 9100. If what follows the last colon
// is not a valid port, the whole text stays as the host.
EnderecoPorta tcp(const QString& resto) {
  EnderecoPorta e{TipoPorta::Tcp, resto, 9100};
  const int dois = resto.lastIndexOf(QLatin1Char(':'));
  if (dois > 0) {
    bool ok = false;
    const int n = resto.mid(dois + 1).toInt(&ok);
    if (ok && n > 0 && n < 65536) {
      e.caminho = resto.left(dois);
      e.porta = n;
    }
  }
  return e;
}

// Ports count from 1 and devices from 0: "LPT2" gives /dev/lp1. A missing or invalid number counts
// as the first, so "LPT" gives /dev/lp0.
EnderecoPorta numerada(const QString& t, const QString& modelo, TipoPorta tipo) {
  bool ok = false;
  const int n = t.mid(3).toInt(&ok);
  return {tipo, modelo.arg(ok && n >= 1 ? n - 1 : 0), 0};
}

}  // namespace

QString arquivoImpressoraVirtual() { return PastaDoPrograma() + QStringLiteral("/ImpressoraVirtual.txt"); }

EnderecoPorta interpretarPorta(const QString& texto) {
  const QString t = texto.trimmed();
  // The port is required here: "caixa:9100" is a TCP host, but plain "caixa" falls through to a
  // queue name.
  static const QRegularExpression hostPorta(QStringLiteral("^[A-Za-z0-9.\\-]+:\\d{1,5}$"));
  static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  static const QRegularExpression caminhoWindows(QStringLiteral("^[A-Za-z]:\\\\"));
  if (t.isEmpty()) return {TipoPorta::Arquivo, arquivoImpressoraVirtual(), 0};
  if (t.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0) return {TipoPorta::Dispositivo, "/dev/usb/lp0", 0};
  // Lowercased to match the device names: "USB:LP1" reaches /dev/usb/lp1.
  if (comeca(t, "USB:")) return {TipoPorta::Dispositivo, QStringLiteral("/dev/usb/") + t.mid(4).toLower(), 0};
  if (comeca(t, "LPT")) return numerada(t, QStringLiteral("/dev/lp%1"), TipoPorta::Dispositivo);
  if (comeca(t, "COM")) return {TipoPorta::Serial, PortaSerial::caminhoDaPorta(t), 0};
  // Must precede the general /dev/ test, which would open these printers as serial lines.
  if (comeca(t, "/dev/usb/") || comeca(t, "/dev/lp")) return {TipoPorta::Dispositivo, t, 0};
  if (comeca(t, "/dev/")) return {TipoPorta::Serial, t, 0};
  if (comeca(t, "TCP:")) return tcp(t.mid(4));
  // Cutting after the first colon fits both prefix lengths and keeps later colons in the queue
  // name. Tested before hostPorta, which would also match "RAW:9100".
  if (comeca(t, "RAW:") || comeca(t, "CUPS:")) return {TipoPorta::Cups, t.mid(t.indexOf(QLatin1Char(':')) + 1), 0};
  if (comeca(t, "ARQUIVO:")) return {TipoPorta::Arquivo, t.mid(8), 0};
  if (hostPorta.match(t).hasMatch() || ipv4.match(t).hasMatch()) return tcp(t);
  if (t.startsWith(QLatin1Char('/'))) return {TipoPorta::Arquivo, t, 0};
  if (t.startsWith(QLatin1String("\\\\"))) return {TipoPorta::Cups, t.section(QLatin1Char('\\'), -1), 0};
  if (caminhoWindows.match(t).hasMatch()) {
    // "C:\temp\cupom.txt" becomes cupom.txt in the program's folder; a path ending in a backslash
    // has no name and gets the default one.
    const QString nome = t.section(QLatin1Char('\\'), -1);
    return {TipoPorta::Arquivo, PastaDoPrograma() + QLatin1Char('/') + (nome.isEmpty() ? "ImpressoraVirtual.txt" : nome), 0};
  }
  return {TipoPorta::Cups, t, 0};
}

std::optional<QString> normalizarPorta(const QString& texto) {
  const QString t = texto.trimmed();
  // Runs after trimming, so a tab or line break at either end is accepted and removed, while one
  // inside refuses the text.
  for (const QChar c : t)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
  static const QRegularExpression prefixada(QStringLiteral("^(usb|raw|cups|tcp|arquivo):(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression numerada(QStringLiteral("^(lpt|com)(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
  if (t.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0) return QStringLiteral("USB");
  if (const auto m = numerada.match(t); m.hasMatch()) {
    // toInt() gives 0 when the number overflows, so huge numbers are refused along with "COM0".
    if (m.captured(2).toInt() < 1) return std::nullopt;
    return m.captured(1).toUpper() + m.captured(2);
  }
  const auto m = prefixada.match(t);
  // Paths, queue names and "host:port" without a prefix are kept as typed, with no port check.
  if (!m.hasMatch()) return t;
  const QString prefixo = m.captured(1).toUpper();
  const QString resto = m.captured(2).trimmed();
  // "USB:" shortens to "USB", which stands alone as a port; the other prefixes need something
  // after them.
  if (resto.isEmpty()) return prefixo == QLatin1String("USB") ? std::optional<QString>(prefixo) : std::nullopt;
  if (prefixo == QLatin1String("TCP")) {
    const int dois = resto.lastIndexOf(QLatin1Char(':'));
    if (dois == 0) return std::nullopt;
    // No colon at all is fine, as interpretarPorta fills in the port; "caixa:0" or "caixa:abc" is
    // refused.
    if (dois > 0) {
      bool ok = false;
      const int n = resto.mid(dois + 1).toInt(&ok);
      if (!ok || n < 1 || n > 65535) return std::nullopt;
    }
  }
  return prefixo + QLatin1Char(':') + resto;
}

}  // namespace dispositivo
