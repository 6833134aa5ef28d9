/*
 * Builds the event windows' action buttons, repeats them as shortcut entries in the pop-up menu
 * and keeps typed text in upper case.
 */
#include "documents/events/ControlesJanela.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

QPushButton* botaoDaJanela(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  // Keeps Enter in a dialog from pressing the button.
  b->setAutoDefault(false);
  return b;
}

void repetirNoMenu(QWidget* janela, std::initializer_list<AtalhoDaJanela> atalhos) {
  janela->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (const AtalhoDaJanela& a : atalhos) {
    // "F2 &Gravar" gives "Gravar"; without a space the whole text is used.
    const QString texto = a.texto.isEmpty() ? a.botao->text().mid(a.botao->text().indexOf(QLatin1Char(' ')) + 1).remove(QLatin1Char('&'))
                                            : a.texto;
    auto* acao = new QAction(texto, janela);
    acao->setShortcut(QKeySequence(a.tecla));
    QPushButton* b = a.botao;
    QObject::connect(acao, &QAction::triggered, b, [b] {
      if (b->isEnabled()) b->click();
    });
    janela->addAction(acao);
  }
}

void emMaiusculas(QLineEdit* caixa) {
  QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa](const QString& t) {
    const int cursor = caixa->cursorPosition();
    // setText emits no textEdited, so this does not call itself, but it moves the cursor.
    caixa->setText(t.toUpper());
    caixa->setCursorPosition(cursor);
  });
}
