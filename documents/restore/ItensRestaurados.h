#pragma once
// The items of a restored note through the sale screen's own entry: each product found (or
// registered from the item), its grid row and item built as if typed, then the file's ICMS, PIS and
// COFINS put over what the tax engine calculated, and the batch of the file attached.
#include "documents/restore/NotaDoXml.h"

struct TelaRestauracao;

namespace restauracao {
// True when the last item was built.
bool restaurarItens(TelaRestauracao& t, const NotaDoXml& n);
}  // namespace restauracao
