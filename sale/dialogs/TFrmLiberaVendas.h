#pragma once
// "Restrições": the customer's credit position when a credit sale breaks one of the store's credit
// rules, and its release by a user holding the release right, by name and password. The typed
// password is only ever used in its scrambled form; a release is audited at once.
#include <QDialog>

#include <functional>

#include "platform/core/Currency.h"

class QComboBox;
class QLabel;
class QLineEdit;
namespace db {
class Connection;
}

// Our release check: a `Senha` row of that name and scrambled password whose user holds the release
// right (kind "V"). The name is matched whatever its case; both texts are cut to 50 characters.
bool Vnd_PermissaoLiberarVenda(db::Connection& c, const QString& dsNome, const QString& dsSenha,
                               const QString& direito);

struct LiberacaoDaVenda {
  QString usuarioLogado;  // preset in the user list
  int codigoUsuario = 0;  // the logged-in user, for the audit row
  QString direito;        // the right that releases a sale
  std::function<QString(const QString&)> cifrarSenha;  // the password scrambler, mode "C"
};

class TFrmLiberaVendas : public QDialog {
  Q_OBJECT
 public:
  TFrmLiberaVendas(db::Connection& conexao, LiberacaoDaVenda liberacao, QWidget* parent = nullptr);

  struct Posicao {
    QString cliente;
    Currency limite, aVencer, saldoDevedor, chequesPre, chequesDevolvidos, emAtraso, aFaturar;
  };
  void preencher(const Posicao& p);
  bool permissaoLiberada() const { return m_liberada; }

  QLineEdit *EdtCliente = nullptr, *EdtLimiteCredito = nullptr, *EdtAVencer = nullptr, *EdtSaldoDevedor = nullptr,
            *EdtChPre = nullptr, *EdtChDevolvido = nullptr, *EdtParcelaAtraso = nullptr, *EdtAFaturar = nullptr,
            *EdtSenha = nullptr;
  QComboBox* cbbUsuario = nullptr;
  QLabel* lblAFaturar = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void conferir();
  db::Connection& m_c;
  LiberacaoDaVenda m_l;
  Currency m_aFaturar;
  bool m_liberada = false;
};
