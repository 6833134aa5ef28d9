#pragma once

// The slip reports by layout: each is a page set-up and the band tables printed for each title.

#include "boleto/engine/FxBoletoFC.h"
#include "boleto/print/Bandas.h"

#include <vector>

namespace layouts_boleto {

struct Pagina {
    QSizeF papelMm{210, 297};
    bool paisagem = false;
    double esquerda, topo, direita, fundo;  // mm
};

struct Layout {
    Pagina pagina;
    std::vector<bandas::TabelaBanda> bandas;
    // Each title starts on a page of its own.
    bool paginaPorTitulo = true;
};

Layout LayoutBoleto(TFxBolLayOut layout);
Layout BoletoCarne();
Layout BoletoReciboTopo();
Layout LayoutTermica();
Layout LayoutFaturaDetal();
// The mailer's reverse side of the detailed invoice, on a page of its own, printed only for a
// title with Verso on.
bandas::TabelaBanda Verso();

inline Layout DoLayOut(TFxBolLayOut l)
{
    switch (l) {
    case TFxBolLayOut::lCarne: return BoletoCarne();
    case TFxBolLayOut::lReciboTopo: return BoletoReciboTopo();
    case TFxBolLayOut::lFaturaDetal: return LayoutFaturaDetal();
    case TFxBolLayOut::lTermica80mm: return LayoutTermica();
    default: return LayoutBoleto(l);
    }
}

} // namespace layouts_boleto
