/*
 * Helpers that build a dialog's buttons and keyboard actions, with the window as parent and so as
 * owner of what they create.
 */
#include "sale/dialogs/ControlesJanela.h"

#include <QAction>
#include <QPushButton>

QPushButton* botaoJanela(QWidget* janela, const char* nome, const QString& texto, const QString& dica) {
  auto* b = new QPushButton(texto, janela);
  b->setObjectName(QLatin1String(nome));
  if (!dica.isEmpty()) b->setToolTip(dica);
  b->setAutoDefault(false);
  return b;
}

void atalhoJanela(QWidget* janela, const char* texto, int tecla, std::function<void()> f) {
  auto* x = new QAction(QString::fromUtf8(texto), janela);
  x->setShortcut(QKeySequence(tecla));
  QObject::connect(x, &QAction::triggered, janela, std::move(f));
  janela->addAction(x);
  // With this policy Qt builds the pop-up menu from the window's own action list, which the line
  // above extends.
  janela->setContextMenuPolicy(Qt::ActionsContextMenu);
}
