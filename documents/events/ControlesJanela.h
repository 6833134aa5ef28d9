#pragma once
// The controls the event windows share: a named action button, its repetition on a key in the
// window's pop-up menu, and a box that keeps its text in upper case.
#include <QString>

#include <initializer_list>

class QLineEdit;
class QPushButton;
class QWidget;

QPushButton* botaoDaJanela(QWidget* pai, const char* nome, const QString& texto);

struct AtalhoDaJanela {
  QPushButton* botao;
  int tecla;      // Qt::Key
  QString texto;  // the menu's entry; empty: the button's text after its key mark
};
// The pop-up menu repeats the buttons, each on its key; a disabled button ignores it.
void repetirNoMenu(QWidget* janela, std::initializer_list<AtalhoDaJanela> atalhos);

// What is typed comes out in upper case, the cursor where it was.
void emMaiusculas(QLineEdit* caixa);
