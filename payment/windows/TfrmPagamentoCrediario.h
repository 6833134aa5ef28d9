#pragma once
// "Pagamento com Crediário": amount, instalment count, billing kind and when the instalments
// fall due (one interval, or twelve day counts for the stores that use them). Only a
// confirmation that passed every check changes the payment.
#include <QList>

#include "payment/windows/DialogoPagamento.h"

class QComboBox;
class QLabel;
class TPagamentoComposto;

class TfrmPagamentoCrediario : public DialogoPagamento {
  Q_OBJECT
 public:
  TfrmPagamentoCrediario(QWidget* owner, TPagamentoComposto& pagamento, int codigoCliente);

  int codigoCliente = 0;
  QLineEdit* edtValor = nullptr;
  QLineEdit* edtNumParcelas = nullptr;
  QComboBox* cbxTipoCobranca = nullptr;
  QLineEdit* edtVencimento = nullptr;
  QLabel* lblVencimento = nullptr;
  QLabel* lblDias = nullptr;
  QList<QLineEdit*> edtNumDias;  // edtNumDias1 .. edtNumDias12
  bool modoDozeCaixas() const { return m_dozeCaixas; }
  // Selects the billing kind whose code is the first field of its line.
  void selecionarTipoCobranca(int codigo);

 protected:
  void confirmar() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void montarModo(const QString& tipo, int dia1);
  void edtNumParcelasExit();
  bool conferirDias(std::vector<int>& dias);
  TPagamentoComposto& m_pagamento;
  bool m_dozeCaixas = false;
  bool m_porRamoOuCnpj = false;
};
