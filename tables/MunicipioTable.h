#pragma once

#include "tables/MunicipioRow.h"

#include <cstdint>
#include <span>

namespace quelvar::tables::detail {

// The row with exactly that IBGE code, or nullptr.
const MunicipioRow* findMunicipio(std::int32_t ibge);

// Every row, ascending by IBGE code.
std::span<const MunicipioRow> allMunicipios();

// IBGE code of the municipality with that SIAFI code, or -1.
std::int32_t ibgeForSiafi(std::int64_t siafi);

}  // namespace quelvar::tables::detail
