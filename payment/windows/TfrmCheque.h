#pragma once
// "Cadastro de Cheques": the cheques a customer hands over, one grid row each, typed or read from
// the CMC-7 reader, turned into the cheque part of the payment on Confirm. Opened from the
// settlement it also writes the cheques into `Cheque`, all or none.
#include <optional>

#include "payment/model/Pagamento.h"
#include "payment/windows/DialogoPagamento.h"

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

// What the settlement gives for the `Cheque` rows.
struct RegistroCheques {
  int cdPessoa = 0;
  QString vendedor;       // the settlement's customer line
  QString usuario;        // operator code, a blank and the login name; cut to 10
  QDate dataServidor;
};

// The reader's line into the bank, agency, clearing, cheque and account boxes.
struct LinhaCmc7 {
  QString banco, agencia, compensacao, cheque, conta;
};
LinhaCmc7 lerCmc7(const QString& linha);

// The cheques written in one transaction with consecutive codes; throws and writes none on failure.
void gravarCheques(db::Connection& c, const QList<TCheque>& cheques, const RegistroCheques& r);

class TfrmCheque : public DialogoPagamento {
  Q_OBJECT
 public:
  TfrmCheque(QWidget* owner, db::Connection& conexao, Currency valorEmCheque, const QString& dataServidorTexto,
             std::optional<RegistroCheques> registro = std::nullopt);

  QLineEdit *Edit1 = nullptr, *edtBanco = nullptr, *edtComp = nullptr, *EdtCNPJ = nullptr, *EdtTitular = nullptr,
            *EdtTelefone = nullptr, *edtAgencia = nullptr, *edtConta = nullptr, *edtCheque = nullptr,
            *edtValor = nullptr, *edtVlDigitado = nullptr, *EdtSolicitado = nullptr;
  QPlainTextEdit* MMObs = nullptr;
  QDateEdit* dtDeposito = nullptr;
  QLabel* lbNmBanco = nullptr;
  QTableWidget* grdCheque = nullptr;
  QPushButton* BitBtn1 = nullptr;

  // The cheques of the grid: every row with an amount, numbered or not.
  QList<TCheque> chequesDaGrade() const;

 protected:
  void confirmar() override;
  void cancelar() override {}  // no way out but Confirm
  void aoSair(QLineEdit* caixa) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void montarTela(const QString& dataServidorTexto);
  QLineEdit* caixaTexto(const QString& nome, const QString& rotulo);
  void Edit1Exit();
  void edtValorExit();
  void grdChequeExit();
  void BitBtn1Click();
  void buscarBanco();
  bool linhaComValor(int linha) const;
  QString celula(int linha, int coluna) const;
  db::Connection& m_conexao;
  std::optional<RegistroCheques> m_registro;
};
