/*
 * Holds the customer window's widgets, its state and the handlers that join them. The list page
 * turns its filter widgets into a FiltroClientes, keeps the rows found and follows the current row
 * to fill the data page. The base class supplies the command buttons, the pages and the current
 * state, and the overrides add the customer's own work. Database, rights and settings are reached
 * through the environment given to the constructor.
 */
#pragma once
// The customer registry: the list with its filters, the record and due-date pages, Novo, Alterar,
// Excluir, Cancelar and the save under the user's rights. The data work is domain/registrations'.
#include "app/registrations/AmbienteCadastro.h"
#include "app/registrations/TFrmMdCadastro.h"
#include "domain/registrations/Cliente.h"
#include "domain/registrations/ConsultaClientes.h"

#include <QVariantMap>

class QCheckBox;
class QDateEdit;
class QPlainTextEdit;
class QRadioButton;
class QGroupBox;

class TFrmCdCliente : public TFrmMdCadastro {
  Q_OBJECT
 public:
  // The environment is kept by reference and must outlive the window. The constructor queries the
  // database, so it can throw.
  TFrmCdCliente(AmbienteCadastro& ambiente, QWidget* parent = nullptr);

  // List page.
  QString PARAM = QStringLiteral("Cliente");
  // Clickou makes PARAM the order of the list, and salvouOCiente asks for a new search on the next
  // return to the list page.
  bool Clickou = false, salvouOCiente = false;
  // In these three groups the first button means no restriction, and its position in the group is
  // the value the filter receives.
  QRadioButton *RgPessoaTodas, *RgPessoaFisicas, *RgPessoaJuridicas;
  QRadioButton *RGAtvInatvTodos, *RGAtvInatvAtivos, *RGAtvInatvInativos;
  QRadioButton *RGTipoClienteTodos, *RGTipoClienteAtacado, *RGTipoClienteVarejo;
  QCheckBox* ChkBTpcliente;
  // Enabled only while ChkBTpcliente is ticked; CbBtpCli is its counterpart on the data page.
  QComboBox* CBTpCliente;
  // The period used by the birth and registration date filters, hidden for the others.
  QDateEdit *dtData1, *dtData2;
  QLabel *LblListados, *LblA;

  // Data page.
  QLineEdit *EdtCodigo, *EdtNome, *EdtEndereco, *EdtNumero, *EdtComplemento, *EdtBairro, *EdtCep, *EdtRamal,
      *EdtTipoTel, *MskCpf, *EdtIdentidade, *MskNascimento, *EdtNaturalidade, *MskInscricao2, *MskCgc, *MskInscricao,
      *EdtRazao, *EdtContato, *EdtTelContato, *EdtRamalContato, *MskInscricaoMunic, *EdtHomePage, *EdtEmail,
      *EdtEmail_Danfe, *EdtLimite, *EdtMotivo, *EdtLocalizacao, *EdtPrevenda, *EdtDescVista, *EdtDescPrazo,
      *edtComissao, *EdtFormaReceb, *EdtCdMatriz, *EdtDias, *EdtDia2;
  QRadioButton *RgPessoaDFisica, *RgPessoaDJuridica;
  QCheckBox *CkbAtivosD, *ckRestricao, *CkAtacado, *CkVista, *ckbIsento, *ckbIndIEDest, *CbxFaturaUnica,
      *CbxNaoEmiteBoleto;
  QComboBox *CbxEstado, *CbxCidade, *CbxTelefone, *CbBtpCli, *CbxRegiao, *CbxVendedor;
  QDateEdit* DtCadastro;
  QPlainTextEdit* MmCliente;
  QPushButton *SpdBtnCEP, *SBtnTelefone, *BtBtnMapa;
  QLabel *LblCadastro, *Label10, *LblDias, *LblDia2;
  QWidget* TBSheetVencimentos;
  QRadioButton* RgTpVencimento[4];

  // Contract and report pages: shown where the installation keeps service contracts.
  QWidget* TBSheetContratos;
  QLineEdit *EdtContrato, *EdtVisitas, *EdtEquipamento, *EdtRamais, *Edtoutros, *CBCodigoTec, *EdtNrObjeto,
      *EdtCodEquipRel;
  QDateEdit *EdtDataChegada, *EdtDataSaida, *DtRelInicial, *DtRelFinal;
  QComboBox *CBStatus, *CBTecnico, *CbxEquipamento, *CbxStatusRel, *CbxEquipamentoRel;
  QRadioButton *RgPeriodoInicial, *RgPeriodoFinal;
  QPushButton* BtnChamados;

  // Safe to repeat: it rebuilds the rows and tries to keep the customer shown on the data page
  // selected.
  void pesquisarClientes();
  void carregarCliente();
  void bloquearCampos();
  void liberarCampos();
  // Has to be called again when the state changes, since the list of sellers depends on it.
  void carregarVendedores();

  void BtnMdNovoClick() override;
  void BtnMdSalvarClick() override;
  void BtnMdAlterarClick() override;
  void BtnMdExcluirClick() override;
  void BtnMdCancelarClick() override;
  void BtnMdPrimeiroClick() override;
  void BtnMdProximoClick() override;
  void BtnMdAnteriorClick() override;
  void BtnMdUltimoClick() override;
  void PgCtrolMdCadastroChange() override;
  void CmbConsultaClick() override;
  void DBGrid1DblClick() override;
  void RgPessoaDClick();
  void RgTpVencimentoClick();
  void SpdBtnCEPClick();
  void DBGrid1TitleClick(int coluna);
  void BtnChamadosClick();
  void BtnMdImprimirClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  void montarListagem();
  void montarDados();
  void montarVencimentos();
  void montarContratos();
  void montarRelatorios();
  void mostrarContrato(const std::optional<ContratoCliente>& contrato);
  ContratoCliente lerContrato() const;
  void travarContrato(bool travado);
  void ligarRegras();
  void carregarListas();
  void carregarCidades(const QString& uf);
  // A code of zero or less clears the selection.
  void selecionarPorDado(QComboBox* lista, int codigo);
  FiltroClientes filtroAtual() const;
  DadosCliente lerCampos() const;
  void mostrarCampos(const DadosCliente& d);
  bool conferirAntesDeSalvar(DadosCliente& d);
  bool salvar(DadosCliente& d);
  void voltarANavegacao();
  int codigoAtual() const;
  QString valorAtual(const QString& coluna) const;
  bool saidaDoDia(QLineEdit* campo, bool segundo);
  void saidaDoValor(QLineEdit* campo);
  void saidaDaMatriz();
  void saidaDoCep();
  void mostrarMapa();
  void abrirTelefones();
  void carregarTelefones();

  AmbienteCadastro& m_amb;
  // One map per listed customer, keyed by field name and in the same order as the grid's rows.
  QList<QVariantMap> m_linhas;
  // Field name of each grid column, by column index.
  QStringList m_colunasGrade;
  FotoSped m_antes;
  QString m_cnpjAoAlterar;
  bool vcheck = false;
  // Set by the first show event, so the initial search text is put in only once.
  bool m_ativado = false;
};
