#pragma once
// "Baixa de documentos": a customer's open instalments settled in full or in part, paid by several
// means at once, with an addition, a discount under right 614 and the interest window. The save
// writes everything in one transaction (gravarBaixa); a failure keeps the window and its values.
#include <QDate>

#include <array>
#include <utility>

#include "payment/receivables/LinhaParcela.h"
#include "payment/receivables/PlanoBaixa.h"
#include "payment/receivables/ReciboDaBaixa.h"
#include "payment/windows/DialogoPagamento.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class DireitosDoPagamento;
namespace db {
class Connection;
}

struct ConfiguracaoBaixa {
  int usuario = 0;
  QDate dataSistema;       // the server date of the login
  QString turno;
  int caixa = 0;
  QString modeloImpressora;
  bool layoutBruto = false;             // the gross-value rule's stores
  bool semAvisoCredito = false;         // the credit-warning rule's stores
  bool notaDesconto = false;            // the discount-note rule's stores: the customer's discount shown
  bool baixaAutomaticaCredito = false;  // the customer's credit consumed by the save
  bool cadastrarCheques = false;        // configuration CAMPO_4 "S"
  QString cidadeEmitente;               // the company's city as the receipt prints it: "city," (30 characters)
};

// What follows the commit, and the interest window: other parts of the program.
class ServicosBaixaParcelas {
 public:
  virtual ~ServicosBaixaParcelas() = default;
  // The cheques of the settlement registered one by one, for the customer of its combo line.
  virtual void registrarCheques(Currency total, int cliente, const QString& linhaCliente) = 0;
  virtual void receberCartao(Currency valor, const QString& lancamento) = 0;
  // Receipt-printer text (true) or page report.
  virtual void imprimirRecibo(const ReciboBaixa& recibo, bool texto) = 0;
  virtual void calcularJuros(int cliente, const QString& linhaCliente) = 0;
};

class TFrmReceberParcial : public DialogoPagamento {
  Q_OBJECT
 public:
  TFrmReceberParcial(QWidget* owner, db::Connection& conexao, DireitosDoPagamento& direitos,
                     ServicosBaixaParcelas& servicos, ConfiguracaoBaixa cfg);

  void montaParcelas(const QString& codigo, const QString& numeroLancamento);

  QLineEdit *EdtCdCliente = nullptr, *EdtRazaoSocial = nullptr, *EdtEndereco = nullptr, *MskCep = nullptr,
            *EdtBairro = nullptr, *Edtcidade = nullptr, *CbxEstado = nullptr, *EdtTelefone = nullptr,
            *EdtCnpjCpf = nullptr, *EdtIERG = nullptr;
  QComboBox* CbxCliente = nullptr;
  QPushButton *SpeedButton1 = nullptr, *BtnMarcarTodas = nullptr, *Button1 = nullptr, *BtnSelecionadas = nullptr;
  QLabel *LblListados = nullptr, *Label10 = nullptr, *LblCredito = nullptr, *Label1 = nullptr;
  QListWidget* CheckListBox1 = nullptr;
  QLineEdit *EdtSomaCheque = nullptr, *EdtTotal = nullptr, *EdtBaixa = nullptr, *EdtAcrescimo = nullptr;
  QDateEdit* DtBaixas = nullptr;
  QCheckBox *CbImprime = nullptr, *CheckBox1 = nullptr;
  QLineEdit *EdtDinheiro = nullptr, *EdtBoleto = nullptr, *edtTransf = nullptr, *edtPix = nullptr,
            *EdtDeposito = nullptr, *EdtChequeV = nullptr, *EdtChequeP = nullptr, *EdtCredito = nullptr,
            *edtCartao = nullptr, *EdtObs = nullptr;
  QComboBox *CbnmBanco = nullptr, *CbConta = nullptr;
  QPushButton *BtnConfirmar = nullptr, *BtnJuros = nullptr, *BtnCancelar = nullptr;

  const LinhasParcela& linhas() const { return m_linhas; }
  bool modoDesconto() const;

 protected:
  void confirmar() override;
  void aoSair(QLineEdit* caixa) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void montarTela();
  QLineEdit* somenteLeitura(const char* nome, const QString& rotulo);
  void limparCliente(bool limparCodigo);
  void carregarDadosCliente();
  void EdtCdClienteExit();
  void SpeedButton1Click();
  void mostrarLinhas();
  void somarSelecionadas();
  void marcarTodas(bool marcar);
  void destacarSelecionadas();
  void selecionarLancamento();
  void filtrarLancamento();
  bool permitirDesconto();
  void habilitarDesconto();
  void descontoPorcentagem();
  void EdtBaixaExit();
  void habilitarContaBancaria();
  void CbnmBancoChange();
  void BtnJurosClick();
  EntradaBaixa entrada() const;
  bool perguntasAntesDeGravar(EntradaBaixa& e);
  void depoisDeGravar(const EntradaBaixa& e, const PlanoBaixa& p, const QString& recibo);
  int codigoCliente() const;
  std::array<std::pair<MeioBaixa, QLineEdit*>, kMeiosBaixa> camposDosMeios() const;
  ReciboBaixa reciboBaixa(const EntradaBaixa& e, const PlanoBaixa& p, const QString& recibo) const;

  db::Connection& m_conexao;
  DireitosDoPagamento& m_direitos;
  ServicosBaixaParcelas& m_servicos;
  ConfiguracaoBaixa m_cfg;
  bool usaControleBancario = false;
  LinhasParcela m_linhas;
  int cont = 0, parcSel = 0;
  QString vLancamentoMarcado;
  bool m_montando = false;
};
