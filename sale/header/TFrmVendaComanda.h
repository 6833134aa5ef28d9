#pragma once
// "Seleção de comandas": the cashier lists the comandas paid together at the counter. One comanda is
// paid as its own pre-sale; two or more are merged into a new one (one transaction). The number to
// import is `vNrOrcamento`, 0 when cancelled or when the merge failed (its error is shown and the
// window stays open).
#include <QDialog>

#include <functional>
#include <vector>

#include "sale/header/JuncaoComandas.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
namespace db {
class Connection;
}

class TFrmVendaComanda : public QDialog {
  Q_OBJECT
 public:
  // `mesas` is the sale's table list; `finalizar` closes a source comanda inside the merge.
  TFrmVendaComanda(db::Connection& c, std::vector<int>& mesas, std::function<void(int orcamento)> finalizar,
                   bool comandaComoDigitada, QWidget* parent = nullptr);

  int vNrOrcamento = 0;
  QTableWidget* SGComandas = nullptr;
  QLineEdit *EdtComanda = nullptr, *EdtCdMesa = nullptr;
  QPushButton *BtnAdd = nullptr, *BtnConfirmar = nullptr, *BtnCancelar = nullptr;

  void adicionarComanda();
  void removerComanda(int linha);
  void confirmar();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QList<ComandaListada> listadas() const;
  db::Connection& m_c;
  std::vector<int>& m_mesas;
  std::function<void(int)> m_finalizar;
  bool m_comandaComoDigitada;
};
