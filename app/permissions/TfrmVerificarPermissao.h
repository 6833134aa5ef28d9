#pragma once
// The supervisor prompt: a user of table Senha and a password that the database must grant the
// right (column dsVisualizar "X" of that user's Permissao row for the code). Enter moves to the
// next field and, in the password box, runs the check; releasing Esc closes without granting.
#include <QDialog>
#include <QString>

#include <exception>

namespace db {
class Connection;
}
class QComboBox;
class QLineEdit;

class TfrmVerificarPermissao : public QDialog {
  Q_OBJECT
 public:
  TfrmVerificarPermissao(QWidget* owner, db::Connection& conexao, int& cdfuncionario, bool& temPermissao,
                         const QString& vColuna, const QString& vTag, const QString& usuarioLogado);

  QComboBox* cbbUsuario = nullptr;
  QLineEdit* EdtSenha = nullptr;

  // A database failure of the check, kept for the caller (it closes the prompt ungranted).
  std::exception_ptr falha() const { return m_falha; }

  // Creates the prompt with that caption, shows it modally with Enter-to-Tab off and answers
  // whether the right was granted (cdfuncionario: the granting user's cdPessoa). A database
  // failure reaches the caller as DbError.
  static bool verificar(QWidget* owner, db::Connection& conexao, const QString& tag, const QString& titulo,
                        const QString& usuarioLogado, int& cdfuncionario);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void conferir();
  db::Connection& m_conexao;
  int& m_cdfuncionario;
  bool& m_temPermissao;
  QString m_vColuna, m_vTag;
  std::exception_ptr m_falha;
};
