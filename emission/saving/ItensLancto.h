#pragma once
// The sale's item rows in IteLcto and, for goods, the stock, batch balances, purchase data, the cost
// copy on the source order, the dealer's vehicle and the composite products' components.
#include "emission/saving/ConsultasPreparadas.h"
#include "emission/saving/EstoqueDaNota.h"
#include "emission/saving/VendaGravada.h"
#include "platform/db/Connection.h"

class ItensLancto {
 public:
  ItensLancto(db::Connection& c, const VendaGravada& v) : m_c(c), m_v(v) {}

  // One row per item; flag "N" for a saved note, else the cancellation flag of every row.
  void salvarTabItelcto(double desconto, const Lista<TItemNF>& itens, const QString& flagCancelamento);
  // 0 no stock movement, 2 physical and accounting quantities, 3 the accounting one only.
  int getTipoBaixaEstoque(bool alterarEstoque) const;

  // The goods loop of phase 2, in product-code order so that two saves of the same products lock
  // their rows in one order and never deadlock. `etapa` names the statement running.
  void salvarProdutos(QString& etapa);
  void salvarEstoqueProduto(int codigo, double quantidade, int tipoBaixa, const QString& cfop);
  void salvarLoteProduto(const TItemNF& item);
  void salvarCustoProduto(const TItemNF& item);
  void salvarUpdateItensPedido(const TItemNF& item);
  void salvarIteVeiculo(const TItemNF& item);
  void salvarProdutosCompostos(double percentualDesconto);
  // What salvarTabItelcto and salvarProdutos would set and move for each item, in list order.
  std::vector<EstoqueDoItem> estoqueDaNota() const;
  // With the number, the purchase data, order costs, vehicle and composite products' components.
  EstoqueDaNota estoqueCompleto(double percentualDesconto) const;

 private:
  static std::vector<EstoqueDoItem::Lote> lotesQueMovem(const TItemNF& item);
  double quantidadeDeEstoque(const TItemNF& item) const;
  double custoVenda(const TItemNF& item) const;
  std::vector<ComponenteDaNota> componentes(double percentualDesconto) const;
  std::optional<EstoqueDoItem::Custo> custoDoProduto(const TItemNF& item) const;
  static EstoqueDoItem::CustoPedido custoDoPedido(const TItemNF& item, double custoVenda);
  QString chassiVendido() const;
  db::Connection& m_c;
  mutable ConsultasPreparadas m_q{m_c};  // each statement prepared once, run per row
  const VendaGravada& m_v;
};
