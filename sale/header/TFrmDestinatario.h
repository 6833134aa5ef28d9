#pragma once
// The NF-e header window: kind of launch and nature, dates, presence, the recipient by code or
// search, the seller, freight, carrier and plate; reduced to recipient and carrier for an NFC-e with
// home delivery. It keeps the sale's CabecalhoNFe current; the confirmation runs the ordered checks
// and hands the header over to the sale screen. Messages go through ui::messages().
#include <QDialog>

#include <optional>

#include "sale/header/ConsultasCabecalho.h"

class BuscaPessoaCabecalho;
class TFormExportacao;
class TFormReferenciamento;
class GrupoOpcoes;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class ServicosTelaVenda;
struct EstadoPrincipal;
namespace db {
class Connection;
}

class TFrmDestinatario : public QDialog {
  Q_OBJECT
 public:
  TFrmDestinatario(db::Connection& conexao, ServicosTelaVenda& tela, BuscaPessoaCabecalho& busca,
                   QWidget* pai = nullptr);

  // Header panel.
  QFrame* pnlOpcoesNFe;
  GrupoOpcoes* RgTipo;
  QLineEdit* EdtLancto;
  QToolButton* SpBPrevendaPedido;
  QDateEdit *DtLancto, *DtSaida;
  QComboBox *CbxNatureza, *cbxIndPresenca;
  QPushButton* BtnReferenciamento;
  // Recipient and carrier panel.
  QFrame* pnlDestinatario;
  QLineEdit *EdtCdDestinatario, *EdtFantasia, *edtRazaoSocial, *EdtCadastradoComo, *EdtEndereco, *EdtNumero,
      *MskCep, *EdtBairro, *Edtcidade, *edtCdMunicipio, *EdtTelefone, *EdtCnpjCpf, *EdtIERG, *EdtCdPais, *EdtPais;
  QToolButton *BtnDestinatario, *SpeedButton1;
  QComboBox* CbxVendedor;
  QLabel *CbxEstado, *lbl24;
  QCheckBox* chkEstrangeiro;
  GrupoOpcoes* RGFrete;
  QLineEdit *EdtVlFrete, *EdtEndTransp, *EdtCidTransp, *EdtCpf, *EdtRg, *EdtRNTC, *MskPlaca;
  QComboBox *CbxTransp, *CbxPlaca;
  QLabel* CbxUFTransp;
  QPushButton *btnEndEntrega, *btnConfirmarC, *btnSairC, *btnListarPedidos;
  QMenu* menuPopUpDestinatario;

  void configurarTela();
  void eventoExitCodigoDestinatario(bool limparListaProdutos);
  bool atribuiCamposEdits(const PessoaNFe& p, int& codigoVendedor);
  void atribuirVendedorNaCombo(int codigoVendedor);
  int retornarVendedor(const QString& codigoCliente);
  void limparTelaDestinatario(bool limparEditDestinatario);
  void limparTelaTransportadora();
  void preencheDadosTransportadora();
  void setarItenIndexComboTransportadora();
  // The supplier-return fields switched on or off (also by a stored NF-e brought back).
  void abilitarCamposParaDevolucaoFornecedor(bool abilita);
  // The person search's choice: the code into the field, then the code's exit routine.
  void definirDestinatarioEscolhido(int codigo);
  // The recipient fields from the person's row, and the recipient built when there is none.
  bool getDadosPessoaNFE(int codigo, int codigoVendedor);
  // The header's values as the sale reads them.
  CabecalhoNFe cabecalho() const;
  int codigoDoVendedor() const;

  // Handlers (names of the window).
  void RgTipoClick();
  void CbxNaturezaChange();
  void btnConfirmarCClick();
  void btnSairCClick();
  void RGFreteClick();
  void EdtVlFreteExit();
  void CbxTranspExit();
  void MskPlacaExit();
  QString placaDigitada() const;  // the plate without its hyphen, empty when none was typed
  void chkEstrangeiroClick();
  void cbxIndPresencaChange();
  void SpeedButton1Click();
  void BtnDestinatarioClick();
  void btnEndEntregaClick();
  void btnListarPedidosClick();
  // The NF-e tab's items, totals and lists cleared before the listed orders come in again.
  void cancelarDadosAnteriores();
  void subirTelaExportacao();
  // "Referenciar": the reference window for the recipient; with a launch number that sale is added
  // first, and the answer is whether it was.
  void BtnReferenciamentoClick();
  bool subirTelaReferenciamento(int codigoPessoa, const QString& nome, const QString& lancamento);
  // The reference window's consigned return waits for the sale's authorisation.
  bool aguardandoVenda() const;
  TFormReferenciamento* referencias() const { return m_referencias; }
  // The launch number left: its document brought into the sale by the kind of entry.
  void EdtLanctoExit();
  // "*" in the launch field and its "..." button: the look-up of the kind's documents, whose choice
  // lands in the launch field, selected, to be loaded on leaving it.
  void SpBPrevendaPedidoClick();
  void subirTelaConsultaLancamentos();
  void carregarLancamento(const QString& numero);
  // An NFC-e already used for another note is used again only when the operator says so.
  bool nfceJaUtilizada(const QString& numero);
  // Several coupons with that number: the issue date asked, "dd/mm/aaaa", or empty.
  QString perguntarDataEmissaoCupom(const QString& numero);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;

 private:
  void montarCabecalho();
  void montarDestinatario();
  void montarMenu();
  void escolherTipo(int item);
  void atualizarCampoLancamento();
  void selecionarCnaeNfse(bool servico);
  void habilitarOuNaoFinanceiro();
  void abrirBusca();
  void getDestinatario();
  bool tipoDestinatarioInvalido(int codigo);
  void configurarDestinatarioEstrangeiro();
  void marcarCamposDoExterior();
  bool confirmarChecagens();
  bool validarDocumentoEntrega();
  bool validarBairroEntrega();
  bool verificarReferenciamento();
  void entregarCabecalho();
  void perguntarCfopCst00(const QString& ufDestinatario);
  void aplicarFreteNaNota();
  void carregarCombos();
  bool lojaNaRegra(const char* regra) const;
  QString cnpjDigitos() const;
  void travar(QLineEdit* e, bool travado);
  void FormClose();
  void habilitarDescontoNota();
  void vendedorDaReferencia(int vendedor);

  db::Connection& m_c;
  ServicosTelaVenda& m_tela;
  EstadoPrincipal& m_estado;
  BuscaPessoaCabecalho& m_busca;
  QList<LinhaCombo> m_transportadoras;
  bool m_fechando = false;
  TFormExportacao* m_exportacao = nullptr;  // one, kept for reuse
  TFormReferenciamento* m_referencias = nullptr;  // kept while the sale lasts: its grid stays
};
