/*
 * Answers discount rights for the logged user, asks for a supervisor's release when needed, and
 * queues audit entries in the sale state, in memory only.
 */
#include "app/shell/DireitosDescontoShell.h"

#include "app/permissions/LiberacaoSupervisor.h"
#include "app/permissions/Permissoes.h"
#include "app/permissions/TfrmVerificarPermissao.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

bool DireitosDescontoShell::temDireito(int nrTag) { return UsuarioTemPermissao(QString::number(nrTag), QStringLiteral("V")); }

bool DireitosDescontoShell::liberar(int acao) {
  const QString direito = LiberacaoSupervisor::direito(acao);
  // An action with no right mapped to it is refused before any window opens.
  if (direito.isEmpty()) return false;
  int supervisor = 0;
  try {
    return TfrmVerificarPermissao::verificar(m_dono, m_c, direito, LiberacaoSupervisor::titulo(acao, m_aba()),
                                             m_usuario(), supervisor);
  } catch (const std::exception& e) {
    // A failed verification counts as a refusal, so an exception never grants the discount or
    // reaches the caller.
    ui::error(QStringLiteral("Não foi possível verificar a liberação: ") + QString::fromUtf8(e.what()),
              ui::captions::erro());
    return false;
  }
}

void DireitosDescontoShell::auditarDesconto(const QString& dsEvento, double valor) {
  m_estado.descontosAuditar.push_back({dsEvento, valor});
}
