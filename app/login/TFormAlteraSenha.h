#pragma once
// Password change from the login window. The new password is stored in the users' table in the same
// transformed form the login compares, the form the ERP reads from the same column.
#include "platform/db/Connection.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrmPedeSenha;

class TFormAlteraSenha : public QDialog {
  Q_OBJECT
public:
  TFormAlteraSenha(db::Connection &conexao, std::function<QString(const QString &)> cifrarSenha,
                   TFrmPedeSenha *login = nullptr, QWidget *parent = nullptr);

  // Strength of a new password: 0 none, 1 "Fraca", 2 "Média", 3 "Forte".
  static int forcaDaSenha(const QString &senha);
  int barraVisivel() const { return m_barra; }

  // Saves; true when the new password was stored (the window then closes).
  bool BtnMdImprimirClick();

  QComboBox *CbxFun = nullptr;
  QLineEdit *EdtAtual = nullptr, *EdtNova = nullptr, *EdtConfirma = nullptr;
  QLabel *lblSenha = nullptr, *Image2 = nullptr, *Image3 = nullptr, *Image4 = nullptr, *LblNomeCliente = nullptr;
  QPushButton *BtnMdImprimir = nullptr;

private:
  void avaliarSenha();
  bool recusar(const QString &texto, QWidget *foco);

  db::Connection &m_conexao;
  std::function<QString(const QString &)> m_cifrar;
  TFrmPedeSenha *m_login;
  int m_barra = 0;
};
