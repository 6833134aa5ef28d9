#pragma once
// "Lista de pedidos do cliente": the operator of an NF-e gathers several open orders of the recipient
// to bring into the note at once. The chosen numbers ("Pedidos adicionados") are read by the opener
// when the window closes with "&Concluir / Sair"; a failing read shows its text and leaves the window open.
#include <QDialog>
#include <QStringList>

#include <functional>

#include "sale/header/ListaPedidos.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
namespace db {
class Connection;
}

class TFrmListaPedidos : public QDialog {
  Q_OBJECT
 public:
  // `cliente` the header's recipient; `agruparPedidos` is told every change of the grouping box.
  TFrmListaPedidos(db::Connection& c, int cliente, bool agrupar, std::function<void(bool)> agruparPedidos,
                   QWidget* parent = nullptr);

  QLineEdit *edtCliente = nullptr, *EdtLancamento = nullptr;
  QDateEdit *DtInicial = nullptr, *Dt_Final = nullptr;
  QTableWidget *DBGrid1 = nullptr, *DBGrid2 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton *BtnAdd = nullptr, *BtnRem = nullptr, *BtnMdAnterior = nullptr, *BtnMdProximo = nullptr, *BtnMdSair = nullptr;
  QCheckBox* chkAgrupar = nullptr;
  QLabel* LblListados = nullptr;

  void AtualizaLancto();
  void MontaItens();
  // The chosen orders in list order; empty when none.
  QStringList escolhidos() const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void montarBotoes(class QGridLayout* g);
  void irPara(int linha);
  db::Connection& m_c;
  int m_cliente;
  std::function<void(bool)> m_agrupar;
  QList<listapedidos::Pedido> m_pedidos;
};
