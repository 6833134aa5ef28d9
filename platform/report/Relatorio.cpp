/*
 * Turns a report's bands into pages of placed elements. `preparar` runs the report's event, then
 * `Preparacao` opens a page, places the detail bands one below the other, closes the page when a
 * band does not fit and opens the next. `m_y` is where the next band goes and `m_limite` where the
 * footers' space begins; both are set anew on each page. Page numbers are filled in last, because
 * the total is known only when the layout is done.
 */
#include "platform/report/Relatorio.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace relatorio {
namespace {

bool cresce(const Elemento& e) { return e.visivel && e.tipo == Tipo::Texto && e.crescer && e.quebrar; }

// `fonte` is changed when the element shrinks to its width, so callers pass a copy of the
// element's font, not the element's own.
QStringList linhasDe(const Elemento& e, Fonte& fonte) {
  if (e.tipo != Tipo::Texto) return {};
  if (e.encolher)
    while (fonte.tamanho > 4 && larguraTexto(e.texto, fonte) > e.ret.width()) fonte.tamanho -= 0.5;
  // Most texts are one line: kept as they are, without a copy.
  QStringList linhas = e.quebrar                     ? quebrarLinhas(e.texto, fonte, e.ret.width())
                       : !e.texto.contains(u'\n') ? QStringList{e.texto}
                                                   : QString(e.texto).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
  if (e.linhasInteiras && !e.crescer) {
    // The small addition absorbs rounding: a height of 48 with lines of 16 holds 3 even if the
    // division falls just short of it.
    const auto cabem = static_cast<qsizetype>(std::floor(e.ret.height() / alturaLinha(fonte) + 1e-6));
    if (linhas.size() > cabem) linhas = linhas.mid(0, std::max<qsizetype>(cabem, 0));
  }
  return linhas;
}

// The band as it lies between side panels `esquerda` and `direita` wide.
Banda aoLadoDoPainel(const Banda& b, double esquerda, double direita) {
  Banda r = b;
  // The comparisons use the positions before any move. With the elastic column at 300 and a left
  // panel of 100, an element from 200 to 400 is cut to end at 300 and then moved, so it spans 300
  // to 400; one starting at 350 stays put.
  const double x0 = b.colunaElastica;
  for (Elemento& e : r.elementos) {
    if (e.ret.left() >= x0) {
      e.ret.translate(-direita, 0);
      continue;
    }
    if (e.ret.right() > x0) e.ret.setRight(e.ret.right() - esquerda - direita);
    e.ret.translate(esquerda, 0);
  }
  return r;
}

// Lays out the bands of one report over its pages.
class Preparacao {
public:
  explicit Preparacao(Relatorio& r) : m_r(r) {
    const QSizeF t = r.tamanhoPagina();
    m_tamanho = t;
    m_topo = r.margemSuperior * kPixelsPorMm;
    m_esquerda = r.margemEsquerda * kPixelsPorMm;
    m_fundo = r.alturaIlimitada ? std::numeric_limits<double>::max() : t.height() - r.margemInferior * kPixelsPorMm;
  }

  // Summaries have a pass of their own, so they follow all the details wherever they stand in the
  // list. The loops hold references into `bandas`: events may change bands, but must not add or
  // remove any.
  std::vector<Pagina> executar() {
    abrirPagina();
    for (Banda& b : m_r.bandas) {
      if (!b.visivel) continue;
      if (b.tipo == TipoBanda::Detalhe || b.tipo == TipoBanda::SubDetalhe) {
        const int n = b.tipo == TipoBanda::Detalhe ? 1 : (b.registros ? b.registros() : 0);
        for (int i = 0; i < n; ++i) {
          if (b.aoRegistro) b.aoRegistro(i);
          if (b.filhas.empty()) colocarComQuebra(b);
          for (Banda& f : b.filhas)
            if (f.visivel) colocarComQuebra(f);
        }
      }
    }
    for (Banda& b : m_r.bandas)
      if (b.visivel && b.tipo == TipoBanda::Sumario) colocarComQuebra(b);
    fecharPagina();
    for (Pagina& p : m_paginas) p.ultima = static_cast<int>(m_paginas.size());
    return std::move(m_paginas);
  }

private:
  bool executarEvento(Banda& b) {
    // Cleared before each run, so a page break asked for by one record does not carry over to the
    // next; only the event can ask for it.
    b.novaPaginaAntes = false;
    return b.antesDeImprimir ? b.antesDeImprimir(b, numero()) : true;
  }
  int numero() const { return static_cast<int>(m_paginas.size()); }
  bool paineis() const { return m_painel > 0 || m_painelDireito > 0; }

  void abrirPagina() {
    Pagina p;
    p.tamanho = m_tamanho;
    p.numero = numero() + 1;
    if (!m_paginas.empty()) p.elementos.reserve(m_paginas.back().elementos.size());  // pages hold alike counts
    m_paginas.push_back(std::move(p));
    m_y = m_topo;
    m_rodapes.clear();
    // Footers come first because their heights set the limit for the body. They are copied as
    // their events left them, so later changes to the bands do not reach this page's footers.
    double reserva = 0;
    for (Banda& b : m_r.bandas)
      if (b.visivel && b.tipo == TipoBanda::RodapePagina && executarEvento(b)) {
        m_rodapes.push_back(b);
        reserva += alturaColocada(b);
      }
    m_limite = m_r.alturaIlimitada ? m_fundo : m_fundo - reserva;
    m_conteudo = false;
    m_painel = m_painelDireito = 0;
    for (Banda& b : m_r.bandas)
      if (b.visivel && b.tipo == TipoBanda::Lateral && executarEvento(b)) {
        // A panel takes no height, so `m_y` is put back. Its width is added only after it is
        // placed, which sets panels side by side: left ones of 100 and 80 start at 0 and 100, and
        // the other bands give way by 180.
        const double y = m_y;
        colocarDireto(b);
        m_y = y;
        (b.aDireita ? m_painelDireito : m_painel) += b.altura;
      }
    for (TipoBanda t : {TipoBanda::CabecalhoPagina, TipoBanda::Titulo, TipoBanda::CabecalhoColunas})
      for (Banda& b : m_r.bandas) {
        if (!b.visivel || b.tipo != t || (t == TipoBanda::Titulo && numero() > 1)) continue;
        if (executarEvento(b)) colocar(b);
      }
  }

  void fecharPagina() {
    double altura = 0;
    for (const Banda& b : m_rodapes) altura += alturaColocada(b);
    // On a roll the page ends where its content does, with the footers right below it; otherwise
    // they sit on the bottom margin.
    if (m_r.alturaIlimitada) {
      m_paginas.back().tamanho.setHeight(m_y + altura + m_r.margemInferior * kPixelsPorMm);
    } else {
      m_y = m_fundo - altura;
    }
    for (const Banda& b : m_rodapes) colocar(b);
  }

  void colocarComQuebra(Banda& b) {
    if (!executarEvento(b)) return;
    const double h = paineis() ? alturaColocada(aoLadoDoPainel(b, m_painel, m_painelDireito)) : alturaColocada(b);
    // With the limit at 1000 and `m_y` at 960, a band of 40 still fits and one of 50 goes to a new
    // page. `m_conteudo` stops a band taller than the page from leaving empty pages behind: on a
    // page with no body yet it is placed anyway. A break asked for by the event is made even
    // there.
    if ((b.novaPaginaAntes || m_y + h > m_limite + 1e-6) && (m_conteudo || b.novaPaginaAntes)) {
      fecharPagina();
      abrirPagina();
      colocar(b);  // beside the new page's panels, measured again
    } else {
      // A side panel is placed as it is, not as it was measured.
      colocar(b, paineis() && b.tipo == TipoBanda::Lateral ? nullptr : &h);
    }
    m_conteudo = true;
  }

  // `altura`: the band's height as just measured beside the same panels, when known.
  void colocar(const Banda& b, const double* altura = nullptr) {
    if (paineis() && b.tipo != TipoBanda::Lateral) {
      colocarDireto(aoLadoDoPainel(b, m_painel, m_painelDireito), altura);
      return;
    }
    colocarDireto(b, altura);
  }

  void colocarDireto(const Banda& b, const double* medida = nullptr) {
    const double altura = medida ? *medida : alturaColocada(b);
    const double delta = altura - b.altura;
    Pagina& p = m_paginas.back();
    for (const Elemento& e : b.elementos) {
      if (!e.visivel) continue;
      Colocado c;
      c.tipo = e.tipo;
      c.banda = b.nome;
      c.nome = e.nome;
      c.fonte = e.fonte;
      // Needs `c.fonte` already set, and may shrink it, so the placed element carries the size its
      // lines were measured with.
      c.linhas = linhasDe(e, c.fonte);
      c.ret = e.ret.translated(m_esquerda, m_y);
      if (b.tipo == TipoBanda::Lateral)
        c.ret.translate(b.aDireita ? m_r.larguraUtil() - m_painelDireito - b.altura : m_painel, 0);
      if (e.esticarComBanda) c.ret.setHeight(c.ret.height() + delta);
      if (e.moverComBanda) c.ret.translate(0, delta);
      // Comes after the stretching above and replaces its height: a growing memo is as tall as its
      // own lines, never less than designed.
      if (cresce(e)) c.ret.setHeight(std::max(e.ret.height(), c.linhas.size() * alturaLinha(c.fonte)));
      c.alinhamento = e.alinhamento;
      c.rotacao = e.rotacao;
      c.cor = e.cor;
      c.espessura = e.espessura;
      c.imagem = e.imagem;
      c.proporcional = e.proporcional;
      c.modulos = e.modulos;
      c.colunas = e.colunas;
      c.campoPagina = e.campoPagina;
      p.elementos.push_back(std::move(c));
    }
    m_y += altura;
  }

  Relatorio& m_r;
  QSizeF m_tamanho;
  double m_topo = 0, m_esquerda = 0, m_fundo = 0, m_limite = 0, m_y = 0, m_painel = 0, m_painelDireito = 0;
  bool m_conteudo = false;
  std::vector<Banda> m_rodapes;
  std::vector<Pagina> m_paginas;
};

// The lines were broken with the marks still in the text, so the numbers change no line break. On
// page 2 of 5, "{pagina}/{ultima}" becomes "2/5".
void numerar(std::vector<Pagina>& paginas) {
  for (Pagina& p : paginas)
    for (Colocado& c : p.elementos)
      if (c.campoPagina)
        for (QString& l : c.linhas)
          l.replace(QLatin1String("{pagina}"), QString::number(p.numero))
              .replace(QLatin1String("{ultima}"), QString::number(p.ultima));
}

}  // namespace

// The reference holds only until the next `add`, which may move the elements.
Elemento& Banda::add(Elemento e) {
  elementos.push_back(std::move(e));
  return elementos.back();
}

Elemento* Banda::elemento(const QString& n) {
  for (Elemento& e : elementos)
    if (e.nome == n) return &e;
  return nullptr;
}

Banda& Relatorio::add(Banda b) {
  bandas.push_back(std::move(b));
  return bandas.back();
}

Banda* Relatorio::banda(const QString& n) {
  for (Banda& b : bandas) {
    if (b.nome == n) return &b;
    for (Banda& f : b.filhas)
      if (f.nome == n) return &f;
  }
  return nullptr;
}

QSizeF Relatorio::tamanhoPagina() const {
  const QSizeF mm = paisagem ? papelMm.transposed() : papelMm;
  return mm * kPixelsPorMm;
}

double Relatorio::larguraUtil() const {
  return tamanhoPagina().width() - (margemEsquerda + margemDireita) * kPixelsPorMm;
}

std::vector<Pagina> Relatorio::preparar() {
  // Has to run before `Preparacao` is built, whose constructor reads the paper and margins.
  if (antesDeImprimir) antesDeImprimir(*this);
  std::vector<Pagina> paginas = Preparacao(*this).executar();
  numerar(paginas);
  return paginas;
}

std::vector<Pagina> prepararTodos(const std::vector<Relatorio*>& relatorios) {
  std::vector<Pagina> todas;
  for (Relatorio* r : relatorios) {
    std::vector<Pagina> p = r->preparar();
    std::move(p.begin(), p.end(), std::back_inserter(todas));
  }
  return todas;
}

double alturaColocada(const Banda& b) {
  double altura = b.altura;
  for (const Elemento& e : b.elementos) {
    if (!cresce(e)) continue;
    Fonte f = e.fonte;
    const double precisa = linhasDe(e, f).size() * alturaLinha(f);
    // Keeps the designed space below the memo. In a band of 20, a memo from 2 to 18 with three
    // lines of 16 needs 2 + 48 + 2 = 52. The tallest need wins.
    altura = std::max(altura, e.ret.top() + precisa + (b.altura - e.ret.bottom()));
  }
  return altura;
}

std::vector<const Colocado*> Pagina::daBanda(const QString& banda) const {
  std::vector<const Colocado*> r;
  for (const Colocado& c : elementos)
    if (c.banda == banda) r.push_back(&c);
  return r;
}

const Colocado* Pagina::elemento(const QString& nome) const {
  for (const Colocado& c : elementos)
    if (c.nome == nome) return &c;
  return nullptr;
}

QString Pagina::texto() const {
  std::vector<const Colocado*> textos;
  for (const Colocado& c : elementos)
    if (c.tipo == Tipo::Texto && !c.texto().isEmpty()) textos.push_back(&c);
  // Elements with the same top read left to right; those at the same point keep the order they
  // were placed in.
  std::stable_sort(textos.begin(), textos.end(), [](const Colocado* a, const Colocado* b) {
    return a->ret.top() != b->ret.top() ? a->ret.top() < b->ret.top() : a->ret.left() < b->ret.left();
  });
  QStringList r;
  for (const Colocado* c : textos) r << c->texto();
  return r.join(u'\n');
}

}  // namespace relatorio
