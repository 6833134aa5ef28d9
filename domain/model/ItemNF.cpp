/*
 * Manages an item's lot and consignment slots, and finds or cancels items in the sale's lists.
 */
#include "domain/model/ItemNF.h"

#include "domain/model/ListasVenda.h"

#include <algorithm>

TItemNF::TItemNF() : _dadosDevolucaoFornecedor(std::make_unique<TDadosNotaDevolucaoFornecedor>()) {}

namespace {
template <class T>
void guardarNoPrimeiroVazio(std::vector<std::unique_ptr<T>>& vagas, std::unique_ptr<T> valor) {
  // The extra slot guarantees that the search finds a place. With slots [A, empty], adding B gives
  // [A, B, empty], so the array grows on each call.
  vagas.emplace_back();
  auto vazio = std::find(vagas.begin(), vagas.end(), nullptr);
  *vazio = std::move(valor);
}
}  // namespace

void TItemNF::Add(std::unique_ptr<TLoteValidade> lote) { guardarNoPrimeiroVazio(_listaDeLoteValidade, std::move(lote)); }

void TItemNF::AddConsignado(std::unique_ptr<TNotaMaeConsignacao> consignado) {
  guardarNoPrimeiroVazio(_listaNotasConsignadas, std::move(consignado));
}

// Counts filled slots only, so it is no upper bound for the indices that Delete takes.
int TItemNF::Count() const {
  return static_cast<int>(std::count_if(_listaDeLoteValidade.begin(), _listaDeLoteValidade.end(),
                                        [](const auto& l) { return l != nullptr; }));
}

// Keeps the slot so that later lots hold their index; an index out of range is ignored.
void TItemNF::Delete(int indice) {
  if (indice >= 0 && indice < static_cast<int>(_listaDeLoteValidade.size())) _listaDeLoteValidade[indice].reset();
}

void TItemNF::Clear() {
  for (auto& l : _listaDeLoteValidade) l.reset();
}

bool TItemNF::oItemPossuiLotes(const TItemNF* item) { return item != nullptr && item->Count() > 0; }

TItemNF* TItemNF::retonrarItemNF(const TListasVenda& venda, int numeroItem) {
  if (!venda.listaDeItensNF) return nullptr;
  for (const auto& item : *venda.listaDeItensNF)
    if (item->_numeroItem == numeroItem) return item.get();
  return nullptr;
}

// Runs to the end on purpose of the last match, whereas the look-up by number returns the first.
TItemNF* TItemNF::retonrarItemNFPeloCodigo(const QString& codigo, const Lista<TItemNF>* lista) {
  if (!lista) return nullptr;
  TItemNF* achado = nullptr;
  for (const auto& item : *lista)
    if (item->_codigo == codigo) achado = item.get();
  return achado;
}

bool TItemNF::excluirItemNF(TListasVenda& venda, int numeroItem) {
  if (!venda.listaDeItensNF) return false;
  auto& itens = *venda.listaDeItensNF;
  auto it = std::find_if(itens.begin(), itens.end(), [&](const auto& i) { return i->_numeroItem == numeroItem; });
  if (it == itens.end()) return false;
  (*it)->_codigoTotalizadorECF = (*it)->_isProduto ? QStringLiteral("Can-T") : QStringLiteral("Can-S");
  // The item itself survives in the cancelled list, so pointers to it stay valid. The move leaves
  // a null entry behind, which must be erased at once because the look-ups dereference entries
  // without a check.
  TListasVenda::garantir(venda.listaDeItensCancelados).push_back(std::move(*it));
  itens.erase(it);
  return false;
}
