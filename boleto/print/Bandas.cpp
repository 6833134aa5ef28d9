/*
 * Turns a declarative table of boxes, free elements and lines into a report band. Montar places
 * the geometry once and notes which named controls need data; the values come later, in a callback
 * that runs before each print and reads the context. Each title can thus reuse the same band with
 * its own texts, logos and bar code.
 */
#include "boleto/print/Bandas.h"

#include "platform/report/Codigos.h"

#include <QLineF>

#include <algorithm>

namespace bandas {
namespace {

// Width of the bar-code area and also its minimum number of modules, so a padded code has one
// module per unit of width.
constexpr double kLarguraBarras = 432;
constexpr double kAlturaLegenda = 9;

// Links a control, by name, to the source of its value, so that it can be filled at print time.
struct Preenche {
    QString controle;
    Campo campo;
    Controle tipo;
    int margem = 1;
};

// Creates the element without data; the kind of control decides its type and how its text behaves.
relatorio::Elemento Controlado(const QString &nome, const QRectF &ret, const Estilo &e)
{
    relatorio::Elemento el;
    el.nome = nome;
    el.ret = ret;
    el.fonte = FontePx(e.px, e.negrito, e.fonte);
    el.alinhamento = e.alinhamento;
    switch (e.controle) {
    case Controle::Memo:
        el.quebrar = true;
        el.linhasInteiras = true;
        break;
    case Controle::LogoBanco:
    case Controle::LogoEmpresa: el.tipo = relatorio::Tipo::Imagem; break;
    case Controle::Barras: el.tipo = relatorio::Tipo::Barras; break;
    // Still added to the band, so it can be found by name and filled although it is not shown.
    case Controle::Oculto: el.visivel = false; break;
    // A label never spills over the next box: its face shrinks to its width.
    case Controle::Rotulo: el.encolher = true; break;
    }
    return el;
}

// Lays rows downwards and cells from left to right, drawing each cell as a frame with an optional
// caption and an optional control under it.
void Celulas(relatorio::Banda &b, std::vector<Preenche> &p, const Bloco &bloco)
{
    double y = bloco.y;
    for (const Linha &l : bloco.linhas) {
        double x = bloco.x;
        for (const Celula &c : l.celulas) {
            // A cell without a width takes what remains of the block: in a block 600 wide, after
            // cells of 200 and 150, it gets 250. It therefore belongs at the end of its row.
            const double w = c.largura > 0 ? c.largura : bloco.x + bloco.largura - x;
            relatorio::Elemento q;
            q.tipo = relatorio::Tipo::Quadro;
            q.ret = QRectF(x, y, w, l.altura);
            q.espessura = 0.7;
            b.add(q);
            double topo = y;
            if (!c.legenda.isEmpty()) {
                relatorio::Elemento leg;
                leg.ret = QRectF(x + 2, y + 1, w - 4, kAlturaLegenda);
                leg.texto = c.legenda;
                leg.fonte = FontePx(7);
                b.add(leg);
                // The caption takes 9 off the control's height; without one the control uses the
                // whole cell. In a row 24 high the control gets 13 or 22.
                topo += kAlturaLegenda;
            }
            if (!c.controle.isEmpty()) {
                b.add(Controlado(c.controle, QRectF(x + 2, topo + 1, w - 4, y + l.altura - topo - 2), c.estilo));
                p.push_back({c.controle, c.campo, c.estilo.controle});
            }
            x += w;
        }
        y += l.altura;
    }
}

void Preencher(relatorio::Banda &b, const std::vector<Preenche> &p, const Contexto &ctx)
{
    for (const Preenche &f : p) {
        // Looked up by name in the band being printed; a control that is no longer there is
        // skipped.
        relatorio::Elemento *e = b.elemento(f.controle);
        if (!e)
            continue;
        switch (f.tipo) {
        case Controle::LogoBanco: e->imagem = ctx.tx->logoBanco; break;
        case Controle::LogoEmpresa: e->imagem = ctx.tx->logoEmpresa; break;
        case Controle::Barras:
            e->texto = ctx.tx->codigoBarras;
            e->modulos = ModulosCodigo(ctx.tx->codigoBarras, f.margem);
            break;
        // A control without a source function is set to empty text, which clears anything left
        // from an earlier print.
        default: e->texto = f.campo ? f.campo(ctx) : QString();
        }
    }
}

// A dotted line is drawn as dashes of 3 pixels every 6.
void Tracar(relatorio::Banda &b, const Traco &tr)
{
    const QLineF linha(tr.de, tr.ate);
    // For a solid line the step is the whole length, so the loop runs once. A line of length zero
    // never enters it, which also avoids dividing by zero below.
    const double passo = tr.pontilhado ? 6 : linha.length();
    for (double d = 0; d < linha.length(); d += passo) {
        relatorio::Elemento e;
        e.tipo = relatorio::Tipo::Linha;
        // The last dash is clipped to the end of the line: a length of 8 gives dashes 0 to 3 and 6
        // to 8.
        const double fim = tr.pontilhado ? std::min(d + 3, linha.length()) : linha.length();
        e.ret = QRectF(linha.pointAt(d / linha.length()), linha.pointAt(fim / linha.length()));
        e.espessura = tr.pontilhado ? 0.6 : 1;
        b.add(e);
    }
}

} // namespace

// Converts pixels at 96 per inch to points at 72 per inch: 12 pixels become 9 points.
relatorio::Fonte FontePx(double px, bool negrito, const QString &nome) { return {nome, px * 0.75, negrito}; }

std::vector<bool> ModulosCodigo(const QString &codigo, int margem)
{
    std::vector<bool> barras = relatorio::modulosBarras(codigo, relatorio::Simbologia::ITF);
    // An empty result stays empty, instead of becoming a row of blank modules.
    if (barras.empty())
        return {};
    std::vector<bool> m(static_cast<size_t>(margem), false);
    m.insert(m.end(), barras.begin(), barras.end());
    // Fills with blanks on the right up to 432 modules; a longer code is left whole.
    if (m.size() < kLarguraBarras)
        m.resize(static_cast<size_t>(kLarguraBarras), false);
    return m;
}

relatorio::Banda Montar(const TabelaBanda &t, const Contexto *ctx, bool (*novaPagina)(const Contexto &))
{
    relatorio::Banda b;
    b.nome = t.nome;
    b.tipo = relatorio::TipoBanda::Detalhe;
    b.altura = t.altura;
    std::vector<Preenche> p;
    for (const Bloco &bloco : t.blocos)
        Celulas(b, p, bloco);
    for (const Livre &l : t.livres) {
        QRectF ret = l.ret;
        // The width in the table is ignored for bar codes, so that it matches the module count.
        if (l.estilo.controle == Controle::Barras)
            ret.setWidth(kLarguraBarras);
        relatorio::Elemento &e = b.add(Controlado(l.controle, ret, l.estilo));
        e.rotacao = l.rotacao;
        const Controle k = l.estilo.controle;
        // For a bar code the table's text is the left margin in modules, 1 when empty, and not
        // something to print.
        if (k == Controle::Barras)
            p.push_back({l.controle, nullptr, k, l.texto.isEmpty() ? 1 : l.texto.toInt()});
        else if (l.campo || k == Controle::LogoBanco || k == Controle::LogoEmpresa)
            p.push_back({l.controle, l.campo, k});
        else
            e.texto = l.texto;
    }
    for (const Traco &tr : t.tracos)
        Tracar(b, tr);
    const bool propria = t.paginaPropria;
    const auto ajustar = t.ajustar;
    const auto imprime = t.imprime;
    // The fill list and function pointers are captured by value, so the table may be gone by print
    // time. The context is captured as a pointer: it must outlive the band, and its contents at
    // print time are what get printed. The band arrives as a parameter because the local one is
    // returned by value.
    b.antesDeImprimir = [p, ctx, ajustar, imprime, novaPagina, propria](relatorio::Banda &banda, int) {
        if (imprime && !imprime(*ctx))
            return false;
        Preencher(banda, p, *ctx);
        // Runs after the filling, so it can override texts and images already set.
        if (ajustar)
            ajustar(banda, *ctx);
        banda.novaPaginaAntes = propria || (novaPagina && novaPagina(*ctx));
        return true;
    };
    return b;
}

} // namespace bandas
