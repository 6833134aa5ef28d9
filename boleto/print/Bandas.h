#pragma once

// Slip bands as tables: rows of captioned boxes whose values are functions of the title being
// drawn, fixed texts, rules and cut lines. One engine builds a report band from its table and
// fills the band's controls for each title before the band is placed.

#include "boleto/print/TextosBoleto.h"
#include "platform/report/Relatorio.h"

#include <vector>

class TFxBoleto;
class TFxBoletoFCClass;
class TFxTitulo;

namespace bandas {

struct Contexto {
    const TextosBoleto *tx = nullptr;
    TFxTitulo *titulo = nullptr;
    TFxBoleto *boleto = nullptr;
    const TFxBoletoFCClass *fc = nullptr;
    int registro = 0;  // from 0, in the run
};
using Campo = QString (*)(const Contexto &);

enum class Controle { Rotulo, Memo, LogoBanco, LogoEmpresa, Barras, Oculto };

struct Estilo {
    double px = 10;  // text height in report pixels
    bool negrito = false;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    Controle controle = Controle::Rotulo;
    QString fonte = QStringLiteral("Arial");
};
inline Estilo Negrito(double px = 10) { return {px, true}; }
inline Estilo Memo(double px = 9, const QString &fonte = QStringLiteral("Arial"))
{
    return {px, false, Qt::AlignLeft | Qt::AlignTop, Controle::Memo, fonte};
}

// A box of a row: its caption (empty: none), its control (empty: a box left blank) and its value.
struct Celula {
    QString legenda;
    QString controle;
    double largura = 0;  // 0: what the row has left
    Campo campo = nullptr;
    Estilo estilo = {};
};
struct Linha {
    double altura;
    std::vector<Celula> celulas;
};
// Rows stacked from (x, y), `largura` wide.
struct Bloco {
    double x, y, largura;
    std::vector<Linha> linhas;
};
// A control placed freely: heading texts, logos, the bar code (its texto: the left margin in
// modules, 1 when empty), fixed texts (no campo, a texto).
struct Livre {
    QString controle;
    QRectF ret;
    Campo campo = nullptr;
    Estilo estilo = {};
    QString texto = {};
    int rotacao = 0;
};
struct Traco {
    QPointF de, ate;
    bool pontilhado = false;
};

struct TabelaBanda {
    QString nome;
    double largura, altura;
    std::vector<Bloco> blocos;
    std::vector<Livre> livres;
    std::vector<Traco> tracos;
    // Band-specific adjustments after the controls are filled (font sizes, visibility).
    void (*ajustar)(relatorio::Banda &, const Contexto &) = nullptr;
    bool paginaPropria = false;  // always starts a new page
    // The band prints for the title only when this says so.
    bool (*imprime)(const Contexto &) = nullptr;
};

// The band of the table; its event fills every control from `*ctx` when it is placed, and
// starts a new page when `novaPagina` says so for the title.
relatorio::Banda Montar(const TabelaBanda &t, const Contexto *ctx, bool (*novaPagina)(const Contexto &) = nullptr);

// The 44 digits as interleaved 2 of 5 bars of one pixel a module (narrow 1, wide 3), after
// `margem` blank modules, in a control 432 wide.
std::vector<bool> ModulosCodigo(const QString &codigo, int margem);

relatorio::Fonte FontePx(double px, bool negrito = false, const QString &nome = QStringLiteral("Arial"));

} // namespace bandas
