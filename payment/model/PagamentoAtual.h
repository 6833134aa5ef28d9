#pragma once
// The one composite payment of the sale in progress, reached program-wide: the payment window
// creates, replaces and empties it; the sale screen, the emission and the receipts read it.
#include <memory>

#include "payment/model/Pagamento.h"

// Empty (nullptr) when no payment is being built.
TPagamentoComposto* pagamentoAtual();
// Replaces it with a new payment on that connection and answers it.
TPagamentoComposto& novoPagamentoAtual(db::Connection* conexao);
void liberarPagamentoAtual();
