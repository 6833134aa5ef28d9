#pragma once
// The note's payment and billing groups from the sale's composite payment, or rebuilt from the cash
// rows of a single imported order. The payment lines also stay in listaDePagamentosNF for the NF-e
// component's path.
#include <QList>
#include <QString>

#include <functional>

#include "emission/model/Nota.h"
#include "emission/state/IPagamentoEmissao.h"

// One cash row of the imported order, highest value first.
struct LinhaCaixaPedido {
  Currency valor;
  QString extenso;  // upper case
  int cdTipoCartao = 0;
  QString dstPag, cdParticipante;
};

namespace db { class Connection; }

// The settled cash rows of an imported order of that customer ("Venda de Produtos"), with the further
// card rows of its agreement; highest value first.
QList<LinhaCaixaPedido> lerCaixaDoPedido(db::Connection& c, const QString& pedido, int cliente);
// What the imported order's unpaid instalments add up to.
Currency somarParcelasDoPedido(db::Connection& c, const QString& pedido);

struct PagamentoDaTela {
  IPagamentoEmissao* pagamento = nullptr;
  bool isNFC = false;
  int dllEnvio = 1;
  bool imprimirFatura = false;    // the "Imprimir Fatura" box
  bool semFinanceiro = false;     // the sale creates no receivables
  int pedidosImportados = 0;
  QString numeroDaNota;
  Currency totalNota;
  QDateTime agoraServidor;
  // The imported order's cash rows (query of the order and its customer).
  std::function<QList<LinhaCaixaPedido>()> caixaDoPedido;
  // The sum of its unpaid instalments, which pay an order sold on instalments alone.
  std::function<Currency()> parcelasDoPedido;
  // Duplicates kept in the database, for a note without store-credit instalments of its own: the first
  // listed coupon's, the one imported order's, or a paper note's own; none without a connection.
  db::Connection* conexao = nullptr;
  QString cupom, pedido;
  bool notaPapelSemFormulario = false;
  Currency seguro, outras, frete;  // the note's; the freight only when the form has a freight choice
};

class MontagemPagamento {
 public:
  explicit MontagemPagamento(PagamentoDaTela& tela, QList<nota::Ref<nota::TdetPag>>& lista)
      : m_t(tela), m_lista(lista) {}

  QString gePagamentoFD();
  nota::Ref<nota::TCobr> getCobrancaFD();
  nota::Ref<QList<nota::Ref<nota::TDup>>> getListaDuplicataFD();

 private:
  QString doPedidoImportado();
  QList<nota::Ref<nota::TDup>> duplicatasDoBanco() const;
  PagamentoDaTela& m_t;
  QList<nota::Ref<nota::TdetPag>>& m_lista;
};
