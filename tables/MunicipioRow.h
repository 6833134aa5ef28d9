#pragma once

#include <cstdint>
#include <string_view>

namespace quelvar::tables::detail {

// One municipality: its IBGE code, its SIAFI code (0 when it has none) and its Name/UF text.
struct MunicipioRow {
    std::int32_t ibge;
    std::int16_t siafi;
    std::u16string_view text;
};

}  // namespace quelvar::tables::detail
