#pragma once

// The built-in descriptions of the service-list items, sorted by key (the item code without its point).

#include <cstddef>
#include <iterator>

namespace quelvar::nfse {

struct ItemListaServicoLC116 {
    int chave;
    const char *texto; // UTF-8
};

extern const ItemListaServicoLC116 kListaServicosLC116[];
extern const std::size_t kQuantidadeItensLC116;

} // namespace quelvar::nfse
