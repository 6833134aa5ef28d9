/*
 * Checks the lookup from IBGE code to "Name/UF" text at the edges of its ranges, then the returned
 * QString as a value, and last the opposite lookup from name and UF to code. A code without a row
 * gives the empty text and a name without a match gives 0, so neither direction reports a miss by
 * an exception.
 */
#include "tables/Municipios.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using quelvar::tables::MunicipioIBGEToNome;

namespace {

struct NameCase {
    std::int32_t code;
    const char16_t* text;
};

class NameLookup : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameLookup, GivesTheTextOfTheCode) {
    // QString compares a null and an empty text as equal, so the u"" cases accept either.
    EXPECT_EQ(MunicipioIBGEToNome(GetParam().code), QString::fromUtf16(GetParam().text));
}

// Ends of ranges, gaps between them, the fallback lookup and values no range takes.
INSTANTIATE_TEST_SUITE_P(Ranges, NameLookup, ::testing::Values(
    NameCase{0, u""},
    NameCase{1100014, u""},
    NameCase{1100015, u"Alta Floresta D Oeste/RO"},
    NameCase{1101807, u"Vale Do Paraiso/RO"},
    NameCase{1101808, u""},
    NameCase{1100016, u""},
    NameCase{5222302, u"Vila Propicio/GO"},
    NameCase{5222303, u""},
    NameCase{5300108, u"Brasilia/DF"},
    NameCase{5300107, u""},
    NameCase{5300109, u""},
    NameCase{3200103, u""},
    NameCase{3400000, u""},
    NameCase{530020, u"Brazlandia/DF"},
    NameCase{-1, u""},
    NameCase{std::numeric_limits<std::int32_t>::min(), u""},
    NameCase{std::numeric_limits<std::int32_t>::max(), u""}));

// 3200103 lies inside the Espirito Santo range, one past its first row, yet has no row of its own;
// the assignment must leave nothing of the earlier text behind.
TEST(NameLookupResult, ReplacesWhatTheVariableHeld) {
    QString text = MunicipioIBGEToNome(3550308);
    EXPECT_EQ(text, QStringLiteral("Sao Paulo/SP"));
    text = MunicipioIBGEToNome(3200103);
    EXPECT_TRUE(text.isEmpty());
}

TEST(NameLookupResult, IsAnIndependentText) {
    QString text = MunicipioIBGEToNome(2933604);
    text.append(QStringLiteral("!"));
    // Writing through the index changes the caller's copy in place. If the lookup handed out
    // storage it still used, the next call would return the altered "Yique-Xique/BA!".
    text[0] = u'Y';
    EXPECT_EQ(text, QStringLiteral("Yique-Xique/BA!"));
    EXPECT_EQ(MunicipioIBGEToNome(2933604), QStringLiteral("Xique-Xique/BA"));
    EXPECT_EQ(MunicipioIBGEToNome(2933604), MunicipioIBGEToNome(2933604));
}

struct RangeCase {
    std::int32_t low;
    std::int32_t high;
    const char* uf;
};

// Each state's range runs from its lowest to its highest row; just outside it no row answers.
TEST(NameLookupRanges, BoundsAreTheStatesFirstAndLastRows) {
    // The Federal District is left out because it has a single row, 5300108, whose two neighbours
    // are among the cases above.
    const RangeCase ranges[] = {
        {1100015, 1101807, "RO"}, {1200013, 1200807, "AC"}, {1300029, 1304401, "AM"},
        {1400027, 1400704, "RR"}, {1500107, 1508407, "PA"}, {1600055, 1600808, "AP"},
        {1700251, 1722107, "TO"}, {2100055, 2114007, "MA"}, {2200053, 2211704, "PI"},
        {2300101, 2314102, "CE"}, {2400109, 2415008, "RN"}, {2500106, 2517407, "PB"},
        {2600054, 2616506, "PE"}, {2700102, 2709400, "AL"}, {2800100, 2807600, "SE"},
        {2900108, 2933604, "BA"}, {3100104, 3172202, "MG"}, {3200102, 3205309, "ES"},
        {3300100, 3306305, "RJ"}, {3500105, 3557303, "SP"}, {4100103, 4128807, "PR"},
        {4200051, 4219853, "SC"}, {4300034, 4323804, "RS"}, {5000203, 5008404, "MS"},
        {5100102, 5108956, "MT"}, {5200050, 5222302, "GO"},
    };
    for (const RangeCase& range : ranges) {
        const QString suffix = u'/' + QString::fromLatin1(range.uf);
        EXPECT_TRUE(MunicipioIBGEToNome(range.low).endsWith(suffix)) << range.low;
        EXPECT_TRUE(MunicipioIBGEToNome(range.high).endsWith(suffix)) << range.high;
        // For Rondonia this asks for 1100014 and 1101808. A bound set one too wide would show
        // here, while the two checks before it catch a bound set too narrow.
        EXPECT_TRUE(MunicipioIBGEToNome(range.low - 1).isEmpty()) << range.low - 1;
        EXPECT_TRUE(MunicipioIBGEToNome(range.high + 1).isEmpty()) << range.high + 1;
    }
}

}  // namespace

// The name look-up ignores accents, case, apostrophes and hyphens, prefers a name equal to the query
// and stays within the state.
TEST(NomeParaCodigo, AchaPeloNomeDoEstado) {
    using quelvar::tables::MunicipioNomeToIBGE;
    // 0 stands for "not found": São Paulo exists but not in RJ, and Goiânia without a UF is not
    // searched for across the states. Goiânia and Aparecida de Goiania must give the seven-digit
    // codes, although the special codes 25300 and 33800 carry the same names in the code-to-name
    // lookup.
    const struct {
        const char16_t* nome;
        const char* uf;
        std::int32_t codigo;
    } casos[] = {
        {u"Goiânia", "GO", 5208707},
        {u"GOIANIA", "go", 5208707},
        {u"  goiânia ", "GO", 5208707},
        {u"Aparecida de Goiania", "GO", 5201405},
        {u"São Paulo", "SP", 3550308},
        {u"Sao Paulo", "SP", 3550308},
        {u"Alta Floresta D'Oeste", "RO", 1100015},
        {u"Brasília", "DF", 5300108},
        {u"São Paulo", "RJ", 0},
        {u"", "SP", 0},
        {u"Cidade Que Nao Existe", "SP", 0},
        {u"Goiânia", "", 0},
    };
    for (const auto& c : casos) {
        // The name and UF are added to a failure message, since the cases have no index or name of
        // their own.
        EXPECT_EQ(MunicipioNomeToIBGE(QString::fromUtf16(c.nome), QString::fromLatin1(c.uf)), c.codigo)
            << QString::fromUtf16(c.nome).toStdString() << "/" << c.uf;
    }
}
