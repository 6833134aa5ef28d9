/*
 * Walks an ESC/POS byte stream once and turns it into an ordered list of events, from which the
 * Impressao queries pick what a test needs. Leitor reads one character or command per step: text
 * collects in m_texto, a line feed closes it as a line, and other printed things close pending
 * text first so that the order is kept. Modes such as bold or alignment persist between lines
 * until a command changes them. Codes it does not know are collected in comandosDesconhecidos and
 * decoding goes on, so a caller has to look at that list.
 */
#include "testsupport/impressora/DecodificadorEscPos.h"

#include "platform/core/PaginaCodigo.h"

namespace testsupport {

QStringList Impressao::linhas() const {
  QStringList r;
  for (const auto& e : eventos)
    if (e.tipo == TipoEvento::Linha) r << e.linha.texto;
  return r;
}

std::vector<LinhaImpressa> Impressao::linhasComMarcas() const {
  std::vector<LinhaImpressa> r;
  for (const auto& e : eventos)
    if (e.tipo == TipoEvento::Linha) r.push_back(e.linha);
  return r;
}

int Impressao::contar(TipoEvento t) const {
  int n = 0;
  for (const auto& e : eventos) n += e.tipo == t;
  return n;
}

QStringList Impressao::qrcodes() const {
  QStringList r;
  for (const auto& e : eventos)
    if (e.tipo == TipoEvento::QRCode) r << e.dados;
  return r;
}

namespace {

class Leitor {
 public:
  explicit Leitor(const QByteArray& b) : m_b(b) {}

  Impressao ler() {
    while (m_i < m_b.size()) passo();
    if (!m_texto.isEmpty()) fimLinha();
    // Moves the result out, so a reader serves for one call.
    return std::move(m_r);
  }

 private:
  // Returns -1 at the end of the data, so a truncated command ends without reading past the
  // buffer.
  int byte() { return m_i < m_b.size() ? static_cast<unsigned char>(m_b[m_i++]) : -1; }
  // Stops at the end of the data when fewer than n bytes remain.
  void pular(int n) { m_i = std::min<qsizetype>(m_i + n, m_b.size()); }
  void fimLinha() {
    m_atual.texto = deCp850(m_texto);
    m_r.eventos.push_back({TipoEvento::Linha, m_atual, {}, 0});
    m_texto.clear();
    m_atual.centralizada = m_alinhamento == 1;
  }
  // Text without a line feed is closed as a line first, so that for instance a cut after "TOTAL"
  // comes after that line in the list.
  void evento(TipoEvento t, int valor = 0, QString dados = {}) {
    if (!m_texto.isEmpty()) fimLinha();
    m_r.eventos.push_back({t, {}, std::move(dados), valor});
  }
  // A line takes the current modes when its first character arrives; once there is text this does
  // nothing.
  void marcar() {
    if (!m_texto.isEmpty()) return;
    m_atual = {QString(), m_alinhamento == 1, m_negrito, m_alta, m_condensada, m_larga};
  }

  void passo() {
    const int c = byte();
    if (c == '\n') {
      // Gives a blank line its marks too, as no character has set them.
      marcar();
      return fimLinha();
    }
    if (c == 0x1b) return esc();
    if (c == 0x1d) return gs();
    if (c == 0x1c) return fs();
    if (c == 0x10) return pular(2);  // DLE EOT n: a status question
    if (c == '\f') return;          // page mode printed
    if (c == '\r') return;
    if (c < 0x20) return desconhecido(QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0')));
    marcar();
    // A mark holds for the whole line if any character had it: one bold word makes the line bold,
    // even if bold is switched off before the line feed.
    m_atual.negrito |= m_negrito;
    m_atual.alta |= m_alta;
    m_atual.larga |= m_larga;
    m_texto += static_cast<char>(c);
  }

  void esc() {
    const int c = byte();
    switch (c) {
      case '@': m_negrito = m_alta = m_condensada = m_larga = false; m_alinhamento = 0; return;
      case 't': case '3': case 'T': return pular(1);
      case '2': case 'L': return;
      case 'E': m_negrito = byte() != 0; return;
      case 'M': m_condensada = byte() != 0; return;
      // Alignment changed in the middle of a line applies from the next one, so the current line
      // is updated only while it is empty.
      case 'a': m_alinhamento = byte(); if (m_texto.isEmpty()) m_atual.centralizada = m_alinhamento == 1; return;
      case 'd': return evento(TipoEvento::Avanco, byte());
      // Keeps the pin and skips the two pulse times.
      case 'p': { const int pino = byte(); pular(2); return evento(TipoEvento::Gaveta, pino); }
      case 'v': pular(1); return evento(TipoEvento::Gaveta, 0);
      case 'W': return pular(8);
      default: return desconhecido(QStringLiteral("ESC %1").arg(c));
    }
  }

  void gs() {
    const int c = byte();
    switch (c) {
      case '!': {
        const int n = byte();
        // The low half of the byte is the height and the high half the width: 0x01 is tall only,
        // 0x10 wide only, 0x11 both.
        m_alta = (n & 0x0f) != 0;
        m_larga = (n & 0xf0) != 0;
        return;
      }
      // Modes from 65 up carry one more byte, which has to be skipped or it would be read as text.
      // Modes 1 and 66 count as partial.
      case 'V': { const int m = byte(); if (m >= 65) pular(1); return evento(TipoEvento::Corte, m == 66 || m == 1 ? 1 : 0); }
      case 'H': case 'w': case 'h': return pular(1);
      case '(': return qr();
      case 0xf9: return pular(2);  // Bematech: command-set switch
      default: return desconhecido(QStringLiteral("GS %1").arg(c));
    }
  }

  void fs() {
    const int c = byte();
    if (c != 'p') return desconhecido(QStringLiteral("FS %1").arg(c));
    pular(2);
    evento(TipoEvento::Logo);
  }

  void qr() {
    if (byte() != 'k') return desconhecido(QStringLiteral("GS ("));
    const int n = byte() | (byte() << 8);
    const QByteArray corpo = m_b.mid(m_i, n);
    pular(n);
    // Storing and printing are separate commands: 'P' keeps the data after its three leading
    // bytes, and 'Q' emits what was kept last. Other QR settings are passed over without an event.
    if (corpo.size() >= 3 && corpo[1] == 'P') m_qr = QString::fromUtf8(corpo.mid(3));
    if (corpo.size() >= 2 && corpo[1] == 'Q') evento(TipoEvento::QRCode, 0, m_qr);
  }

  // Only the code is noted; parameters that follow it are read as ordinary input.
  void desconhecido(const QString& c) { m_r.comandosDesconhecidos << c; }

  // A reference, not a copy: the bytes must outlive the reader, which they do inside
  // decodificarEscPos.
  const QByteArray& m_b;
  qsizetype m_i = 0;
  Impressao m_r;
  QByteArray m_texto;
  LinhaImpressa m_atual;
  QString m_qr;
  int m_alinhamento = 0;
  bool m_negrito = false, m_alta = false, m_condensada = false, m_larga = false;
};

}  // namespace

Impressao decodificarEscPos(const QByteArray& bytes) { return Leitor(bytes).ler(); }

}  // namespace testsupport
