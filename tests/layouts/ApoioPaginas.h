#pragma once
// Reading prepared pages in the layout tests.
#include "platform/report/Relatorio.h"

#include <QStringList>

namespace paginas {

// The texts of every element of a band on a page.
inline QStringList textosDaBanda(const relatorio::Pagina& p, const QString& banda) {
  QStringList r;
  for (const relatorio::Colocado* c : p.daBanda(banda))
    if (c->tipo == relatorio::Tipo::Texto) r << c->texto();
  return r;
}

inline QString texto(const relatorio::Pagina& p, const QString& nome) {
  const relatorio::Colocado* c = p.elemento(nome);
  return c ? c->texto() : QStringLiteral("<ausente>");
}

inline bool temBanda(const relatorio::Pagina& p, const QString& banda) { return !p.daBanda(banda).empty(); }

}  // namespace paginas
