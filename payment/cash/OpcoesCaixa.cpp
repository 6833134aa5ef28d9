/*
 * Opens the receivables and cash windows for the other-options window, each dialog built on the
 * stack from the injected services and run modally.
 */
#include "payment/cash/OpcoesCaixa.h"

#include "payment/cash/SuprimentoCaixa.h"
#include "payment/cash/TFormSangria.h"
#include "payment/receivables/ConfiguracaoBaixa.h"
#include "platform/ui/MessageService.h"

void OpcoesCaixa::baixarParcelas() {
  const EstadoPrincipal* e = m_d.estado();
  // Settlement settings are built from the program state, so without one the command quietly does
  // nothing.
  if (!e) return;
  TFrmReceberParcial janela(m_d.dono(), *m_d.conexao, *m_d.direitos, *m_d.baixa, configuracaoBaixa(*m_d.conexao, *e));
  ui::runModal(janela);
}

// The leading :: reaches the free function instead of this method.
void OpcoesCaixa::lancarSuprimento() { ::lancarSuprimento(*m_d.direitos, *m_d.caixa); }

void OpcoesCaixa::abrirSangria() {
  TFormSangria janela(m_d.dono(), *m_d.caixa, *m_d.direitos);
  ui::runModal(janela);
}

void OpcoesCaixa::abrirMeiosPagamento() {
  ui::warning(QStringLiteral("Meios de pagamento: função ainda não disponível nesta versão do Quelvar."),
              ui::captions::atencao());
}
