#pragma once
// Bringing a recorded sale into the note: an order of products or services, an issued NFC-e or coupon
// the customer wants as an NF-e, or goods a customer returns. The document is read with the status
// filter of its kind, checked (found, not issued yet, the note's customer), recorded in the sale once
// and its lines built at the stored prices. A refusal shows its message and leaves the sale as it was.
#include <QString>

#include <vector>

#include "platform/core/Currency.h"
#include "sale/imports/ConsultasImportacao.h"

struct AmbienteItens;
class DescontosDaVenda;
class ImportacaoPrevenda;
class ItensVenda;
class JanelasImportacao;

// The kinds of document, as the recipient window's kinds of entry number them.
namespace documento {
enum : int { Cupom = 0, PedidoProdutos = 1, DevolucaoCliente = 2, PedidoServicos = 3 };
}

class ImportacaoPedido {
 public:
  ImportacaoPedido(ItensVenda& itens, JanelasImportacao& janelas, ImportacaoPrevenda& prevenda);
  void usarDescontos(DescontosDaVenda* d) { m_descontos = d; }

  // `codigoPessoa` above 0 restricts the search to that customer; `dtEmissao` ("dd/mm/aaaa"), when
  // given, to that issue date.
  bool carregarPedidoCupomFiscalSelecionado(const QString& numeroLancamento, int tipo, int codigoPessoa,
                                            const QString& dtEmissao);
  // The document's lines of the note's kind, after and before discount, rounded line by line.
  Currency somaItensDoPedido(const std::vector<importacao::LinhaPedido>& linhas) const;
  Currency somaBrutaDoPedido(const std::vector<importacao::LinhaPedido>& linhas) const;
  bool importarLinhasDoPedido(const std::vector<importacao::LinhaPedido>& linhas, int tipo);
  // The CFOP of a returned line: 1411/2411 when the tax was withheld by substitution, else 1202/2202.
  QString cfopDevolucaoCliente(const QString& cst) const;
  // Every line's stock messages; the answers never stop the import.
  void verificarEstoqueDasLinhasDoPedido(const std::vector<importacao::LinhaPedido>& linhas);
  // "Transformar Pedido em NFC-e" (F8 at the counter): the look-up in order mode, when allowed.
  void transformarPedidoEmNFCe();

 private:
  const char* filtroDeStatus(int tipo) const;
  bool filtrarPorPessoa(int tipo, int codigoPessoa) const;
  bool naoEncontrado(int tipo);
  bool jaEmitido(int tipo, const QString& lancamento1);
  bool conferirDestinatario(int cliente, int vendedor);
  // False when the document is already in the sale.
  bool registrar(const std::vector<importacao::LinhaPedido>& linhas, int tipo, int cliente);
  void recalcular();
  bool importarLinha(const importacao::LinhaPedido& l, int tipo, bool atacado, bool& importou);
  bool chaveTrelvo() const;
  ItensVenda& m_itens;
  AmbienteItens& m_a;
  JanelasImportacao& m_janelas;
  ImportacaoPrevenda& m_prevenda;
  DescontosDaVenda* m_descontos = nullptr;
};
