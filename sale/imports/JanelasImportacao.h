#pragma once
// What the imports need of the header and consumer windows and of the pre-sale edit: one narrow
// interface the shell implements over its windows; tests answer it with a double.
#include <QDate>
#include <QString>

#include <optional>

#include "platform/core/Currency.h"

// The recipient window's header as a stored NF-e keeps it: item indexes and the texts of its edits.
struct CabecalhoDaJanela {
  int tipo = -1, natureza = -1, presenca = -1, frete = -1;
  QString valorFrete, transportadora, enderecoTransp, cidadeTransp, ufTransp, cpfTransp, rgTransp, placa, ufPlaca;
  QDate emissao, saida;  // invalid: the window's own (today)
  // A note restored from its file: the operator reviews the header and may leave it or change the nature.
  bool doArquivo = false;
};

class JanelasImportacao {
 public:
  virtual ~JanelasImportacao() = default;
  // The consumer window filled with the imported document's customer and shown; true when it was
  // shown for a found customer (the recipient is then set by its confirmation).
  virtual bool identificarConsumidorNFCe(int codigoCliente, int codigoVendedor, Currency taxaEntrega) = 0;
  // The NF-e recipient window filled from the person's row and the recipient built; false when the
  // person was not found or the window refused the values.
  virtual bool getDadosPessoaNFE(int codigoPessoa, int codigoVendedor) = 0;
  // The pre-sale look-up "Consulta Pré Venda" in pre-sale mode, modal.
  virtual void consultarPrevendas() = 0;
  // The same look-up in order mode ("Pedidos/O.S. do dia", "... do mês", "Todos os Pedidos/O.S."), modal;
  // it brings the chosen order in itself.
  virtual void consultarPedidos() = 0;
  // "Imprimir Fatura" of the NF-e tab unticked (one invoice cannot cover several orders).
  virtual void desmarcarFatura() {}
  // The recipient window's referenced-documents step for a returned sale; nothing without the window.
  virtual bool subirTelaReferenciamento(int codigoPessoa, const QString& nome, const QString& lancamento) {
    (void)codigoPessoa, (void)nome, (void)lancamento;
    return true;
  }
  // "Seleção de comandas": merges the chosen comandas into one pre-sale and imports it; its number,
  // empty when none was chosen.
  virtual QString selecionarComanda() { return QString(); }
  // The comanda window is open (its own import passes the comanda check).
  virtual bool comandaAberta() const { return false; }
  // The pre-sale edit of the counter and the recipient window's document number.
  virtual QString textoPrevenda() const = 0;
  virtual void definirPrevenda(const QString& texto) = 0;
  virtual void focarPrevenda() = 0;
  virtual void focarCodigoProduto() = 0;
  virtual void limparNumeroDoLancamento() = 0;
  // After an NF-e tab import: the fee in the freight edit (item 1 when above 0), or the exit caption.
  virtual void freteDaPrevenda(Currency taxa) = 0;
  // An interrupted NF-e brought back: the recipient window set up for it (kind by index), the
  // person loaded, and shown modally when `mostrar`.
  virtual bool restaurarDestinatarioNFe(int tipo, int indPres, int codigo, int vendedor, bool mostrar) = 0;
  virtual void mostrarDestinatario() = 0;
  // A stored NF-e brought back: the recipient window with the stored header (kind, nature, presence,
  // freight, the carrier when one was kept), those fields and the code locked, the person loaded.
  virtual bool restaurarCabecalhoNFe(const CabecalhoDaJanela& c, const QString& codigo, int vendedor) = 0;
  // The recipient window closed and freed.
  virtual void fecharDestinatario() = 0;
  // The header of the recipient window; nothing without the window.
  virtual std::optional<CabecalhoDaJanela> cabecalhoDaJanela() const { return std::nullopt; }
};
