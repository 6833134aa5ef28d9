#pragma once
// Key filters of the numeric boxes. Each gets the typed character and may
// replace it (or swallow it by setting it to the null character).
#include <QChar>
#include <functional>

class QWidget;

using KeyFilter = void (*)(QChar& key);

// Backspace, ",", "-", "." and digits; "." becomes ","; anything else is
// swallowed with a beep.
void FiltrarTeclaValor(QChar& key);
// Backspace, Ctrl+V and digits; anything else is swallowed with a beep.
void FiltrarTeclaNumero(QChar& key);
// Swallows digits (no beep); everything else passes.
void BloquearDigitos(QChar& key);

// Runs the filter on every character typed into the box (the widget that
// receives the keys: a line edit, a text edit, an editable combo box itself
// rather than its edit). Enter, Tab, Escape, Delete
// and keys that type no character are never filtered.
void installKeyFilter(QWidget* box, KeyFilter filter);

// The beep of a swallowed key; the system beep unless replaced (nullptr
// restores it). Answers the one set before.
std::function<void()> setKeyBeep(std::function<void()> beep);
