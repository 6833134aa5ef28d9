#pragma once
// The items of a distribution file: every det in document order up to the first whose product code
// is blank, each with its product, first batch, ICMS tax code and values, PIS and COFINS.
#include <vector>

#include "documents/restore/NotaDoXml.h"

class TNoXml;

namespace restauracao {
// Throws `RecusaXml` when an item's PIS or COFINS group is of no known kind, or missing from an NF-e.
std::vector<ItemDoXml> lerItens(const TNoXml& infNFe, bool nfce);
}  // namespace restauracao
