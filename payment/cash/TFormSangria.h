#pragma once
// "Sangria do caixa": a withdrawal of cash or cheques from the drawer, with its justification and
// right 834 (or a supervisor's release). The window stays open for the next withdrawal; after a
// failed save it keeps what was typed.
#include "payment/windows/DialogoPagamento.h"

class QButtonGroup;
class DireitosDoPagamento;
class TCaixaMovimentos;

class TFormSangria : public DialogoPagamento {
  Q_OBJECT
 public:
  TFormSangria(QWidget* owner, TCaixaMovimentos& caixa, DireitosDoPagamento& direitos);

  QButtonGroup* rgSangria = nullptr;
  QLineEdit* EdtValor = nullptr;
  QLineEdit* edtJustificativa = nullptr;
  QPushButton* btnSair = nullptr;

 protected:
  void confirmar() override;

 private:
  void limpar();
  TCaixaMovimentos& m_caixa;
  DireitosDoPagamento& m_direitos;
};
