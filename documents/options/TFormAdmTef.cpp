/*
 * Builds a column of buttons in which each action can be reached by click, function key or context
 * menu. `botao` makes the button and its menu item together, and the item clicks the button, so
 * there is one path to the action. The actions come from the caller in `Acoes`; the dialog stays
 * open after each one until it is rejected.
 */
#include "documents/options/TFormAdmTef.h"

#include <QAction>
#include <QVBoxLayout>
#include <QPushButton>

#include "platform/ui/MessageService.h"

TFormAdmTef::TFormAdmTef(QWidget* owner, Acoes acoes) : QDialog(owner), m_acoes(std::move(acoes)) {
  setObjectName(QStringLiteral("FormAdmTef"));
  setWindowTitle(QStringLiteral("Funções Administrativas TEF"));
  // With CustomizeWindowHint only the listed decorations are asked for, so the title bar has no
  // close button; F4, its button and Esc remain.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  // The context menu is made from the actions that `botao` adds to the dialog.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* l = new QVBoxLayout(this);
  btnOutros = botao("btnOutros", QStringLiteral("Funções Adm. Cartões... [F2]"),
                    QStringLiteral("Executar as funções administrativas do módulo TEF."), Qt::Key_F2,
                    QStringLiteral("Funções Administrativas TEF"), m_acoes.outros);
  BtnBanese = botao("BtnBanese", QStringLiteral("F. Adm. Banese... [F3]"),
                    QStringLiteral("Executar as funções administrativas do módulo do Banese."), Qt::Key_F3,
                    QStringLiteral("Funções Administrativas TEF Banese"), m_acoes.banese);
  btnCancelarBanese = botao("btnCancelarBanese", QStringLiteral("Canc. Banese... [F5]"), QStringLiteral("Cancelar cartão Banese."),
                            Qt::Key_F5, QStringLiteral("Cancelar cartão Banese"), m_acoes.cancelarBanese);
  btnReimpressaoBanese = botao("btnReimpressaoBanese", QStringLiteral("Reimp. Banese... [F6]"),
                               QStringLiteral("Reimprime a ultima autorização do cartão Banese."), Qt::Key_F6,
                               QStringLiteral("Reimprimir autorização Banese"), [this] {
                                 // Looked up in `m_acoes` at the click, unlike the three actions
                                 // above, which are copied into their buttons during construction.
                                 // The closing message appears even when no action is set.
                                 if (m_acoes.reimpressaoBanese) m_acoes.reimpressaoBanese();
                                 ui::information(QStringLiteral("Final do processo."), ui::captions::aviso());
                               });
  btnSair = botao("btnSair", QStringLiteral("Sair [F4]"), QString(), Qt::Key_F4, QStringLiteral("Sair"), [this] { reject(); });
  for (QPushButton* b : {btnOutros, BtnBanese, btnCancelarBanese, btnReimpressaoBanese, btnSair}) l->addWidget(b);
  btnOutros->setFocus();
}

QPushButton* TFormAdmTef::botao(const char* nome, const QString& texto, const QString& dica, Qt::Key tecla, const QString& item,
                                std::function<void()> acao) {
  auto* b = new QPushButton(texto, this);
  b->setObjectName(QLatin1String(nome));
  b->setToolTip(dica);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then start an
  // exchange.
  b->setAutoDefault(false);
  b->setMinimumWidth(220);
  // An empty `acao` gives a button that does nothing when clicked.
  connect(b, &QPushButton::clicked, this, [acao = std::move(acao)] {
    if (acao) acao();
  });
  // the pop-up menu's item of the key clicks the button
  auto* a = new QAction(item, this);
  a->setShortcut(tecla);
  // The key works wherever the focus is within this window.
  a->setShortcutContext(Qt::WindowShortcut);
  // Going through `click` makes the key follow the button's state: a disabled button ignores it.
  connect(a, &QAction::triggered, b, &QPushButton::click);
  addAction(a);
  return b;
}
