/*
 * Builds the withdrawal form on the shared payment dialog, checks what was typed, obtains the
 * right and saves the movement. The base class supplies the grid, the value box and the confirm
 * and cancel buttons, which the constructor relabels. After a successful save the form is cleared
 * for another withdrawal.
 */
#include "payment/cash/TFormSangria.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "payment/cash/MovimentosCaixa.h"
#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/Valores.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kDireitoSangria = QStringLiteral("834");

// Typed text goes in upper case, the cursor where it was.
void maiusculas(QLineEdit* caixa) {
  // textEdited fires for the user's typing and not for setText, so the handler does not call
  // itself. setText moves the cursor to the end, hence the saved position.
  QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa](const QString& t) {
    const int pos = caixa->cursorPosition();
    caixa->setText(t.toUpper());
    caixa->setCursorPosition(pos);
  });
}

}  // namespace

TFormSangria::TFormSangria(QWidget* owner, TCaixaMovimentos& caixa, DireitosDoPagamento& direitos)
    : DialogoPagamento(owner, QStringLiteral("Sangria do caixa"), QStringLiteral("FormSangria")),
      m_caixa(caixa),
      m_direitos(direitos) {
  auto* grupo = new QGroupBox(QStringLiteral("Tipo da Sangria"), this);
  grupo->setObjectName(QStringLiteral("rgSangria"));
  auto* h = new QHBoxLayout(grupo);
  rgSangria = new QButtonGroup(this);
  const QString itens[] = {QStringLiteral("Dinheiro"), QStringLiteral("Cheque")};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(itens[i], grupo);
    b->setObjectName(QStringLiteral("rgSangria%1").arg(i));
    // The id, 0 for cash and 1 for cheque, is what confirmar later saves as the type. No button
    // starts checked, so the user has to choose.
    rgSangria->addButton(b, i);
    h->addWidget(b);
  }
  grade->addWidget(grupo, 0, 0, 1, 2);
  EdtValor = caixaValor(QStringLiteral("EdtValor"), QStringLiteral("Valor"));
  EdtValor->setMaxLength(10);
  formatarAoSair(EdtValor);
  edtJustificativa = new QLineEdit(this);
  edtJustificativa->setObjectName(QStringLiteral("edtJustificativa"));
  edtJustificativa->setMaxLength(50);
  maiusculas(edtJustificativa);
  // Read after the value box was added, so the justification lands on the row below it.
  const int linha = grade->rowCount();
  grade->addWidget(new QLabel(QStringLiteral("Justificativa"), this), linha, 0);
  grade->addWidget(edtJustificativa, linha, 1);
  montarBotoes();
  btnConfirmar->setText(QStringLiteral("[F2] Confirmar"));
  btnConfirmar->setToolTip(QStringLiteral("Confirmar a sangria"));
  // An alias of the base's cancel button, not a second button; the new object name replaces the
  // old one on that same widget.
  btnSair = btnCancelar;
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnSair->setText(QStringLiteral("[F4] Sair"));
  // Keeps the action's text in step with the relabelled button.
  for (QAction* a : actions())
    if (a->text() == QLatin1String("Cancelar")) a->setText(QStringLiteral("Sair"));
}

// Type, amount and justification are checked before the right, so a supervisor is not called for a
// form that cannot be saved.
void TFormSangria::confirmar() {
  const QString atencao = ui::captions::atencao();
  const Currency valor = valorOuZero(EdtValor->text());
  const int tipo = rgSangria->checkedId();
  if (tipo < 0) return ui::warning(QStringLiteral("Selecione o tipo da sangria, Dinheiro ou Cheque."), atencao);
  if (valor <= Currency()) {
    ui::warning(QStringLiteral("O valor da sangria deve ser maior que zero."), atencao);
    return focar(EdtValor);
  }
  if (edtJustificativa->text().trimmed().isEmpty()) {
    ui::warning(QStringLiteral("Digite uma justificativa."), atencao);
    return focar(edtJustificativa);
  }
  int autorizou = m_direitos.codigoUsuarioLogado();
  if (!m_direitos.usuarioTemPermissao(kDireitoSangria)) {
    const QString titulo = tipo == 0 ? QStringLiteral("Realizar sangria em dinheiro no caixa.")
                                     : QStringLiteral("Realizar sangria em cheque no caixa.");
    if (!m_direitos.verificarPermissao(kDireitoSangria, titulo, autorizou)) return;
  }
  // The user code is the logged-in user's unless a release changed it.
  if (m_caixa.salvarSupSangAberturaCaixa(3, valor, QString::number(autorizou), edtJustificativa->text(), tipo))
    limpar();
}

void TFormSangria::limpar() {
  // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted for
  // the loop. Afterwards checkedId is -1 again and the next withdrawal must choose its type.
  rgSangria->setExclusive(false);
  for (QAbstractButton* b : rgSangria->buttons()) b->setChecked(false);
  rgSangria->setExclusive(true);
  EdtValor->setText(mascara2(Currency()));
  edtJustificativa->clear();
}
