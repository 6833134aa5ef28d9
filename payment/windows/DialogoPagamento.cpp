/*
 * Gives the payment dialogs their keys, buttons, boxes and amount check over one grid. Each helper
 * that adds a box or the buttons takes the next grid row, so the order in which a derived window
 * calls them is the order on screen. Confirming leads to the window's confirmar, and the ways of
 * cancelling meet in reject, which runs cancelar. The boxes are remembered in two lists that the
 * event filter searches when the focus moves.
 */
#include "payment/windows/DialogoPagamento.h"

#include <QAction>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "payment/windows/Valores.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/EnterToTab.h"

DialogoPagamento::DialogoPagamento(QWidget* owner, const QString& titulo, const QString& nome) : QDialog(owner) {
  ui::semEnterParaTab(*this);  // moves on or chooses on Enter by itself
  setObjectName(nome);
  setWindowTitle(titulo);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  grade = new QGridLayout(this);
  auto* acConfirmar = new QAction(QStringLiteral("Confirmar"), this);
  acConfirmar->setShortcut(Qt::Key_F2);
  // The window context lets the key work whichever box or button of the dialog has the focus.
  acConfirmar->setShortcutContext(Qt::WindowShortcut);
  connect(acConfirmar, &QAction::triggered, this, [this] { confirmar(); });
  auto* acCancelar = new QAction(QStringLiteral("Cancelar"), this);
  acCancelar->setShortcut(Qt::Key_F4);
  acCancelar->setShortcutContext(Qt::WindowShortcut);
  connect(acCancelar, &QAction::triggered, this, [this] { reject(); });
  addAction(acConfirmar);
  addAction(acCancelar);
  // A right click offers the actions added above as the menu, so they must belong to the dialog
  // itself.
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void DialogoPagamento::montarBotoes() {
  btnConfirmar = new QPushButton(QStringLiteral("F2 Confirmar"), this);
  btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
  btnCancelar = new QPushButton(QStringLiteral("F4 Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  // With autoDefault on, Enter on a focused button would press it; with it off the key is passed
  // up to the dialog, where it only moves the focus.
  btnConfirmar->setAutoDefault(false);
  btnCancelar->setAutoDefault(false);
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { confirmar(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
  const int linha = grade->rowCount();
  grade->addWidget(btnConfirmar, linha, 0);
  grade->addWidget(btnCancelar, linha, 1);
}

QLineEdit* DialogoPagamento::caixaValor(const QString& nome, const QString& rotulo) {
  auto* caixa = new QLineEdit(QStringLiteral("0,00"), this);
  caixa->setObjectName(nome);
  caixa->setAlignment(Qt::AlignRight);
  installKeyFilter(caixa, FiltrarTeclaValor);
  m_valores << caixa;
  caixa->installEventFilter(this);
  // A new QGridLayout already counts one row, so the first box lands in row 1 and later ones
  // follow it.
  const int linha = grade->rowCount();
  grade->addWidget(new QLabel(rotulo, this), linha, 0);
  grade->addWidget(caixa, linha, 1);
  return caixa;
}

QLineEdit* DialogoPagamento::caixaNumero(const QString& nome, const QString& rotulo, int maximo) {
  auto* caixa = new QLineEdit(this);
  caixa->setObjectName(nome);
  caixa->setMaxLength(maximo);
  installKeyFilter(caixa, FiltrarTeclaNumero);
  const int linha = grade->rowCount();
  grade->addWidget(new QLabel(rotulo, this), linha, 0);
  grade->addWidget(caixa, linha, 1);
  return caixa;
}

// A box made by caixaValor already has this filter; Qt keeps a single entry for the same filter
// object, so its events still arrive once.
void DialogoPagamento::formatarAoSair(QLineEdit* caixa) {
  m_formatadas << caixa;
  caixa->installEventFilter(this);
}

bool DialogoPagamento::operadorSaiu(QEvent* e) {
  if (e->type() != QEvent::FocusOut) return false;
  // The cast holds only because the type was checked first: a FocusOut event is a QFocusEvent.
  const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
  return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

bool DialogoPagamento::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn)
    for (QLineEdit* caixa : m_valores)
      if (o == caixa) caixa->selectAll();
  if (operadorSaiu(e))
    for (QLineEdit* caixa : m_formatadas)
      if (o == caixa) {
        caixa->setText(mascara2(valorOuZero(caixa->text())));
        aoSair(caixa);
      }
  // The event is passed on after the handling above, so the box still processes its own focus
  // change.
  return QDialog::eventFilter(o, e);
}

void DialogoPagamento::focar(QLineEdit* caixa) {
  caixa->setFocus();
  caixa->selectAll();
}

void DialogoPagamento::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Return stops here and does not reach QDialog, whose own handling of Enter looks for a
    // default button to press.
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void DialogoPagamento::reject() {
  // Esc, F4 and the close box all come here; a window's own cancel runs once.
  if (m_cancelando) return QDialog::reject();
  // The default cancelar calls reject again; with the flag up, that second call goes to
  // QDialog::reject and closes the dialog. An override that does not call reject leaves it open,
  // and lowering the flag afterwards lets the operator cancel again.
  m_cancelando = true;
  cancelar();
  m_cancelando = false;
}

std::optional<Currency> DialogoPagamento::valorDaParte(QLineEdit* caixa, Currency espaco, Currency restante,
                                                      const QString& negativo) {
  const auto v = lerValor(caixa->text());
  if (!v) {
    // Unreadable text stays as typed; a number out of range is replaced below.
    ui::warning(QStringLiteral("Valor inválido!"), ui::captions::atencao());
    focar(caixa);
    return std::nullopt;
  }
  // With espaco at 50,00, an entry of 50,00 passes, 60,00 gets the too-large message and -5,00
  // gets the caller's text. The limit is espaco, while the amount written back is restante.
  if (*v > espaco || v->isNegative()) {
    ui::warning(*v > espaco ? QStringLiteral("O valor é maior que o que resta a pagar!") : negativo,
                ui::captions::atencao());
    caixa->setText(mascara2(restante));
    focar(caixa);
    return std::nullopt;
  }
  return v;
}
