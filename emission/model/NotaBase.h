#pragma once
// Shared shape of the note model: every group is a plain aggregate whose fields follow the layout's
// order; Novo takes the fields (designated initialisers), cleans the ones the layout wants plain or
// digits-only and hands back the group. Groups reference their children; the root's owner owns the tree.
#include <QString>

#include <memory>

namespace nota {

template <class T>
using Ref = std::shared_ptr<T>;

// Accents removed and "&", "<", ">" turned into blanks.
QString plano(const QString& texto);
// Only "0" to "9", trimmed.
QString digitos(const QString& texto);
// Formatted with two decimals and read back ("0.00").
double duasCasas(double valor);

}  // namespace nota
