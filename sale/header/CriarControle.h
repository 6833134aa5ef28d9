#pragma once
// A control of the header windows created with its object name, the name tests and the journeys'
// hook look it up by.
#include <QLatin1String>
#include <QWidget>

template <class W>
W* criar(QWidget* pai, const char* nome) {
  auto* w = new W(pai);
  w->setObjectName(QLatin1String(nome));
  return w;
}
