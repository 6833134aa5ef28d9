#pragma once
// What the stand-in's group builders share: reading the positional values into the writer's model and
// running one group of the NF-e writer. A refused value or group throws with its own words.
#include <QDateTime>
#include <QString>

#include <stdexcept>

#include "nfe/writer/NFeW.h"

namespace grupos_nfe {

[[noreturn]] void recusar(const QString& campo, const QString& valor);

template <class E>
E codigo(E (*ler)(bool&, const QString&), const QString& valor, const char* campo) {
  bool ok = false;
  const E e = ler(ok, valor.trimmed());
  if (!ok) recusar(QString::fromLatin1(campo), valor);
  return e;
}

template <class E>
E codigo(E (*ler)(bool&, const QString&), int valor, const char* campo) {
  return codigo(ler, QString::number(valor), campo);
}

int numero(const QString& texto);
// "YYYY-MM-DDTHH:MM:SS-hh:mm" keeping its offset; empty gives a null date-time.
QDateTime dataHora(const QString& texto, const char* campo);

// A number as the sale formats it, with a decimal comma or point; empty is 0.
double decimal(const QString& texto, const char* campo);
// A calendar date "yyyy-mm-dd"; empty gives a null date-time.
QDateTime data(const QString& texto, const char* campo);
// The fragment right after the first closing tag of that element (the element must be there).
QString depoisDe(const QString& xml, const QString& tag, const QString& fragmento);

// The model an item's group is written from, with no item yet. One model per thread serves every item
// group (making and dropping a whole note's model cost more than writing the group); each use starts
// afresh the item and the few fields the item's groups set.
TNFe& modeloDoItem();

// The group as the writer writes it; its refusal becomes the exception.
QString gerar(TNFe& nfe, TGrupoNFe grupo, int idCSRT = 0, const QString& CSRT = QString());

// The fragments already built go last inside the group (the group alone when the writer left it out).
QString comFilhos(const QString& xml, const QString& tag, const QString& filhos);
// The first <tag>...</tag> of the text.
QString recorte(const QString& xml, const QString& tag);

}  // namespace grupos_nfe
