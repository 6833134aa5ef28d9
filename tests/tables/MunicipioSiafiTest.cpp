/*
 * Checks the lookup from IBGE code to SIAFI code, first on chosen codes and then over the tables
 * from allNames() and allSiafi(). Found codes are four-digit texts with leading zeros, and the
 * table-wide tests prove them unique and compare their number and extremes per state. What comes
 * back without a row depends on the size of the code, so an empty result is not the only sign of a
 * miss.
 */
#include "AllMunicipios.h"

#include "tables/Municipios.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>

using quelvar::tables::MunicipioIBGEToSiafi;
using tablestest::allNames;
using tablestest::allSiafi;
using tablestest::isSpecialCode;

namespace {

struct SiafiCase {
    std::int32_t code;
    const char* siafi;
};

class IbgeToSiafi : public ::testing::TestWithParam<SiafiCase> {};

TEST_P(IbgeToSiafi, GivesTheText) {
    EXPECT_EQ(MunicipioIBGEToSiafi(GetParam().code), QString::fromLatin1(GetParam().siafi));
}

// Includes the lowest and highest codes, 0001 and 9997, and, in the last nine cases, the
// municipalities whose IBGE check digit does not follow the rule.
INSTANTIATE_TEST_SUITE_P(Rows, IbgeToSiafi, ::testing::Values(
    SiafiCase{1100015, "0033"}, SiafiCase{1100106, "0001"}, SiafiCase{5003157, "9997"},
    SiafiCase{5300108, "9701"}, SiafiCase{5103379, "0089"}, SiafiCase{5204557, "0031"},
    SiafiCase{3550308, "7107"}, SiafiCase{2605459, "3001"}, SiafiCase{2200954, "1188"},
    SiafiCase{5003900, "1178"}, SiafiCase{5104526, "1184"}, SiafiCase{5104542, "1186"},
    SiafiCase{5218052, "1060"}, SiafiCase{5218102, "9557"},
    SiafiCase{2201919, "2287"}, SiafiCase{2201988, "0284"}, SiafiCase{2202251, "2247"},
    SiafiCase{2611533, "2637"}, SiafiCase{3117836, "0590"}, SiafiCase{3152131, "0692"},
    SiafiCase{4305871, "6055"}, SiafiCase{5203939, "0063"}, SiafiCase{5203962, "0061"}));

// Codes without a SIAFI code: the empty text, or the code itself when it is at most 9999.
INSTANTIATE_TEST_SUITE_P(WithoutRow, IbgeToSiafi, ::testing::Values(
    SiafiCase{25300, ""}, SiafiCase{28800, ""}, SiafiCase{33800, ""}, SiafiCase{530020, ""},
    SiafiCase{4314548, ""}, SiafiCase{0, "0"}, SiafiCase{33, "33"}, SiafiCase{9999, "9999"},
    SiafiCase{10000, ""}, SiafiCase{-1, "-1"},
    SiafiCase{std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    SiafiCase{1101808, ""}, SiafiCase{1100016, ""}, SiafiCase{5300107, ""},
    SiafiCase{std::numeric_limits<std::int32_t>::max(), ""}));

// Finds the regular municipalities absent from the SIAFI table; Pinto Bandeira, 4314548, must be
// the single one, which leaves 5,565 of 5,566.
TEST(IbgeToSiafiRows, EveryMunicipalityButOneHasAFourDigitCode) {
    std::set<std::int32_t> without;
    for (const auto& [code, name] : allNames()) {
        if (!isSpecialCode(code) && allSiafi().count(code) == 0) {
            without.insert(code);
        }
    }
    EXPECT_EQ(without, std::set<std::int32_t>{4314548});
    EXPECT_EQ(allSiafi().size(), 5565u);

    std::set<QString> values;
    int belowThousand = 0;
    int thousands = 0;
    for (const auto& [code, siafi] : allSiafi()) {
        // Stops the test at a wrong length, because the counts by first character below rely on
        // four digits: a leading 0 then means below 1000, and a leading 1 means 1000 to 1999.
        ASSERT_EQ(siafi.size(), 4) << code;
        EXPECT_TRUE(values.insert(siafi).second) << "given twice: " << siafi.toStdString();
        belowThousand += siafi.startsWith(u'0') ? 1 : 0;
        thousands += siafi.startsWith(u'1') ? 1 : 0;
        bool ok = false;
        const int value = siafi.toInt(&ok);
        EXPECT_TRUE(ok && value >= 1 && value <= 9997) << code;
    }
    // Of the 999 values from 0001 to 0999 one is unused, and the check on 0319 further down names
    // it.
    EXPECT_EQ(belowThousand, 998);
    EXPECT_EQ(thousands, 592);
    EXPECT_EQ(values.count(QStringLiteral("0319")), 0u);
}

// The row count of one state with its smallest and largest SIAFI code, kept as text so that the
// leading zeros are compared too.
struct StateSiafi {
    int rows;
    const char* lowest;
    const char* highest;
};

// The counts equal the municipalities per state except in Rio Grande do Sul (43), which has 496
// here against 497 names because Pinto Bandeira is missing.
TEST(IbgeToSiafiRows, MakeUpByState) {
    const std::map<int, StateSiafi> expected = {
        {11, {52, "0001", "0981"}}, {12, {22, "0105", "0661"}}, {13, {62, "0201", "9851"}},
        {14, {15, "0026", "0315"}}, {15, {143, "0040", "0641"}}, {16, {16, "0070", "0673"}},
        {17, {139, "0072", "9733"}}, {21, {217, "0104", "1287"}}, {22, {223, "0266", "9767"}},
        {23, {184, "0983", "9917"}}, {24, {167, "0412", "3003"}}, {25, {223, "0440", "2243"}},
        {26, {185, "0544", "3001"}}, {27, {102, "0560", "2891"}}, {28, {75, "2647", "3251"}},
        {29, {417, "1110", "9859"}}, {31, {853, "0564", "5731"}}, {32, {78, "0758", "6011"}},
        {33, {92, "0770", "6009"}}, {35, {645, "0790", "7273"}}, {41, {399, "0830", "9983"}},
        {42, {293, "0886", "9991"}}, {43, {496, "0952", "9829"}}, {50, {79, "0141", "9997"}},
        {51, {141, "0089", "9937"}}, {52, {246, "0031", "9995"}}, {53, {1, "9701", "9701"}},
    };
    // The sets sort as text, which is also numeric order because the codes have four digits each;
    // so the first and last elements are the state's extremes. A code repeated within a state
    // would collapse into one element and lower its count.
    std::map<int, std::set<QString>> byState;
    for (const auto& [code, siafi] : allSiafi()) {
        byState[code / 100000].insert(siafi);
    }
    // The lookup below uses operator[], which would quietly add an empty set for an absent state,
    // so the number of states is compared before it.
    ASSERT_EQ(byState.size(), expected.size());
    for (const auto& [state, want] : expected) {
        const std::set<QString>& got = byState[state];
        EXPECT_EQ(static_cast<int>(got.size()), want.rows) << state;
        EXPECT_EQ(*got.begin(), QString::fromLatin1(want.lowest)) << state;
        EXPECT_EQ(*got.rbegin(), QString::fromLatin1(want.highest)) << state;
    }
}

}  // namespace
