/*
 * Reads receipt markup in one pass and produces print operations in text order. Leitor gathers
 * plain characters in a pending run and flushes it before adding any other operation, so text and
 * commands keep their sequence. At a "<" it tries a tag of the dialect: tags with a value consume
 * everything up to their closing tag, simple tags act at once. QR, bar-code and page-region
 * settings are remembered as they are read and used by later tags, so they must come before the
 * tag that needs them.
 */
#include "platform/posprinter/Marcacao.h"

#include <QHash>

namespace posprinter {

// Line feeds go too, so a value of several lines is joined into one: "<b>x", line feed, "y"
// becomes "bxy".
QString valorSeguroMarcacao(const QString& valor) {
  QString r;
  r.reserve(valor.size());
  for (const QChar c : valor) {
    const char16_t u = c.unicode();
    if (u == u'<' || u == u'>' || u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0)) continue;
    r += c;
  }
  return r;
}

namespace {

int nivelDaLetra(const QString& l) {
  static const QString letras = QStringLiteral("LMQH");
  const int i = letras.indexOf(l.trimmed().toUpper());
  // An unknown letter falls back to level 0 (L); " q " is trimmed and raised to "Q", which gives
  // 2.
  return i < 0 ? 0 : i;
}

// Text between the first opening tag and its closing tag, in any letter case. A missing opening
// tag gives an empty string, a missing closing tag the rest of the text. In
// "123<lmodulo>4</lmodulo>" the tag starts at 3 and closes at 13, so 13 - 3 - 9 leaves one
// character, "4".
QString entre(const QString& t, const QString& nome) {
  const QString abre = QLatin1Char('<') + nome + QLatin1Char('>');
  const int i = t.indexOf(abre, 0, Qt::CaseInsensitive);
  if (i < 0) return {};
  const int f = t.indexOf(QStringLiteral("</") + nome + QLatin1Char('>'), i, Qt::CaseInsensitive);
  return t.mid(i + abre.size(), f < 0 ? -1 : f - i - abre.size());
}

Operacao barrasPadrao() {
  Operacao o(TipoOperacao::Barras);
  o.largura = 2;
  o.altura = 40;
  return o;
}

// Serves one reading only: ler moves the operations out at the end. It keeps references to the
// text and the settings, so both must outlive it.
class Leitor {
 public:
  Leitor(DialetoMarcacao d, const QString& t, const AjustesMarcacao& a) : m_d(d), m_t(t), m_a(a) {}

  Operacoes ler() {
    while (m_i < m_t.size()) {
      // When tag refuses, nothing was consumed: the "<" is added as a plain character and reading
      // goes on right after it, which is how unknown tags get printed.
      if (m_d != DialetoMarcacao::Texto && m_t[m_i] == QLatin1Char('<') && tag()) continue;
      caractere(m_t[m_i++]);
    }
    descarregar();
    return std::move(m_ops);
  }

 private:
  void caractere(QChar c) {
    if (c == QLatin1Char('\n')) return op({TipoOperacao::FimLinha});
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0)) return;
    m_texto += c;
  }
  void descarregar() {
    if (m_texto.isEmpty()) return;
    m_ops.push_back({TipoOperacao::Texto, m_texto});
    m_texto.clear();
  }
  void op(Operacao o) {
    // Pending text goes first; otherwise a style or cut would overtake the words written before
    // it.
    descarregar();
    m_ops.push_back(std::move(o));
  }
  void liga(TipoOperacao t, bool ligado) { op({t, {}, ligado}); }

  // Reads the tag at m_i; false (nothing consumed) when it is not one of the dialect.
  bool tag() {
    const int f = m_t.indexOf(QLatin1Char('>'), m_i);
    if (f < 0) return false;
    const QString nome = m_t.mid(m_i + 1, f - m_i - 1).toLower();
    // A second "<" before the ">" means the first one was plain text. In "a < b <n>" the first is
    // printed and the second is then read as the bold tag.
    if (nome.isEmpty() || nome.contains(QLatin1Char('<'))) return false;
    const bool fecha = nome.startsWith(QLatin1Char('/'));
    const QString base = fecha ? nome.mid(1) : nome;
    // Only the opening form takes a value; a stray closing tag of these names falls through to
    // simples, which refuses it, and is printed.
    if (!fecha && comValor(base)) return valor(base, f + 1);
    if (!simples(base, fecha)) return false;
    m_i = f + 1;
    return true;
  }

  bool comValor(const QString& n) const {
    static const QStringList componente = {"qrcode_tipo", "qrcode_largura", "qrcode_error", "qrcode", "barra_mostrar",
                                           "barra_largura", "barra_altura", "mp_direcao", "mp_topo", "mp_esquerda",
                                           "mp_largura", "mp_altura", "mp_espaco"};
    static const QStringList daruma = {"sl", "sn", "qrcode"};
    return (m_d == DialetoMarcacao::Componente ? componente : daruma).contains(n);
  }

  bool valor(const QString& n, int inicio) {
    const int f = m_t.indexOf(QStringLiteral("</") + n + QLatin1Char('>'), inicio, Qt::CaseInsensitive);
    // Without its closing tag the opening tag is refused and printed as text, leaving m_i where it
    // was.
    if (f < 0) return false;
    const QString v = m_t.mid(inicio, f - inicio);
    // The 3 counts "</" and ">" around the name. The value is skipped whole, so the main loop does
    // not read tags inside it.
    m_i = f + n.size() + 3;
    if (m_d == DialetoMarcacao::Componente) componente(n, v);
    else darumaEpson(n, v);
    return true;
  }

  void componente(const QString& n, const QString& v) {
    // Text that is not a number gives 0.
    const int x = v.trimmed().toInt();
    if (n == QLatin1String("qrcode")) return op({TipoOperacao::QRCode, v, false, m_qrLargura, m_qrErro});
    if (n == QLatin1String("qrcode_tipo")) return void(m_qrTipo = x);
    if (n == QLatin1String("qrcode_largura")) return void(m_qrLargura = x);
    if (n == QLatin1String("qrcode_error")) return void(m_qrErro = x);
    if (n.startsWith(QLatin1String("barra_"))) return barras(n, x);
    // Page values wait here by tag name until "</mp_configurar>" turns them into one region.
    m_pagina[n] = x;
  }

  void barras(const QString& n, int x) {
    if (n == QLatin1String("barra_mostrar")) m_barras.valor = x;
    if (n == QLatin1String("barra_largura")) m_barras.largura = x;
    if (n == QLatin1String("barra_altura")) m_barras.altura = x;
    m_barras.tipo = TipoOperacao::Barras;
    // Each bar-code tag sends all three settings, with those read so far: a height of 80 gives 0,
    // 2, 80 and a width of 3 after it 0, 3, 80.
    op(m_barras);
  }

  void darumaEpson(const QString& n, const QString& v) {
    if (n == QLatin1String("sl")) return op({TipoOperacao::Avanco, {}, false, v.trimmed().toInt()});
    if (n == QLatin1String("sn")) return;
    // The data ends at the first "<" and the options follow it:
    // "ABC<lmodulo>5</lmodulo><correcao>M</correcao>" gives data ABC, width 5, level 1. Without
    // options the width is 3 and the level 0.
    const int dados = v.indexOf(QLatin1Char('<'));
    const QString modulo = entre(v, QStringLiteral("lmodulo"));
    op({TipoOperacao::QRCode, dados < 0 ? v : v.left(dados), false, modulo.isEmpty() ? 3 : modulo.toInt(),
        nivelDaLetra(entre(v, QStringLiteral("correcao")))});
  }

  bool simples(const QString& n, bool fecha) {
    if (m_d == DialetoMarcacao::Componente) return simplesComponente(n, fecha);
    if (n == QLatin1String("b")) return liga(TipoOperacao::Negrito, !fecha), true;
    if (n == QLatin1String("c")) return liga(TipoOperacao::Condensado, !fecha), true;
    if (n == QLatin1String("ce")) return liga(TipoOperacao::Centralizar, !fecha), true;
    // For l, gui and g the closing tag does the work and the opening one is swallowed, so
    // "<l></l>" gives a single line end.
    if (n == QLatin1String("l")) return (fecha ? op({TipoOperacao::FimLinha}) : void()), true;
    if (n == QLatin1String("gui")) return (fecha ? op({TipoOperacao::Corte, {}, m_a.cortePacial}) : void()), true;
    if (n == QLatin1String("g")) return (fecha ? op({TipoOperacao::Gaveta, {}, false, 1}) : void()), true;
    return false;
  }

  bool simplesComponente(const QString& n, bool fecha) {
    if (n == QLatin1String("n")) return liga(TipoOperacao::Negrito, !fecha), true;
    if (n == QLatin1String("a")) return liga(TipoOperacao::AlturaDupla, !fecha), true;
    if (n == QLatin1String("e")) return liga(TipoOperacao::LarguraDupla, !fecha), true;
    if (n == QLatin1String("c")) return liga(TipoOperacao::Condensado, !fecha), true;
    if (n == QLatin1String("ce")) return centro(fecha), true;
    if (n == QLatin1String("mp")) return op({fecha ? TipoOperacao::PaginaFim : TipoOperacao::PaginaInicio}), true;
    // The tags below exist only in the closing form; an opening "<corte>" is refused and printed
    // as text.
    if (!fecha) return false;
    // Forgetting the open block as well makes a later "</ce>" centre again instead of ending a
    // block.
    if (n == QLatin1String("ae")) return m_blocoCentro = false, liga(TipoOperacao::Centralizar, false), true;
    if (n == QLatin1String("fn")) return fonteNormal(), true;
    if (n == QLatin1String("logo")) return op({TipoOperacao::Logo}), true;
    if (n == QLatin1String("corte")) return op({TipoOperacao::Corte, {}, m_a.cortePacial}), true;
    if (n == QLatin1String("zera")) return m_blocoCentro = false, op({TipoOperacao::Reinicio}), true;
    if (n == QLatin1String("linha_simples")) return op({TipoOperacao::Regua}), true;
    if (n == QLatin1String("pular_linhas")) return op({TipoOperacao::Avanco, {}, false, m_a.linhasPular}), true;
    if (n == QLatin1String("lf")) return op({TipoOperacao::FimLinha}), true;
    if (n == QLatin1String("corte_parcial")) return op({TipoOperacao::Corte, {}, true}), true;
    if (n == QLatin1String("corte_total")) return op({TipoOperacao::Corte, {}, false}), true;
    if (n == QLatin1String("mp_configurar")) return regiao(), true;
    return false;
  }

  // "<ce>" … "</ce>" centres what it encloses; a "</ce>" with no "<ce>" open centres from there on
  // (as "</ae>" aligns left from there on).
  void centro(bool fecha) {
    // "<ce>" turns centring on and its "</ce>" off; one more "</ce>" finds no open block and turns
    // it on.
    const bool ligado = !fecha || !m_blocoCentro;
    m_blocoCentro = !fecha;
    liga(TipoOperacao::Centralizar, ligado);
  }
  // Alignment is left alone, unlike "</zera>", whose Reinicio resets it too.
  void fonteNormal() {
    for (TipoOperacao t : {TipoOperacao::Condensado, TipoOperacao::Negrito, TipoOperacao::AlturaDupla, TipoOperacao::LarguraDupla})
      liga(t, false);
  }

  // Settings not given count as 0. The values are kept afterwards, so a later region inherits
  // those it does not set again.
  void regiao() {
    Operacao o{TipoOperacao::PaginaRegiao, {}, false, m_pagina.value(QStringLiteral("mp_direcao"))};
    o.topo = m_pagina.value(QStringLiteral("mp_topo"));
    o.esquerda = m_pagina.value(QStringLiteral("mp_esquerda"));
    o.largura = m_pagina.value(QStringLiteral("mp_largura"));
    o.altura = m_pagina.value(QStringLiteral("mp_altura"));
    o.espaco = m_pagina.value(QStringLiteral("mp_espaco"));
    op(o);
  }

  DialetoMarcacao m_d;
  const QString& m_t;
  const AjustesMarcacao& m_a;
  int m_i = 0;
  bool m_blocoCentro = false;
  QString m_texto;
  Operacoes m_ops;
  // These initialisers read m_a, so it must stay declared above them.
  int m_qrTipo = m_a.qrTipo, m_qrLargura = m_a.qrLargura, m_qrErro = m_a.qrErro;
  Operacao m_barras = barrasPadrao();
  QHash<QString, int> m_pagina;
};

}  // namespace

Operacoes interpretarMarcacao(DialetoMarcacao dialeto, const QString& texto, const AjustesMarcacao& ajustes) {
  return Leitor(dialeto, texto, ajustes).ler();
}

}  // namespace posprinter
