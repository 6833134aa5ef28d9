/*
 * Shows the window of one command if it has items, forwarding nothing when it has none, and passes
 * the rest on.
 */
#include "sale/dialogs/ComandosJanelasVenda.h"

#include "platform/ui/MessageService.h"
#include "sale/dialogs/TfrmGerenciarDescontoICMS.h"

void ComandosJanelasVenda::executar(ComandoVenda comando, EstadoPrincipal& estado) {
  if (!m_a || comando != ComandoVenda::DescontoIcmsX20) {
    m_outros.executar(comando, estado);
    return;
  }
  TfrmGerenciarDescontoICMS f(*m_a);
  if (f.temItens()) ui::runModal(f);
}
