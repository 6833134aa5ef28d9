/*
 * Rebuilds the full tables of municipality names and SIAFI codes by asking the lookup functions
 * about one code after another. The SIAFI table asks only about codes found in the name table, so
 * its first use also triggers that scan. Two small helpers turn a state number into its letters
 * and single out four codes.
 */
#include "AllMunicipios.h"

#include "tables/Municipios.h"

#include <array>
#include <utility>

using quelvar::tables::MunicipioIBGEToNome;
using quelvar::tables::MunicipioIBGEToSiafi;

namespace tablestest {

// Well above the highest code (5300108): every value between is scanned.
constexpr std::int32_t kScanEnd = 5400000;

const std::map<std::int32_t, QString>& allNames() {
    // The scan makes 5,400,000 lookups, so the static keeps its result for later calls.
    static const std::map<std::int32_t, QString> names = [] {
        std::map<std::int32_t, QString> found;
        for (std::int32_t code = 0; code < kScanEnd; ++code) {
            QString text = MunicipioIBGEToNome(code);
            if (!text.isEmpty()) {
                found.emplace(code, std::move(text));
            }
        }
        return found;
    }();
    return names;
}

const std::map<std::int32_t, QString>& allSiafi() {
    static const std::map<std::int32_t, QString> siafi = [] {
        std::map<std::int32_t, QString> found;
        // A code that has a SIAFI text but no name would not appear in this map.
        for (const auto& [code, name] : allNames()) {
            QString text = MunicipioIBGEToSiafi(code);
            if (!text.isEmpty()) {
                found.emplace(code, std::move(text));
            }
        }
        return found;
    }();
    return siafi;
}

QString ufOfState(int state) {
    static const std::array<std::pair<int, const char*>, 27> ufs = {{
        {11, "RO"}, {12, "AC"}, {13, "AM"}, {14, "RR"}, {15, "PA"}, {16, "AP"}, {17, "TO"},
        {21, "MA"}, {22, "PI"}, {23, "CE"}, {24, "RN"}, {25, "PB"}, {26, "PE"}, {27, "AL"},
        {28, "SE"}, {29, "BA"}, {31, "MG"}, {32, "ES"}, {33, "RJ"}, {35, "SP"}, {41, "PR"},
        {42, "SC"}, {43, "RS"}, {50, "MS"}, {51, "MT"}, {52, "GO"}, {53, "DF"},
    }};
    for (const auto& [code, uf] : ufs) {
        if (code == state) {
            return QString::fromLatin1(uf);
        }
    }
    // An unknown state number gives a null QString, for which isEmpty() is true.
    return QString();
}

bool isSpecialCode(std::int32_t code) {
    return code == 25300 || code == 28800 || code == 33800 || code == 530020;
}

}  // namespace tablestest
