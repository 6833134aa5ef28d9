#pragma once
// What the shell asks of the subsystems built around it, one narrow interface per neighbour.
// The running program gets ServicosIndisponiveis until each subsystem brings its own.
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/core/Currency.h"

struct EstadoPrincipal;

// Commands of the sale screen that the menus and bars reach.
enum class ComandoVenda {
  ExcluirItem, Prevenda, Comanda, Pedido, IdentificarConsumidor, AlterarValorUnitario,
  LancamentosSelecionados, DesbloquearComanda, AlterarCfopItens, ExibirDescontoPrevenda,
  IniciarNFe, ConcatenarTextoServico, DescontoEmValor, ZerarPisCofins, DescontoIcmsX20, SalvarNFe,
  RecalcularTributos,  // every item's taxes and the note's totals, with the discount of the discount box
  EditarTotais,        // opens or closes the editing of the NF-e totals
};
QString nomeDoComando(ComandoVenda c);

class ComandosVenda {
 public:
  virtual ~ComandosVenda() = default;
  virtual void executar(ComandoVenda comando, EstadoPrincipal& estado) = 0;
  // The crash-recovery mirror files of the sale.
  virtual void excluirArquivosEspelho() = 0;
};

// Document building and emission.
class ServicosEmissao {
 public:
  virtual ~ServicosEmissao() = default;
  virtual void confirmar(EstadoPrincipal& estado, int aba) = 0;
  virtual void mostrarProximoNumero(EstadoPrincipal& estado) = 0;
  // True when the sale on screen creates no receivables.
  virtual bool lancamentoSemFinanceiro(const EstadoPrincipal& estado) = 0;
  virtual bool offLineLigado() = 0;
  // Switches off the off-line mode and its mark when the emission switched it on by itself.
  virtual void desligarOffLineAutomatico() = 0;
  virtual void abrirVeiculoNovo() = 0;
  // The note's windows of the sale (the new-vehicle window) destroyed when the screen is cleared.
  virtual void liberarJanelasDaNota() {}
  // What the note on screen will carry, as other windows ask the main window for it.
  struct DadosDaNota {
    QString serie, modelo;           // "1", "55" / "65"
    int tpEmis = 1;
    QString statusLancto;            // the sale's status letter
    QString tipoEmissaoVenda;        // "01" sale, "04" customer return, "05" return to a supplier ...
    int centroDeCusto = 0;
    int qtdParcelas = 0;
    QString numeroNotaFiscal;        // the next number of its kind, read without advancing; empty when unread
  };
  virtual DadosDaNota dadosDaNota(EstadoPrincipal&) { return {}; }
};

// Emission follow-up and receipt printing.
class ServicosImpressao {
 public:
  virtual ~ServicosImpressao() = default;
  // The folder tree of the fiscal files under the program's folder.
  virtual void criarPastasNFe() = 0;
  virtual void abrirGavetaDinheiro() = 0;
  virtual void imprimirCancelamentoNFCe(const EstadoPrincipal& estado) = 0;
  // The DANFC-e of the last NFC-e issued, printed again from its stored XML.
  virtual void reimprimirUltimaNFCe() = 0;
  // The receipt printer's choice, from the main form (after the login).
  virtual void definirImpressora() = 0;
};

// The payment of the sale, as the cancel command needs it.
struct PagamentoDaVenda {
  Currency valor;
  Currency valorCartao;
  Currency valorCrediario;  // the instalment (crediário) part
  QStringList autorizacoesCartao;  // one per card; empty text: not authorised
  bool temCartaoAutorizado() const;
};

// Payments, receivables and cash.
class ServicosPagamento {
 public:
  virtual ~ServicosPagamento() = default;
  virtual std::optional<PagamentoDaVenda> pagamentoDaVenda() = 0;
  virtual bool janelaPagamentoExiste() = 0;
  // The payment window, modal, where the operator reverses the cards.
  virtual void mostrarJanelaPagamento(EstadoPrincipal& estado) = 0;
  virtual void liberarPagamento() = 0;
  // After the note is saved: each authorised card receives its confirmation; false when one was not taken
  // (it stays unconfirmed and is undone with the sale or at the next login).
  virtual bool confirmarCartoesDaVenda() = 0;
  // The sale is not finished (denied, given up, abandoned): every unconfirmed card is undone.
  virtual void desfazerCartoesNaoConfirmados() = 0;
  // The sale screen's confirmation step: the payment window over the note's total and discount;
  // true when the operator confirmed the payment.
  virtual bool pagarVenda(EstadoPrincipal& estado) { return false; }
  // The supervisor release window for the action (its caption given); it carries the action out.
  virtual void abrirJanelaLiberacao(EstadoPrincipal& estado, int acao, const QString& titulo) = 0;
};

// Sale dialogs and NF-e header forms.
class ServicosDialogos {
 public:
  virtual ~ServicosDialogos() = default;
  virtual bool janelaDestinatarioExiste() = 0;
  virtual bool janelaDestinatarioVisivel() = 0;
  virtual int tipoDeLancamento() = 0;   // RgTipo, -1 without the window
  virtual int naturezaOperacao() = 0;   // CbxNatureza, -1 without the window
  virtual QString numeroDoLancamento() { return QString(); }  // EdtLancto, the document number
  virtual bool gerarFinanceiro() { return false; }  // CkbDuplicata, "Gerar Financeiro"
  // Opens or closes the window's fields of a return to a supplier.
  virtual void abilitarCamposParaDevolucaoFornecedor(bool) {}
  virtual void liberarJanelasDaVenda() = 0;
  // The reference window's consigned return "Aguardando autorização p venda"; false without it.
  virtual bool consignacaoAguardandoVenda() { return false; }
  virtual void mostrarDeclaracaoImportacao() = 0;
  // "Informações Complementares", who used a hospital supplier's material; the patient, doctor and
  // insurance lists closed unless `escolhas`.
  virtual void mostrarDadosHospitalares(EstadoPrincipal&, bool /*escolhas*/) {}
  // "Dados Adicionais": the note's additional data confirmed (true) or the confirmation given up.
  virtual bool mostrarDadosAdicionais(EstadoPrincipal&) { return true; }
  // The counter's observation for the receipt, into the sale's `observacaoNFCe`.
  virtual void mostrarObservacaoNFCe(EstadoPrincipal&) {}
  // The additional-data window's memo lines, approximate-taxes box and its text, as the operator
  // left them; empty while the window was not opened for this sale.
  struct DadosAdicionais {
    QStringList linhas;
    bool comTributos = false;
    QString tributos;
  };
  virtual DadosAdicionais dadosAdicionais() { return {}; }
  // The additional-data memo emptied (when its window exists), so that it is composed again.
  virtual void limparMemoFormularioObservacao() {}
  // The import declaration's boxes that enter the items' taxes, as typed; none while its window
  // does not exist.
  struct CustosDeclaracao {
    QString capatazia, siscomex, afrmm, armazenagem, totalBcIcms, icmsRecolhido;
  };
  virtual std::optional<CustosDeclaracao> custosDeclaracao() { return std::nullopt; }
};

// Issued-document management and other options.
class ServicosDocumentos {
 public:
  virtual ~ServicosDocumentos() = default;
  virtual void abrirOutrasOpcoes(bool offLineLigado) = 0;
};

// Receivables and cash, as the other-options window opens them.
class ServicosRecebimentosCaixa {
 public:
  virtual ~ServicosRecebimentosCaixa() = default;
  virtual void baixarParcelas() = 0;       // the instalment settlement window
  virtual void lancarSuprimento() = 0;     // a supply, after right 834 or a release
  virtual void abrirSangria() = 0;         // the withdrawal window
  virtual void abrirMeiosPagamento() = 0;  // the totals by means of payment
};

// Audit rows of LogEventos, written at once in their own transaction.
class ServicoAuditoria {
 public:
  virtual ~ServicoAuditoria() = default;
  virtual bool registrar(const QString& dsEvento, const QString& dsLancamento, const QString& dsDocumento,
                         double valor, int cdUsuario, const QString& cdOpcao) = 0;
};

// The registrations the shell opens.
class ServicoCadastros {
 public:
  virtual ~ServicoCadastros() = default;
  // The customer registry, after the user's right to view customers.
  virtual void subirTelaCadCliente() = 0;
};

struct Servicos {
  ComandosVenda* venda = nullptr;
  ServicosEmissao* emissao = nullptr;
  ServicosImpressao* impressao = nullptr;
  ServicosPagamento* pagamento = nullptr;
  ServicosDialogos* dialogos = nullptr;
  ServicosDocumentos* documentos = nullptr;
  ServicoAuditoria* auditoria = nullptr;
  ServicoCadastros* cadastros = nullptr;
  ServicosRecebimentosCaixa* recebimentos = nullptr;
};
