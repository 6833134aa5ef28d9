#pragma once

#include "ApoioNFe.h"

#include <functional>
#include <vector>

namespace apoio {

// One change to the base note that brings in groups or cases of the layout.
struct CasoNFe {
    const char *nome;
    std::function<void(TNFe &)> montar;
    const char *esperado; // a piece of XML the written note must hold
};

// Detail groups, taxes, transport, billing, payment and closing cases shared by the writer and reader tests.
const std::vector<CasoNFe> &CasosDeGrupos();

} // namespace apoio
