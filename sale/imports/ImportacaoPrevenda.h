#pragma once
// Bringing a pre-sale or service order into the note by number: the in-use mark (set with one
// conditional statement, so two counters never both get it), the comanda, stock, payment-form and
// customer checks, the recipient, the record of the pre-sale and its lines at the agreed prices and
// discounts. A refusal shows its message and leaves the sale as it was.
#include <QString>

#include <functional>
#include <vector>

struct AmbienteItens;
class DescontosDaVenda;
class ItensVenda;
struct DadosItem;
class JanelasImportacao;

// One row of the pre-sale procedure: the header columns repeat on every row.
struct LinhaOrcamento {
  int cdCliente = 0, cdPessoa = 0, dsFormatacao = 0, nrObjeto = 0;
  QString tipoPedido, dsMemo, cdMesa;
  double vlTaxaEntrega = 0, vlvalor = 0;
  QString cdProduto, dsFlag, dsCFOP, nrLote, numeroItemPedido, dsMetragem, dsServico, idEntrega, localEntrega;
  double nrQtd = 0, vlPreco = 0, vlDesconto = 0, nrDesconto = 0, valorDesconto = 0, nrFatorConversao = 0;
  bool descontoItem = false;
};

class ImportacaoPrevenda {
 public:
  // `espelharDestinatario` rewrites the recipient mirror.
  ImportacaoPrevenda(ItensVenda& itens, JanelasImportacao& janelas, std::function<void()> espelharDestinatario);
  void usarDescontos(DescontosDaVenda* d) { m_descontos = d; }

  bool carregarPrevendaSelecionada(int numeroDaPrevenda);
  bool exitPrevenda();
  // The counter's pre-sale edit: "*" the look-up, Enter the import, Esc back to the code; digits only.
  void edtPrevendaCKeyPress(QChar& key);
  void colocarFocoNaPrevenda();
  void mostrarDescontoPrevenda();

  bool prevendaBloqueada(int nrOrcamento);
  bool aNotaIsProduto() const;
  bool adicionarPrevendaNaLista(const QString& numero, int codigoCliente, int codigoVendedor, double valor,
                                int formaDePagamento, const QString& observacao, const QString& tipo, double taxaEntrega,
                                int cdObjeto, const QString& cdMesa);
  bool importarLinhasDaPrevenda(const std::vector<LinhaOrcamento>& linhas);
  bool verificarEstoqueDasLinhasDaPrevenda(const std::vector<LinhaOrcamento>& linhas);

  static std::vector<LinhaOrcamento> lerLinhas(AmbienteItens& a, int numero, const QString& listarTodas);

  // The refusal of an import: the counter's pre-sale edit or the recipient window's number emptied
  // and focused; always false.
  bool recusar();
  // The tab's totals after the discount search of the imported pre-sales or orders.
  void mostrarDescontoDosDocumentos();
  // Customer keys 8 and 9 may sell the CST 00 lines with CFOP 5106/6106: asked on each document.
  void perguntarCfopCst00();
  // The IPI-inclusive price of a line, for the issuer configured for it on the NF-e tab with "Habilitar
  // IPI" ticked: the price without the IPI of the product's table code; `aliquota` then holds that
  // rate ("0,00" style), else it is emptied.
  QString precoSemIpi(const QString& preco, QString& aliquota) const;
  // Builds an imported line; a price taken without its IPI carries that rate as the line's IPI (the
  // NF-e tab's IPI box holds it meanwhile), so the note's total still matches the stored document.
  void montarLinha(const DadosItem& d, const QString& aliquotaIpi);

 private:
  bool prevendaNaVenda(int numero) const;
  bool conferirDestinatario(const LinhaOrcamento& h, int vendedor);
  double valorParaANota(const std::vector<LinhaOrcamento>& linhas, double vlvalor) const;
  bool importarLinha(const LinhaOrcamento& l, double markup, bool& comDesconto);
  ItensVenda& m_itens;
  AmbienteItens& m_a;
  JanelasImportacao& m_janelas;
  std::function<void()> m_espelhar;
  DescontosDaVenda* m_descontos = nullptr;
};
