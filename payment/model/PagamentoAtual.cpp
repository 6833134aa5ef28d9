/*
 * A single function-local static owns the payment, so replacing or releasing it destroys the old
 * object and invalidates pointers obtained earlier.
 */
#include "payment/model/PagamentoAtual.h"

namespace {

std::unique_ptr<TPagamentoComposto>& atual() {
  static std::unique_ptr<TPagamentoComposto> p;
  return p;
}

}  // namespace

TPagamentoComposto* pagamentoAtual() { return atual().get(); }

TPagamentoComposto& novoPagamentoAtual(db::Connection* conexao) {
  atual() = std::make_unique<TPagamentoComposto>(conexao);
  return *atual();
}

void liberarPagamentoAtual() { atual().reset(); }
