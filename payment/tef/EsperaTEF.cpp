/*
 * Blocks the caller in a nested event loop, which still delivers the click that cancels it.
 */
#include "payment/tef/EsperaTEF.h"

#include <QEventLoop>
#include <QTimer>

bool EsperaComTimer::esperar(int ms, const QString &texto) {
  if (m_cancelada) return false;
  emit aguardando(texto);
  QEventLoop laco;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &laco, &QEventLoop::quit);
  timer.start(ms);
  m_laco = &laco;
  laco.exec();
  // The loop dies on return; cancelar must not reach it.
  m_laco = nullptr;
  return !m_cancelada;
}

void EsperaComTimer::cancelar() {
  m_cancelada = true;
  if (m_laco) m_laco->quit();
}
