/*
 * Finds documents in the sale's lists by number and drops those lists when the sale is cleared.
 * The look-ups share one template, which works for record types that have a _numero text.
 */
#include "domain/model/DocumentosVenda.h"

#include "domain/model/ListasVenda.h"

namespace {
// Compares exact text, so "12" does not find "0012", and the first of several duplicates wins. The
// pointer returned still belongs to the list.
template <class T>
T* primeiroComNumero(const std::unique_ptr<Lista<T>>& lista, const QString& numero) {
  // A list may be null, which counts as having no match.
  if (!lista) return nullptr;
  for (const auto& d : *lista)
    if (d->_numero == numero) return d.get();
  return nullptr;
}
}  // namespace

TPrevenda* TPrevenda::retornarPrevenda(const TListasVenda& venda, const QString& numeroPrevenda) {
  return primeiroComNumero(venda.listaDePrevendas, numeroPrevenda);
}

TPedido* TPedido::retornarPedido(const TListasVenda& venda, const QString& numeroPedido) {
  return primeiroComNumero(venda.listaDePedidos, numeroPedido);
}

TCupomFiscal* TCupomFiscal::retornarCupomFiscal(const TListasVenda& venda, const QString& numeroCupom) {
  return primeiroComNumero(venda.listaDeCupons, numeroCupom);
}

TDevCliente* TDevCliente::retornarDevCliente(const TListasVenda& venda, const QString& numeroDevolucao) {
  return primeiroComNumero(venda.listaDeDevCliente, numeroDevolucao);
}

bool TNotaReferenciada::notaJaReferenciada(const TListasVenda& venda, const QString& numeroLancamento) {
  return primeiroComNumero(venda.listaDeReferenciamento, numeroLancamento) != nullptr;
}

// Destroys the lists instead of emptying them, so pointers obtained from the look-ups must not be
// used afterwards.
void TListasVenda::limparListas() {
  listaDeItensNF.reset();
  listaDeItensCancelados.reset();
  listaDePrevendas.reset();
  listaDePedidos.reset();
  listaDeCupons.reset();
  listaDeDevCliente.reset();
  listaDeProdutosCompostos.reset();
  listaDeReferenciamento.reset();
  listaDeCFOP.reset();
  listaDeMensagemNCM.reset();
  listaDeLogEventos.reset();
}
