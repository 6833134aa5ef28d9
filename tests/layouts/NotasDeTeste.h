#pragma once
// Notes for the layout tests: the writer tests' complete NF-e with as many items as asked, an
// authorisation protocol, and its nfeProc text.
#include "nfe/model/TNFe.h"

#include <QString>

#include <memory>

namespace notas {

// An authorised NF-e (cStat 100) with `itens` items whose descriptions take one to three lines.
std::unique_ptr<TNFe> autorizada(int itens = 3, int numero = 123);
// The product code of item `i` (zero-based), unique in the note.
QString codigoItem(int i);
// The nfeProc of the note: the writer's NFe with its protNFe.
QString nfeProc(TNFe& nfe);
// A 44-digit access key of the note's number.
QString chave(int numero);

}  // namespace notas
