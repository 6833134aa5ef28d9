/*
 * Decides on one discount: the limit picks the right and the wording, then the logged-in user's
 * own right is tried before a supervisor is asked. The audit row names whoever allowed it, and a
 * refusal records nothing.
 */
#include "payment/windows/LiberacaoDesconto.h"

#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/Valores.h"

bool liberarDesconto(DireitosDoPagamento& d, Currency x, const QString& comoDigitado) {
  // Zero or a negative percentage passes with no right asked and no audit row.
  if (x <= Currency()) return true;
  const Currency limite = Currency::fromDouble(d.percentualMaximoDesconto());
  // The limit itself is within: at a limit of 10, a discount of 10 needs 613 and 10.01 needs 615.
  const bool dentro = x <= limite;
  const QString codigo = dentro ? QStringLiteral("613") : QStringLiteral("615");
  const QString faixa = dentro ? QStringLiteral(" %, (DENTRO do limite)") : QStringLiteral(" %, (ACIMA do limite)");
  if (d.usuarioTemPermissao(codigo)) {
    d.registrarDesconto(QStringLiteral("Deu um desconto de ") + mascara4(x) + faixa, d.codigoUsuarioLogado());
    return true;
  }
  const QString titulo = QStringLiteral("O desconto de ") + comoDigitado +
                         (dentro ? QStringLiteral(" %, está DENTRO do limite permitido.")
                                 : QStringLiteral(" %, está ACIMA do limite permitido."));
  int supervisor = 0;
  if (!d.verificarPermissao(codigo, titulo, supervisor)) return false;
  d.registrarDesconto(QStringLiteral("Autorizou desconto de ") + mascara4(x) + faixa, supervisor);
  return true;
}
