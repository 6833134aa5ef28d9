#pragma once
// The card exchange's waits in a window: a timer in a local event loop, its text in the window's label;
// Esc (or the caller) cancels the wait and the operator chooses to wait on or give up.
#include <QObject>

#include "payment/tef/EsperaTEF.h"

class QLabel;
class QEventLoop;

class EsperaNaJanela : public EsperaTEF {
 public:
  explicit EsperaNaJanela(QLabel* rotulo) : m_rotulo(rotulo) {}
  bool esperar(int ms, const QString& texto) override;
  bool continuarEsperando(const QString& texto) override;
  void cancelar();

 private:
  QLabel* m_rotulo;
  QEventLoop* m_laco = nullptr;
  bool m_cancelada = false;
};
