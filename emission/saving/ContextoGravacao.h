#pragma once
// What the save of a note reads besides the sale itself: the screen's classification snapshot, the
// series rules, the settings loaded at login and the customer rules already resolved for the issuer.
// Filled by the caller once per save, so no step reads a widget.
#include <QString>
#include <QStringList>

#include <functional>

#include "emission/assembly/RegrasIdentificacao.h"
#include "emission/classification/ClassificacaoVenda.h"

struct EstadoPrincipal;
class IPagamentoEmissao;

struct ContextoGravacao {
  EstadoPrincipal* estado = nullptr;              // items, totals, recipient, imported documents, numbers
  const IPagamentoEmissao* pagamento = nullptr;   // the composite payment; none when null or !existe()
  TelaClassificacao classificacao;                // tab, kind, nature, "Gerar Financeiro", restored note
  TelaIdentificacao identificacao;                // series and model of the note

  // Settings loaded at login.
  QString vTipoNF;                    // "0": the shop issues no electronic documents
  QString codigoUsuarioLogado;
  QString usuarioPainel;              // the first panel of the main window's status bar
  QString vTurno, numeroDoCaixaECF;
  QString vBaixaAutomatica_Credito;   // "S" automatic, "D" by the entries chosen
  QString provedorNFSe;               // "NENHUM": the program's own service-note path
  bool clientePainel = false;         // the issuer prints call tickets
  QString pastaPrograma;              // where the two failure files of phase 2 go

  // The NF-e tab and the recipient form.
  int indiceFrete = -1;               // RGFrete; -1 without the form
  bool alterarEstoque = true;         // "Alterar Estoque"
  bool exclusaoItemHabilitada = true; // the item-delete command of the NF-e tab
  bool mostrarDescontoItemPrevenda = false;
  bool gerarSpedFiscal = false;
  QString baixarSomenteNrQtdContab;   // "S": an F7 sale note moves only the accounting quantity

  QString textoOpcoesNFe;             // the option text of the NF-e tab, for the audit row
  QString subtotalBalcao;             // the counter's subtotal box as shown, for the cancellation's audit row
  int quantidadeVolumes = 0;          // the NF-e tab's volume count
  bool dialogoObs = false;            // the additional-data dialog was created
  QStringList memoAdicional;          // its memo lines
  QString chassiVeiculo;              // the dealer's vehicle window, when it exists
  // The reference window's "Aguardando venda": returned consigned goods open a new pre-sale.
  bool consignacaoAguardandoVenda = false;
  // Adds a line to the open additional-data window's memo; none when it is not open.
  std::function<void(const QString& linha)> acrescentarAoMemo;
  // A delivery shop's pre-sale comandas closed, on the caller's connection and transaction; none when empty.
  std::function<void(int nrOrcamento)> finalizarComanda;
  // Sale cost percentages and the tax regime ("S" Simples Nacional, "R" another).
  double impostosFederais = 0, aliquotaIcmsSimples = 0, custoFixoVariavel = 0;
  QString vTipoEmpresa;

  // Customer rules of the issuer.
  bool regraSegundaQuantidade = false;
  bool regraDescricaoServicoItem = false;
  bool regraConsignacao = false;
  bool regraSemFinanceiroNFeF7 = false;
  bool regraLanctoPedidoD = false;
  bool regraComissaoDistribuidora = false;
  bool regraEstoqueContabilNFCe = false;
  bool regraEstoqueOutrasSaidas = false;
};
