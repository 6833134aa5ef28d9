/*
 * Decides whether the slip form opens at all, then runs it modally. The form works on the caller's
 * own instalment list, which must stay alive until the call returns.
 */
#include "boleto/app/BuscaObjetos.h"

#include <QApplication>

#include "boleto/app/DAOBanco.h"
#include "boleto/app/FrmEmissaoBoleto.h"
#include "platform/ui/MessageService.h"

void TBuscaObjeto::EmiteBoletoBancario(Lista<TParcela>* listaParcelas, const QString& cdOperador, const ServicosEmissaoBoleto& servicos) {
  // Nothing to issue or no connection ends the call silently; only a missing account is reported
  // to the operator.
  if (!listaParcelas || listaParcelas->empty() || !servicos.conexao) return;
  if (TNEGBanco::getBancos(*servicos.conexao).empty()) {
    // The sale is saved with its instalments; the operator must know that no slip went with it.
    ui::warning(TBuscaObjeto::textoSemConta(), ui::captions::aviso());
    return;
  }
  TFormEmissaoBoleto form(QApplication::activeWindow(), listaParcelas, cdOperador, servicos);
  ui::runModal(form);
}

QString TBuscaObjeto::textoSemConta() {
  return QStringLiteral("Nenhum boleto foi emitido: não há conta bancária de cobrança cadastrada. As parcelas da venda "
                        "foram gravadas; cadastre a conta do banco para emitir os boletos delas.");
}
