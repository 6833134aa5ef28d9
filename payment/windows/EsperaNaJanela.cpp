/*
 * Waits without freezing the windows: esperar runs a local event loop until its timer or cancelar
 * ends it, and m_laco lets cancelar reach that loop while it runs.
 */
#include "payment/windows/EsperaNaJanela.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include "platform/ui/MessageService.h"

bool EsperaNaJanela::esperar(int ms, const QString& texto) {
  if (m_rotulo && !texto.isEmpty()) m_rotulo->setText(texto);
  QEventLoop laco;
  QTimer::singleShot(ms, &laco, &QEventLoop::quit);
  m_laco = &laco;
  laco.exec();
  m_laco = nullptr;
  const bool seguiu = !m_cancelada;
  // Cleared before returning, so one cancel ends one wait and not the next.
  m_cancelada = false;
  return seguiu;
}

bool EsperaNaJanela::continuarEsperando(const QString& texto) {
  return ui::ask(texto, ui::captions::atencao(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No}) ==
         ui::Button::Yes;
}

void EsperaNaJanela::cancelar() {
  m_cancelada = true;
  if (m_laco) m_laco->quit();
}
