#pragma once

#include <cstdint>
#include <string_view>

namespace quelvar::tables::detail {

// Codes from low to high, both inclusive, are searched among one state's rows only.
struct StateRange {
    std::int32_t low;
    std::int32_t high;
    std::int32_t state;  // two leading digits of the codes; 0 for the special codes
    std::u16string_view uf;
};

// In ascending order of code. Every other value is looked for among the Federal District's rows.
inline constexpr StateRange kStateRanges[] = {
    {0, 1100014, 0, u""},
    {1100015, 1101807, 11, u"RO"},
    {1200013, 1200807, 12, u"AC"},
    {1300029, 1304401, 13, u"AM"},
    {1400027, 1400704, 14, u"RR"},
    {1500107, 1508407, 15, u"PA"},
    {1600055, 1600808, 16, u"AP"},
    {1700251, 1722107, 17, u"TO"},
    {2100055, 2114007, 21, u"MA"},
    {2200053, 2211704, 22, u"PI"},
    {2300101, 2314102, 23, u"CE"},
    {2400109, 2415008, 24, u"RN"},
    {2500106, 2517407, 25, u"PB"},
    {2600054, 2616506, 26, u"PE"},
    {2700102, 2709400, 27, u"AL"},
    {2800100, 2807600, 28, u"SE"},
    {2900108, 2933604, 29, u"BA"},
    {3100104, 3172202, 31, u"MG"},
    {3200102, 3205309, 32, u"ES"},
    {3300100, 3306305, 33, u"RJ"},
    {3500105, 3557303, 35, u"SP"},
    {4100103, 4128807, 41, u"PR"},
    {4200051, 4219853, 42, u"SC"},
    {4300034, 4323804, 43, u"RS"},
    {5000203, 5008404, 50, u"MS"},
    {5100102, 5108956, 51, u"MT"},
    {5200050, 5222302, 52, u"GO"},
};

inline constexpr std::int32_t kFallbackState = 53;
inline constexpr std::u16string_view kFallbackUf = u"DF";

}  // namespace quelvar::tables::detail
