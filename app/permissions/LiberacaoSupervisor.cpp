/*
 * Opens the payment subsystem's release window for an action number, captioned by that number and
 * the active tab. The call first asks for the tab through a callback; an empty counter sale stops
 * there with the counter cleared. Otherwise the number goes into the shared sale state and the
 * window opens. Caption and right are separate lookups over the same action numbers, so the two
 * have to be kept in step.
 */
#include "app/permissions/LiberacaoSupervisor.h"

LiberacaoSupervisor::LiberacaoSupervisor(EstadoPrincipal& estado, ServicosPagamento& pagamento,
                                         std::function<int()> abaAtiva, std::function<void()> limparBalcao)
    : m_estado(estado), m_pagamento(pagamento), m_abaAtiva(std::move(abaAtiva)), m_limparBalcao(std::move(limparBalcao)) {}

QString LiberacaoSupervisor::titulo(int acao, int aba) {
  switch (acao) {
    case 0: return QStringLiteral("Liberação de desconto DENTRO do limite permitido");
    // The one action whose caption depends on the tab: on AbaNFE it names NF-e or NFS-e, on every
    // other tab NFC-e.
    case 1:
      return aba == EstadoPrincipal::AbaNFE ? QStringLiteral("Liberação para Cancelamento da NF-e ou NFS-e")
                                            : QStringLiteral("Liberação para Cancelamento da NFC-e");
    case 3: return QStringLiteral("Liberação para Cancelamento de item");
    case 5: return QStringLiteral("Liberação de desconto ACIMA do limite permitido");
    case 6: return QStringLiteral("Liberação para Cancelamento de venda");
    case 7: return QStringLiteral("Liberação para pagamento via transferência bancária");
    case 8: return QStringLiteral("Desconto no item DENTRO do limite permitido");
    case 9: return QStringLiteral("Desconto no item ACIMA do limite permitido");
    case 10: return QStringLiteral("Desconto no item MAIOR que o preço de custo");
    case 11: return QStringLiteral("Alteração do preço de venda do produto");
    case 12: return QStringLiteral("Liberar saída pela catraca");
    default: return QString();
  }
}

QString LiberacaoSupervisor::direito(int acao) {
  switch (acao) {
    // Sale and item discounts share a right: 0 and 8 both ask for 613, 5 and 9 both for 615. A
    // number without a case, such as 2, gets an empty string.
    case 0: case 8: return QStringLiteral("613");
    case 1: case 3: case 6: return QStringLiteral("612");
    case 5: case 9: return QStringLiteral("615");
    case 7: return QStringLiteral("852");
    case 10: return QStringLiteral("631");
    case 11: return QStringLiteral("617");
    case 12: return QStringLiteral("632");
    default: return QString();
  }
}

void LiberacaoSupervisor::subirTelaSenhaParaLibercao(int flag) {
  const int aba = m_abaAtiva();
  // The turnstile release has no sale of its own: an empty counter is its usual case.
  if (flag != 12 && m_estado.listaDeItensEstaVazia() && aba == EstadoPrincipal::AbaNFC && !m_estado.isECF) {
    // Reached with, for example, action 6 on the NFC-e tab with no items and isECF false: no
    // window opens and vflagSenha keeps its earlier value.
    m_limparBalcao();
    return;
  }
  // Set before the window opens, since the window is handed this same state object.
  m_estado.vflagSenha = flag;
  try {
    m_pagamento.abrirJanelaLiberacao(m_estado, flag, titulo(flag, aba));
  } catch (const std::exception&) {
    // The window is released by its owner; nothing is reported.
  }
}
