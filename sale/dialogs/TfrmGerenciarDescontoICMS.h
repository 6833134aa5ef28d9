#pragma once
// "Desconto na BC ICMS": among the note's goods items of ICMS CST x20, those on which the note's
// discount does not reduce the ICMS base. Each tick or untick recomputes that item's ICMS base
// and value at once, with the note's ICMS and tax totals shown on the sale screen.
#include <QDialog>

#include "sale/dialogs/AmbienteJanelas.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

class TfrmGerenciarDescontoICMS : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGerenciarDescontoICMS(AmbienteJanelas& a, QWidget* parent = nullptr);

  // False when the note has no x20 goods item (the operator was told).
  bool temItens() const;
  // The item's ICMS base and value from its total before (ticked) or after the discount.
  static void recalcular(AmbienteJanelas& a, TItemNF& item, bool semDesconto);

  QListWidget* chklstbxProdutos = nullptr;
  QPushButton* btnSair = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void marcou(QListWidgetItem* linha);
  AmbienteJanelas& m_a;
};
