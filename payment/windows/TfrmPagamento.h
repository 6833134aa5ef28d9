#pragma once
// "Formas de Pagamento": the operator settles the sale in parts (cash, store credit, discount,
// ...), sees the running totals and confirms only when the parts pay the total to the cent.
// The outcome is pagamentoAtual: empty (cancelled), confirmed, or unconfirmed as it stood.
#include <QDialog>
#include <memory>

#include "platform/core/Currency.h"
#include "platform/troco/TFxTroco.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class TPagamentoComposto;
class TfrmCheque;
class EstacaoCartao;
class EsperaTEF;
struct TCartao;
struct ContextoPagamento;
namespace db {
class Connection;
}

class TfrmPagamento : public QDialog {
  Q_OBJECT
 public:
  TfrmPagamento(QWidget* owner, db::Connection& conexao, ContextoPagamento& contexto, Currency valorVenda,
                Currency descontoNF, bool tipoNF);
  ~TfrmPagamento() override;

  bool isNFC = false;
  bool exibirTroco = true;

  QPushButton *btnDinheiro = nullptr, *btnDesconto = nullptr, *btnCartao = nullptr, *btnDeposito = nullptr,
              *btnCrediario = nullptr, *btnCheque = nullptr, *btnCredito = nullptr;
  QCheckBox* chkRecibo = nullptr;
  QStackedWidget* pilha = nullptr;
  QTabWidget* pg = nullptr;
  QWidget *tabCartao = nullptr, *tabCrediario = nullptr, *tabCheque = nullptr, *TabTransferencia = nullptr;
  QTableWidget *sgCartao = nullptr, *sgCrediario = nullptr, *sgCheque = nullptr, *sgTransferencia = nullptr;
  QLabel* lblTipoCobranca = nullptr;
  QPlainTextEdit* mmTroco = nullptr;
  QLabel *lblDinheiro = nullptr, *lblCartao = nullptr, *lblCrediario = nullptr, *lblCheque = nullptr,
         *lblCredito = nullptr, *lblDesctoPorcentagem = nullptr, *lblRecebido = nullptr, *lblTransf = nullptr,
         *lblSubtotal = nullptr, *lblDesctoValor = nullptr, *lblTotal = nullptr, *lblTrocoDinheiro = nullptr;
  QPushButton *btnConfirmar = nullptr, *btnTroco = nullptr, *btnCancelar = nullptr;
  QMenu* ppmPagamentos = nullptr;
  TFxTroco FxTroco1;

  void tratarBotoes();
  void pagarEmTransferencia();
  void sgTransferenciaDblClick(int linha);
  void voltarPrecos(double acrescimo);

  void btnDinheiroClick();
  void btnCrediarioClick();
  void btnDescontoClick();
  void btnTrocoClick();
  void btnConfirmarClick();
  void btnCancelarClick();
  void finalizacaoRapida();
  void sgCrediarioSelectCell(int linha, int coluna);
  void btnCartaoClick();
  // Removes the row; the rows below move up.
  void excluirCartaoDaGrid(int linha);
  // Cancels the card of the row after the operator's confirmation.
  void sgCartaoDblClick(int linha);
  // Every TEF card of the grid cancelled with the module, as when its receipt could not be printed;
  // cards typed from a POS terminal, and those whose cancellation fails, stay.
  void cancelarCartoesTEFVenda();
  // The due dates of the selected card, in their window.
  void consultarParcelasCartao();
  void btnChequeClick();
  void btnCreditoClick();
  void btnDepositoClick();
  void miDescontoRClick();
  // "Outros procedimentos...": an NFC-e already authorised finished again from its stored key.
  void outrosProcedimentos();
  void confirmarPorTecla();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void montarTela();
  QAction* atalho(const QString& texto, const QKeySequence& tecla, void (TfrmPagamento::*acao)());
  void abrir(Currency valorVenda, Currency descontoNF, bool tipoNF);
  void atualizarTotais();
  bool admitirDesconto(bool percentual);
  void mostrarModal(QDialog& janela);
  void ocultarTroco();
  void montarGradeCrediario();
  void montarGradeTransferencias();
  void montarGradeCheques();
  void cadastrarCheques();
  bool conferirParcelas();
  void selecionarCelula(int linha, int coluna);
  TPagamentoComposto& pagamento();
  EstacaoCartao& estacaoCartao();
  // The card of the row cancelled with its module, its receipt shown meanwhile; the row leaves once it was.
  bool cancelarCartaoComModulo(int linha, const QString& id);
  bool cancelarCartaoTEF(const QString& id, EsperaTEF& espera);  // the module's messages shown after
  bool cancelarCartaoBanese(int linha, const QString& id, EsperaTEF& espera);  // by the module's administration
  // One card's row (the grid keeps a blank row below the last card).
  void mostrarCartaoNaGrade(int linha, const TCartao& c);
  // The note's total as the sale screen passed it.
  Currency valorTotalNota() const { return m_valorVenda; }
  Currency m_valorVenda;
  db::Connection& m_conexao;
  ContextoPagamento& m_contexto;
  bool m_saindo = false;
  std::unique_ptr<TfrmCheque> m_cheques;  // kept for the sale, so its grid keeps its rows
};
