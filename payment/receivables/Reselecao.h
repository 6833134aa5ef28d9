#pragma once
// Matching the marked instalments to the amount typed: a single marked instalment larger than the
// amount is settled in part; otherwise lines are marked from the top while they fit whole, and the
// first that does not fit is the one settled in part.
#include "payment/receivables/LinhaParcela.h"

struct Reselecao {
  int cont = 0;       // 1: one instalment marked, settled in part
  int parcSel = 0;    // its index
  Currency selecao;   // the new "Valor seleção"
  bool avisar = false;  // "As parcelas foram re-selecionadas!"
};

Reselecao reselecionarParcelas(LinhasParcela& linhas, Currency valor, Currency selecao, bool modoDesconto);
