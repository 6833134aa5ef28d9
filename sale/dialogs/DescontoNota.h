#pragma once
// The note discount from the net value the customer pays: the products' share of it, the
// percentage, who may release it (within or above the store's limit), and the cents the
// percentage's rounding leaves, put on the items so their discounts add up to the note's.
#include <QString>

#include <optional>

#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "domain/model/Lista.h"

namespace descontonota {

// Net value less IPI, freight, insurance, other costs, import tax and ICMS-ST, plus the agreement discounts.
Currency produtosLiquido(Currency liquido, const TImpostosNF& t, Currency convenio);
// (products − products' net) ÷ products × 100; nothing when the products add up to 0.
std::optional<double> percentual(Currency produtos, Currency liquidoProdutos);

struct Decisao {
  bool livre = false;     // allowed without asking
  int direito = 0;        // 613 within the limit, 615 above it
  QString dialogo;        // the supervisor release's caption when the operator lacks the right
  QString auditoria;      // the audit text when the operator has it
  QString autorizacao;    // the audit text of a supervisor's release
};
Decisao decidir(double p, double limite, bool notaDeVenda);

// Moves the difference between the note discount and the items' discounts (in cents) onto the
// item with the largest line total, so the items' discounts add up to the note's.
void acertarCentavos(Lista<TItemNF>& itens, Currency descontoNota);

}  // namespace descontonota
