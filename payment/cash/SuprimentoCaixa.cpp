/*
 * Takes a cash supply from the permission check to the saved movement, returning false at the
 * first step that is refused.
 */
#include "payment/cash/SuprimentoCaixa.h"

#include "payment/cash/MovimentosCaixa.h"
#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/Valores.h"
#include "platform/ui/MessageService.h"

bool lancarSuprimento(DireitosDoPagamento& direitos, TCaixaMovimentos& caixa) {
  const QString direito = QStringLiteral("834");
  // Starts as the logged-in user; verificarPermissao receives it so that a supervisor's release
  // can replace it.
  int autorizou = direitos.codigoUsuarioLogado();
  if (!direitos.usuarioTemPermissao(direito) &&
      !direitos.verificarPermissao(direito, QStringLiteral("Adicionar suprimento em dinheiro no caixa."), autorizou))
    return false;
  const std::optional<QString> digitado =
      ui::inputQuery(QStringLiteral("Suprimento de caixa"),
                     QStringLiteral("Digite o valor em dinheiro para adicionar ao caixa R$"), QStringLiteral("0,00"));
  // Cancelling ends silently, while a zero amount gets the warning below.
  if (!digitado) return false;
  const Currency valor = valorOuZero(*digitado);
  if (valor <= Currency()) {
    ui::warning(QStringLiteral("Não foi possível fazer este suprimento."), ui::captions::atencao());
    return false;
  }
  // Movement kind 2 is the supply; withdrawals are saved as 3.
  return caixa.salvarSupSangAberturaCaixa(2, valor, QString::number(autorizou), QString(), 0).has_value();
}
