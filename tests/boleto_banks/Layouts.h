/*
 * Pairs banks with the remittance layouts they are tested in, so that a test looping over the list
 * picks up a new row by itself. A row gives a name for failure messages, the charge type and
 * layout to set on a new boleto, and where to read the trailer total back. A start of 0 makes the
 * tests skip the total check for that row.
 */
#pragma once

// The remittance layouts each bank writes, with where its trailer carries the batch total.

#include "boleto/engine/FxBoletoTipos.h"

#include <QList>

struct LayoutDeRemessa {
    const char *nome;
    TFxTipoCobranca tipo;
    TFxLayoutRemessa layout;
    int inicioTotal;  // position of the total in cents in the (batch) trailer, 0 when it carries none
    // Width in digits, zero-filled: start 30 and width 17 cover positions 30 to 46, counted from
    // 1.
    int larguraTotal;
};

inline const QList<LayoutDeRemessa> &LayoutsDeRemessa()
{
    using C = TFxTipoCobranca;
    using L = TFxLayoutRemessa;
    static const QList<LayoutDeRemessa> l = {
        {"bb_240", C::cobBancoDoBrasil, L::c240, 0, 0},
        {"bb_400", C::cobBancoDoBrasil, L::c400, 0, 0},
        {"nordeste_400", C::cobBancoDoNordeste, L::c400, 0, 0},
        {"santander_240", C::cobSantander, L::c240, 0, 0},
        {"santander_400", C::cobSantander, L::c400, 8, 13},
        {"caixa_sigcb_240", C::cobCaixaEconomica, L::c240, 30, 17},
        {"caixa_sigcb_400", C::cobCaixaEconomica, L::c400, 0, 0},
        {"caixa_sicob_240", C::cobCaixaSicob, L::c240, 0, 0},
        {"caixa_sicob_400", C::cobCaixaSicob, L::c400, 0, 0},
        {"banese_240", C::cobBanese, L::c240, 30, 17},
        {"banese_400", C::cobBanese, L::c400, 0, 0},
        {"sicredi_240", C::cobSicred, L::c240, 0, 0},
        {"sicredi_400", C::cobSicred, L::c400, 0, 0},
        {"sicoob_240", C::cobBancoob, L::c240, 30, 17},
        {"sicoob_400", C::cobBancoob, L::c400, 0, 0},
        {"bradesco_240", C::cobBradesco, L::c240, 30, 17},
        {"bradesco_400", C::cobBradesco, L::c400, 0, 0},
        {"itau_240", C::cobItau, L::c240, 30, 17},
        {"itau_400", C::cobItau, L::c400, 0, 0},
    };
    return l;
}
