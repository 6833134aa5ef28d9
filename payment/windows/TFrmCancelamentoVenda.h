#pragma once
// The supervisor release window: a user with the right for the action types the password and
// presses Enter; the window then carries the action out (or lets it go on) and closes. Esc
// abandons it and undoes what the operator had typed for it. Three refusals in a row close it as
// Esc does, so a password cannot be tried without end at the counter.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
namespace db {
class Connection;
}

// What the release carries out on the main form, by action.
class AcoesDaLiberacao {
 public:
  virtual ~AcoesDaLiberacao() = default;
  virtual QString nomeUsuarioLogado() = 0;
  virtual QString cifrarSenha(const QString& senha) = 0;  // the ERP's stored form, mode "C"
  virtual void descontoDaVenda(bool acimaDoLimite, int cdUsuario) = 0;  // 0 and 5
  virtual void desfazerDescontoDaVenda() = 0;                           // Esc on 0 and 5
  virtual void cancelarNotaNaTela(int cdUsuario) = 0;                   // 1
  virtual void excluirItem() = 0;                                       // 3
  virtual void pagarEmTransferencia() = 0;                              // 7
  virtual void alterarPrecoUnitario() = 0;                              // 11
  virtual void desbloquearComanda() = 0;                                // 12, the turnstile
  virtual void desfazerDescontoDoItem() = 0;                            // Esc on 8, 9 and 10
  virtual void voltarAoCodigo() = 0;
};

class TFrmCancelamentoVenda : public QDialog {
  Q_OBJECT
 public:
  TFrmCancelamentoVenda(QWidget* owner, db::Connection& conexao, AcoesDaLiberacao& acoes, int vflagSenha,
                        const QString& titulo);

  QComboBox* cbbUsuario = nullptr;
  QLineEdit* EdtSenha = nullptr;
  int cdOperadorCancelamento = 0;
  static constexpr int kTentativas = 3;

  // The right each action asks for; empty for codes without one.
  static QString direito(int acao);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void reject() override;

 private:
  bool verificarPermissao();
  void liberar();
  void abandonar();
  db::Connection& m_conexao;
  AcoesDaLiberacao& m_acoes;
  int m_flag;
  int m_recusas = 0;
  bool m_fechando = false;
};
