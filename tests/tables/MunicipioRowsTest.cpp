/*
 * Checks the whole name table rather than samples: how many rows each state has, how the texts are
 * spelled, which texts repeat and how the codes are built. Most tests walk allNames() and set the
 * four special codes apart with isSpecialCode, because those follow neither the spelling rule nor
 * the seven-digit form. The expected counts are fixed numbers, so adding or removing a row means
 * changing them here and in the SIAFI tests that count the same municipalities.
 */
#include "AllMunicipios.h"

#include "tables/Municipios.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

using quelvar::tables::MunicipioIBGEToNome;
using tablestest::allNames;
using tablestest::isSpecialCode;
using tablestest::ufOfState;

namespace {

// The first two digits of a seven-digit code: 3550308 gives 35. A special code gives no state this
// way (530020 gives 5, 25300 gives 0), so it must be filtered out first.
int stateOf(std::int32_t code) { return code / 100000; }

TEST(MunicipioRows, CountPerState) {
    const std::map<int, int> expected = {
        {11, 52}, {12, 22}, {13, 62}, {14, 15}, {15, 143}, {16, 16}, {17, 139}, {21, 217}, {22, 223},
        {23, 184}, {24, 167}, {25, 223}, {26, 185}, {27, 102}, {28, 75}, {29, 417}, {31, 853},
        {32, 78}, {33, 92}, {35, 645}, {41, 399}, {42, 293}, {43, 497}, {50, 79}, {51, 141},
        {52, 246}, {53, 1},
    };
    std::map<int, int> counted;
    int special = 0;
    for (const auto& [code, text] : allNames()) {
        if (isSpecialCode(code)) {
            ++special;
        } else {
            ++counted[stateOf(code)];
        }
    }
    // Comparing whole maps also catches a state that is missing or one that should not exist.
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(special, 4);
    // 5,566 municipalities in the states above plus the 4 special codes.
    EXPECT_EQ(allNames().size(), 5570u);
}

TEST(MunicipioRows, SpecialCodesStandAsWritten) {
    EXPECT_EQ(MunicipioIBGEToNome(25300), QString::fromUtf8("Goiânia/GO"));
    EXPECT_EQ(MunicipioIBGEToNome(28800), QStringLiteral("Trindade/GO"));
    EXPECT_EQ(MunicipioIBGEToNome(33800), QString::fromUtf8("Aparecida de Goiânia/GO"));
    // Counts UTF-16 units: 20 for the name and 3 for "/GO". The â must be one unit; its two UTF-8
    // bytes taken as separate characters would make 24.
    EXPECT_EQ(MunicipioIBGEToNome(33800).size(), 23);
    EXPECT_EQ(MunicipioIBGEToNome(530020), QStringLiteral("Brazlandia/DF"));
}

TEST(MunicipioRows, NamedRows) {
    const std::map<std::int32_t, QString> rows = {
        {1100015, "Alta Floresta D Oeste/RO"}, {2408409, "Olho-D Agua Do Borges/RN"},
        {4312658, "Nao-Me-Toque/RS"}, {2600054, "Abreu E Lima/PE"}, {3162500, "Sao Joao Del Rei/MG"},
        {2207900, "Pedro Ii/PI"}, {5208707, "Goiania/GO"}, {3557303, "Estiva Gerbi/SP"},
        {4323804, "Xangri-La/RS"}, {5300108, "Brasilia/DF"}, {4314548, "Pinto Bandeira/RS"},
        {2933604, "Xique-Xique/BA"}, {5201405, "Aparecida De Goiania/GO"}, {5221403, "Trindade/GO"},
        {5105507, "Vila Bela Da Santissima Trindade/MT"}, {2910057, "Dias D Avila/BA"},
        {3549300, "Sao Joao Do Pau D Alho/SP"}, {2404309, "Governador Dix-Sept Rosado/RN"},
        {2208205, "Pio Ix/PI"}, {2108702, "Pio Xii/MA"}, {3550308, "Sao Paulo/SP"},
        {1101807, "Vale Do Paraiso/RO"}, {5222302, "Vila Propicio/GO"},
        {2201919, "Bom Principio Do Piaui/PI"}, {2201988, "Brejo Do Piaui/PI"},
        {2202251, "Canavieira/PI"}, {2611533, "Quixaba/PE"}, {3117836, "Conego Marinho/MG"},
        {3152131, "Ponto Chique/MG"}, {4305871, "Coronel Barros/RS"}, {5203939, "Buriti De Goias/GO"},
        {5203962, "Buritinopolis/GO"}, {2305407, "Ico/CE"}, {3523909, "Itu/SP"},
    };
    for (const auto& [code, text] : rows) {
        EXPECT_EQ(MunicipioIBGEToNome(code), text) << code;
    }
}

// Letters, blanks and hyphens; every word capitalised; then "/" and the UF of the code's state.
TEST(MunicipioRows, SpellingRuleHoldsForEveryRegularRow) {
    // A word may be a single capital, as the D in "Alta Floresta D Oeste", and hyphens separate
    // words as blanks do. Accents, apostrophes and lower-case words such as "de" do not match. The
    // group captures the UF for the comparison with the code's state.
    const QRegularExpression form(QStringLiteral("^[A-Z][a-z]*(?:[ -][A-Z][a-z]*)*/([A-Z]{2})$"));
    for (const auto& [code, text] : allNames()) {
        if (isSpecialCode(code)) {
            continue;
        }
        const QRegularExpressionMatch match = form.match(text);
        ASSERT_TRUE(match.hasMatch()) << code << ' ' << text.toStdString();
        EXPECT_EQ(match.captured(1), ufOfState(stateOf(code))) << code;
        EXPECT_GE(text.size(), 6) << code;
        EXPECT_LE(text.size(), 35) << code;
    }
}

// Callers cut the name either before the first "/" or by dropping the last three characters.
TEST(MunicipioRows, BothCutsGiveTheSameName) {
    for (const auto& [code, text] : allNames()) {
        EXPECT_EQ(text.count(u'/'), 1) << code;
        // "Sao Paulo/SP" gives "Sao Paulo" both ways. This holds for the special codes too, which
        // are not skipped here.
        EXPECT_EQ(text.left(text.indexOf(u'/')), text.chopped(3)) << code;
        EXPECT_EQ(text, text.trimmed()) << code;
    }
}

TEST(MunicipioRows, TextsAreUniqueButTrindade) {
    std::map<QString, int> uses;
    for (const auto& [code, text] : allNames()) {
        ++uses[text];
    }
    for (const auto& [text, count] : uses) {
        // "Trindade/GO" belongs to the special code 28800 and to 5221403. The special Goiânia and
        // Aparecida de Goiânia texts do not collide with their regular rows, because they keep
        // their accents.
        EXPECT_EQ(count, text == QStringLiteral("Trindade/GO") ? 2 : 1) << text.toStdString();
    }
}

TEST(MunicipioRows, ShortestAndLongestTexts) {
    int shortest = 0;
    int longest = 0;
    for (const auto& [code, text] : allNames()) {
        // Six characters are a three-letter name and its "/UF", as in "Ico/CE"; the one text of 35
        // is "Vila Bela Da Santissima Trindade/MT".
        shortest += text.size() == 6 ? 1 : 0;
        longest += text.size() == 35 ? 1 : 0;
    }
    EXPECT_EQ(shortest, 13);
    EXPECT_EQ(longest, 1);
}

// Weighs the first six digits 1, 2, 1, 2, 1, 2, adds the digits of each product and takes what is
// missing to the next multiple of ten. For 3550308 the products 3, 10, 5, 0, 3, 0 add up to
// 3+1+5+0+3+0 = 12, so the digit is 8.
int checkDigit(std::int32_t code) {
    int sum = 0;
    int weight = 1;
    for (int divisor = 1000000; divisor >= 10; divisor /= 10) {
        const int product = (code / divisor % 10) * weight;
        sum += product / 10 + product % 10;
        weight = 3 - weight;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

TEST(MunicipioRows, KeysAreSevenDigitCodesOfTheirState) {
    // Valid rows whose last digit does not follow the rule. 2201919 computes to 1 but ends in 9,
    // so the check digit must not be used to refuse a code.
    const std::set<std::int32_t> offRule = {2201919, 2201988, 2202251, 2611533, 3117836,
                                            3152131, 4305871, 5203939, 5203962};
    std::set<std::int32_t> failing;
    std::set<std::int32_t> firstSix;
    for (const auto& [code, text] : allNames()) {
        if (isSpecialCode(code)) {
            continue;
        }
        ASSERT_GE(code, 1000000);
        ASSERT_LE(code, 9999999);
        EXPECT_NE(code / 10 % 10000, 0) << code;
        // No two codes differ in the last digit alone, so the first six already identify a
        // municipality.
        EXPECT_TRUE(firstSix.insert(code / 10).second) << code;
        if (checkDigit(code) != code % 10) {
            failing.insert(code);
        }
    }
    EXPECT_EQ(failing, offRule);
    EXPECT_EQ(firstSix.size(), 5566u);
}

}  // namespace
