#pragma once
// Every wait of the card exchange: a timer on the user-interface thread, run in a local event loop, that
// the operator may cancel. The windows show it as a progress with a cancel button; the exchange knows no
// widget.
#include <QObject>
#include <QString>

class EsperaTEF {
 public:
  virtual ~EsperaTEF() = default;
  // Waits `ms` with the text shown; false when the operator cancelled.
  virtual bool esperar(int ms, const QString &texto) = 0;
  // The answer is late: true to wait on, false to give up.
  virtual bool continuarEsperando(const QString &texto) = 0;
};

// The timer and its event loop; `cancelar` (from a button or a test) ends the current and every later wait.
class EsperaComTimer : public QObject, public EsperaTEF {
  Q_OBJECT
 public:
  bool esperar(int ms, const QString &texto) override;
  bool continuarEsperando(const QString &) override { return !m_cancelada; }
  void cancelar();
  void rearmar() { m_cancelada = false; }
  bool cancelada() const { return m_cancelada; }

 signals:
  void aguardando(const QString &texto);

 private:
  bool m_cancelada = false;
  class QEventLoop *m_laco = nullptr;
};
