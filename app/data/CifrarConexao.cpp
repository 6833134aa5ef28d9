/*
 * Turns text into hexadecimal pairs and back with a repeating key. Each output byte feeds the next
 * step, and the first pair carries the seed, so unscrambling needs only the text and the same key.
 */
#include "app/data/CifrarConexao.h"

#include <QRandomGenerator>

#include <stdexcept>

#include "app/data/ChaveInstalacao.h"
#include "platform/core/Caminhos.h"

namespace {

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return -1;
}

// The caller ensures that i + 1 is inside the text.
int pairAt(const QString& t, qsizetype i) {
  const int hi = hexDigit(t[i]);
  const int lo = hexDigit(t[i + 1]);
  if (hi < 0 || lo < 0)
    throw ErroConversao(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(t.mid(i, 2)));
  return hi * 16 + lo;
}

void appendPair(QString& out, int v) {
  static const char digits[] = "0123456789ABCDEF";
  out += QLatin1Char(digits[(v >> 4) & 0xF]);
  out += QLatin1Char(digits[v & 0xF]);
}

}  // namespace

QString CifrarConexao(const QString& modo, const QString& texto, const QString& chave,
                      const std::function<int()>& semente) {
  if (texto.isEmpty()) return QStringLiteral("");
  if (modo != u"C" && modo != u"D") return QStringLiteral("");
  if (chave.size() != 94) throw std::invalid_argument("scrambling key must have 94 characters");
  const auto keyAt = [&chave](qsizetype k) { return int(chave[k % 94].unicode()); };
  QString out;
  if (modo == u"C") {
    int s = semente ? (semente() & 0xFF) : int(QRandomGenerator::global()->bounded(256));
    out.reserve(2 + 2 * texto.size());
    appendPair(out, s);
    for (qsizetype k = 0; k < texto.size(); ++k) {
      // With seed 16, "A" (65) and key character "B" (66): 81 ^ 66 = 19, so the output is "1013".
      // Characters with codes 1 to 254 come back unchanged.
      s = ((s + int(texto[k].unicode())) % 255) ^ keyAt(k);
      appendPair(out, s);
    }
    return out;
  }
  if (texto.size() % 2 != 0)
    throw ErroConversao(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(texto.right(1)));
  // The seed yields no character; the key index starts at 0 with the second pair, as it does when
  // scrambling.
  int prev = pairAt(texto, 0);
  for (qsizetype i = 2, k = 0; i < texto.size(); i += 2, ++k) {
    const int v = pairAt(texto, i);
    const int x = v ^ keyAt(k);
    // Undoes the modulo: 19 ^ 66 = 81 and 81 - 16 = 65. When the sum had wrapped, as 200 + 100 to
    // 45, 255 is added: 45 - 200 + 255 = 100.
    out += QChar(char16_t(prev < x ? x - prev : x - prev + 255));
    prev = v;
  }
  return out;
}

QString CifrarConexao(const QString& modo, const QString& texto) {
  // Tested before the key is read, so an empty text or unknown mode does not create the key file.
  if (texto.isEmpty() || (modo != u"C" && modo != u"D")) return QStringLiteral("");
  return CifrarConexao(modo, texto, ChaveInstalacao::ler(PastaDoPrograma()));
}

QString CifrarTextoHex(const QString& modo, const QString& texto) { return CifrarConexao(modo, texto); }

QString CifrarTextoHex(const QString& modo, const QString& texto, const QString& chave,
                       const std::function<int()>& semente) {
  return CifrarConexao(modo, texto, chave, semente);
}
