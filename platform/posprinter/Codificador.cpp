/*
 * Turns a list of print operations into the bytes of one job. codificar builds a new Codificador
 * per call, which walks the operations in order and appends to one buffer, so no state passes from
 * job to job. Text, line ends, feeds and cuts have a form in the text-only sets; styles, drawer,
 * logo and page mode add bytes for ESC/POS alone. Whether a line has begun decides when alignment
 * may be sent and whether a cut, QR code or rule must first end the line.
 */
#include "platform/posprinter/Codificador.h"

#include "platform/core/PaginaCodigo.h"

namespace posprinter {

namespace {

constexpr char ESC = 0x1b, GS = 0x1d, FS = 0x1c;

QByteArray bytes(std::initializer_list<int> v) {
  QByteArray b;
  for (int x : v) b.append(static_cast<char>(x));
  return b;
}

// Four GS ( k blocks in the order the printer needs: model, module width, error level, then data
// stored and printed. The length counts the UTF-8 bytes plus the three bytes '1', 'P', '0', low
// byte first: 300 bytes of data give 303, sent as 47 and 1.
QByteArray dadosQR(const QString& dados, int largura, int nivel) {
  const QByteArray d = dados.toUtf8();
  const int n = static_cast<int>(d.size()) + 3;
  QByteArray b = bytes({GS, '(', 'k', 4, 0, '1', 'A', '2', 0});
  b += bytes({GS, '(', 'k', 3, 0, '1', 'C', std::clamp(largura, 1, 16)});
  b += bytes({GS, '(', 'k', 3, 0, '1', 'E', '0' + std::clamp(nivel, 0, 3)});
  b += bytes({GS, '(', 'k', n & 0xff, (n >> 8) & 0xff, '1', 'P', '0'}) + d;
  return b + bytes({GS, '(', 'k', 3, 0, '1', 'Q', '0'});
}

// ESC W takes 16-bit values, low byte first: a width of 576 dots goes out as 64, 2.
QByteArray janela(int esquerda, int topo, int largura, int altura) {
  return bytes({ESC, 'W', esquerda & 0xff, esquerda >> 8, topo & 0xff, topo >> 8, largura & 0xff, largura >> 8,
                altura & 0xff, altura >> 8});
}

class Codificador {
 public:
  Codificador(ConjuntoComandos c, const ParametrosCodificacao& p) : m_c(c), m_p(p) {}

  QByteArray executar(const Operacoes& ops) {
    if (escpos() && m_p.inicializar) {
      m_b += bytes({ESC, '@', ESC, 't', 2});
      // ESC @ leaves the printer aligned left, so a left-aligned first line needs no ESC a.
      // Without it the alignment stays at -1, which matches neither state and forces the command.
      m_alinhado = 0;
    }
    for (const Operacao& o : ops) operacao(o);
    return m_b;
  }

 private:
  bool escpos() const { return m_c == ConjuntoComandos::EscPos; }
  void texto(const QString& t) {
    QString limpo;
    for (QChar c : t)
      if (c.unicode() >= 0x20 && c.unicode() != 0x7f && !(c.unicode() >= 0x80 && c.unicode() < 0xa0)) limpo += c;
    if (limpo.isEmpty()) return;
    // ESC a works only at the start of a line, so it goes out before the first character. Text
    // that filters down to nothing returns earlier and leaves the line unstarted.
    if (m_inicioLinha) alinhar();
    m_inicioLinha = false;
    m_b += m_c == ConjuntoComandos::TextoUtf8 ? limpo.toUtf8() : paraCp850(limpo);
  }
  void alinhar() {
    if (!escpos() || m_alinhado == int(m_centro)) return;
    m_b += bytes({ESC, 'a', m_centro ? 1 : 0});
    m_alinhado = m_centro;
  }
  void fimLinha() {
    m_b += '\n';
    m_inicioLinha = true;
  }
  // Double height and double width share GS !.
  void tamanho(int bit, bool ligado) {
    // GS ! sets height and width in one byte, so the other bit must be kept: height on sends 0x01,
    // width on then 0x11, height off then 0x10.
    m_tamanho = ligado ? (m_tamanho | bit) : (m_tamanho & ~bit);
    if (escpos()) m_b += bytes({GS, '!', m_tamanho});
  }
  void estilo(char comando, bool ligado, std::initializer_list<int> prefixo) {
    if (escpos()) m_b += bytes(prefixo) + comando + char(ligado ? 1 : 0);
  }

  void operacao(const Operacao& o) {
    switch (o.tipo) {
      case TipoOperacao::Texto: return texto(o.texto);
      case TipoOperacao::FimLinha: return fimLinha();
      case TipoOperacao::Negrito: return estilo('E', o.ligado, {ESC});
      case TipoOperacao::AlturaDupla: return tamanho(0x01, o.ligado);
      case TipoOperacao::LarguraDupla: return tamanho(0x10, o.ligado);
      case TipoOperacao::Logo:
        if (escpos()) m_b += bytes({FS, 'p', 1, 0});
        return;
      case TipoOperacao::Condensado: return estilo('M', o.ligado, {ESC});
      // Writes nothing: the new alignment goes out when the next line begins, so a line already
      // started keeps its own.
      case TipoOperacao::Centralizar: m_centro = o.ligado; return;
      case TipoOperacao::Avanco: return avanco(o.valor);
      case TipoOperacao::Corte: return corte(o.ligado);
      case TipoOperacao::Gaveta: if (escpos()) m_b += pulsoGaveta(o.valor); return;
      case TipoOperacao::QRCode: return qrcode(o);
      case TipoOperacao::Barras:
        if (escpos()) m_b += bytes({GS, 'H', o.valor, GS, 'w', o.largura, GS, 'h', o.altura});
        return;
      case TipoOperacao::PaginaInicio: if (escpos()) m_b += bytes({ESC, 'L'}); return;
      case TipoOperacao::PaginaRegiao: return regiao(o);
      // The form feed prints the page and returns to standard mode; ESC 2 then undoes the line
      // spacing regiao set with ESC 3.
      case TipoOperacao::PaginaFim: if (escpos()) m_b += bytes({'\f', ESC, '2'}); return;
      case TipoOperacao::Reinicio: return reinicio();
      case TipoOperacao::Regua:
        if (!m_inicioLinha) fimLinha();
        texto(QString(m_p.colunas, QLatin1Char('-')));
        return fimLinha();
    }
  }
  void avanco(int n) {
    if (n <= 0) return;
    // ESC d holds its count in one byte, so a longer feed is cut to 255 lines.
    if (escpos()) m_b += bytes({ESC, 'd', std::min(n, 255)});
    else m_b += QByteArray(n, '\n');
    m_inicioLinha = true;
  }
  void corte(bool parcial) {
    if (!m_inicioLinha) fimLinha();
    if (escpos()) m_b += bytes({GS, 'V', parcial ? 66 : 65, 0});
    else m_b += '\f';
  }
  void qrcode(const Operacao& o) {
    if (!m_inicioLinha) fimLinha();
    if (escpos()) {
      alinhar();
      m_b += dadosQR(o.texto, o.valor, o.nivel);
    } else {
      // A text-only set cannot draw the symbol, so its data is printed as a line of its own.
      texto(o.texto);
      fimLinha();
    }
  }
  void regiao(const Operacao& o) {
    if (escpos()) m_b += bytes({ESC, 'T', o.valor & 3}) + janela(o.esquerda, o.topo, o.largura, o.altura) + bytes({ESC, '3', o.espaco & 0xff});
  }
  void reinicio() {
    // Left alignment is only noted here; alinhar sends it at the next line start if the printer is
    // still centred.
    m_centro = false;
    m_tamanho = 0;
    if (escpos()) m_b += bytes({ESC, 'E', 0, GS, '!', 0, ESC, 'M', 0});
  }

  ConjuntoComandos m_c;
  ParametrosCodificacao m_p;
  QByteArray m_b;
  bool m_inicioLinha = true, m_centro = false;
  int m_alinhado = -1;  // unknown until the job sets it
  int m_tamanho = 0;
};

}  // namespace

ConjuntoComandos conjuntoDoModelo(int modelo) { return modelo == 0 ? ConjuntoComandos::TextoCp850 : ConjuntoComandos::EscPos; }

// Any number other than 2, zero included, pulses the first drawer.
QByteArray pulsoGaveta(int gaveta) { return bytes({ESC, 'p', gaveta == 2 ? 1 : 0, 25, 250}); }

QByteArray codificar(ConjuntoComandos conjunto, const Operacoes& ops, const ParametrosCodificacao& p) {
  return Codificador(conjunto, p).executar(ops);
}

}  // namespace posprinter
