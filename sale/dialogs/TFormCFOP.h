#pragma once
// "Selecione um CFOP para este item": the CFOP of an item whose CST has none remembered for the
// sale. Leaving the field checks the CFOP for the note's direction and that it is registered;
// Confirm remembers the choice (for the later items of that CST when the box is ticked).
#include <QDialog>

#include "sale/dialogs/AmbienteJanelas.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFormCFOP : public QDialog {
  Q_OBJECT
 public:
  TFormCFOP(AmbienteJanelas& a, const QString& codigo, const QString& descricao, const QString& cst,
            QWidget* parent = nullptr);

  QLineEdit *EdtCodigo = nullptr, *edtDescricao = nullptr, *edtCstIcms = nullptr, *edtCfop = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* btnConfirmar = nullptr;

  void reject() override {}  // no border icons, no Esc: only Confirm leaves

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void edtCfopExit();
  void BtnConfirmarClick();
  AmbienteJanelas& m_a;
};
