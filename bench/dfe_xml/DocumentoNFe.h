#pragma once

#include "dfe/xml/TGerador.h"

// Writes an NF-e-sized document (identification, parties, `itens` items with product and taxes,
// totals, transport, payment) the way the NF-e writer calls the generator.
void EscreverNFe(TGerador &g, int itens);
