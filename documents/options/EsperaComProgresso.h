#pragma once
// The waits of the TEF administration, which has no window of its own while the module answers: a
// progress window with the wait's text and "Cancelar" (or Esc), shown from the first wait until the
// exchange ends. Cancelling gives the exchange up.
#include <memory>

#include "payment/tef/EsperaTEF.h"

class QProgressDialog;
class QWidget;

class EsperaComProgresso : public EsperaComTimer {
 public:
  explicit EsperaComProgresso(QWidget* janela);
  ~EsperaComProgresso() override;

  bool esperar(int ms, const QString& texto) override;

  static QString titulo();  // the progress window's title

 private:
  QWidget* m_janela;
  std::unique_ptr<QProgressDialog> m_progresso;
};
