#include "sale/dialogs/ComandosJanelasVenda.h"

#include "platform/ui/MessageService.h"
#include "sale/dialogs/TFormDescontoNF.h"
#include "sale/dialogs/TfrmGerenciarDescontoICMS.h"

void ComandosJanelasVenda::executar(ComandoVenda comando, EstadoPrincipal& estado) {
  if (m_a && comando == ComandoVenda::DescontoIcmsX20) {
    TfrmGerenciarDescontoICMS f(*m_a);
    if (f.temItens()) ui::runModal(f);
    return;
  }
  if (m_a && comando == ComandoVenda::DescontoEmValor) {
    if (!estado.totaisNF || estado.totaisNF->_vTotalNF <= Currency()) return;
    TFormDescontoNF f(*m_a, estado.totaisNF->_vTotalNF);
    ui::runModal(f);
    return;
  }
  m_outros.executar(comando, estado);
}
