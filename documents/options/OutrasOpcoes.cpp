/*
 * Keeps the window on the stack, so each command starts from a fresh one.
 */
#include "documents/options/OutrasOpcoes.h"

#include "documents/options/TFrmOutrasOpcoes.h"
#include "platform/ui/MessageService.h"

void OutrasOpcoes::abrirOutrasOpcoes(bool offLineLigado) {
  TFrmOutrasOpcoes janela(m_d.dono ? m_d.dono() : nullptr, m_d);
  // Needed because the constructor's caption does not know the flag.
  janela.captionOffLine(offLineLigado);
  ui::runModal(janela);
}
