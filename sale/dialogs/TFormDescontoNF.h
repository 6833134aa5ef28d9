#pragma once
// "Desconto no valor da NF-e": the net value the customer pays for the whole note turned into a
// discount percentage on the products, released by the rights (or a supervisor) and audited with
// the sale, then applied; the note's discount meets the typed value to the cent.
#include <QDialog>

#include "sale/dialogs/AmbienteJanelas.h"

class QLineEdit;
class QPushButton;

class TFormDescontoNF : public QDialog {
  Q_OBJECT
 public:
  TFormDescontoNF(AmbienteJanelas& a, Currency totalNota, QWidget* parent = nullptr);

  QLineEdit* edtValorLiquido = nullptr;
  QPushButton *btnConfirmar = nullptr, *btnCancelar = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Confirmar1Click();
  bool liberar(double p);
  void auditar(const QString& texto, int usuario);
  AmbienteJanelas& m_a;
};
