#pragma once
// The push buttons and pop-up menu keys the sale dialogs share.
#include <QString>

#include <functional>

class QPushButton;
class QWidget;

// A named button of the window with its hint; never the default one (Enter belongs to the fields).
QPushButton* botaoJanela(QWidget* janela, const char* nome, const QString& texto, const QString& dica = QString());
// An entry of the window's pop-up menu whose key runs `f` anywhere in the window.
void atalhoJanela(QWidget* janela, const char* texto, int tecla, std::function<void()> f);
