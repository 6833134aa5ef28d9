/*
 * Checks the lookup from SIAFI text to IBGE code and its round trip with the opposite lookup.
 * There are three outcomes: a seven-digit code, the text "-1" for a number without a row, and an
 * EConvertError for a text that is not a 64-bit integer. The round trips run from both sides, once
 * from the table and once over the numbers 0 to 9999, which together show a one-to-one match.
 */
#include "AllMunicipios.h"

#include "tables/EConvertError.h"
#include "tables/Municipios.h"

#include <gtest/gtest.h>

#include <map>

using quelvar::tables::EConvertError;
using quelvar::tables::MunicipioIBGEToSiafi;
using quelvar::tables::MunicipioSiafiToIBGE;
using tablestest::allSiafi;

namespace {

struct ReverseCase {
    const char16_t* siafi;
    const char* ibge;
};

class SiafiToIbge : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(SiafiToIbge, GivesTheIbgeCode) {
    EXPECT_EQ(MunicipioSiafiToIBGE(QString::fromUtf16(GetParam().siafi)), QString::fromLatin1(GetParam().ibge));
}

// The text is read as a number, so padding does not matter, and $, x and 0x introduce hexadecimal:
// 0x21 is 2*16+1 = 33, the same municipality as "0033".
INSTANTIATE_TEST_SUITE_P(Rows, SiafiToIbge, ::testing::Values(
    ReverseCase{u"0033", "1100015"}, ReverseCase{u"33", "1100015"}, ReverseCase{u"   33", "1100015"},
    ReverseCase{u"+33", "1100015"}, ReverseCase{u"$21", "1100015"}, ReverseCase{u"x21", "1100015"},
    ReverseCase{u"X21", "1100015"}, ReverseCase{u"0x21", "1100015"}, ReverseCase{u"0X21", "1100015"},
    ReverseCase{u"0001", "1100106"}, ReverseCase{u"7107", "3550308"}, ReverseCase{u"9701", "5300108"},
    ReverseCase{u"9997", "5003157"}, ReverseCase{u"4123", "3106200"}, ReverseCase{u"6001", "3304557"},
    ReverseCase{u"31", "5204557"}, ReverseCase{u"89", "5103379"}, ReverseCase{u"0089", "5103379"},
    ReverseCase{u"2287", "2201919"}, ReverseCase{u"5705", "3205309"}, ReverseCase{u"7535", "4106902"},
    ReverseCase{u"8105", "4205407"}, ReverseCase{u"8801", "4314902"}, ReverseCase{u"9051", "5002704"},
    ReverseCase{u"9067", "5103403"}, ReverseCase{u"9373", "5208707"}));

// Codes that the IBGE to SIAFI direction writes read back as the same municipality.
INSTANTIATE_TEST_SUITE_P(WrittenCodes, SiafiToIbge, ::testing::Values(
    ReverseCase{u"3001", "2605459"}, ReverseCase{u"1188", "2200954"}, ReverseCase{u"1178", "5003900"},
    ReverseCase{u"1184", "5104526"}, ReverseCase{u"1186", "5104542"}, ReverseCase{u"1060", "5218052"},
    ReverseCase{u"9557", "5218102"}));

// These convert but have no row. The sign counts, so "-33" does not find 33, and the 64-bit
// extremes give "-1" rather than an error. 0319 and 1160 are gaps within the used range.
INSTANTIATE_TEST_SUITE_P(WithoutRow, SiafiToIbge, ::testing::Values(
    ReverseCase{u"0000", "-1"}, ReverseCase{u"0", "-1"}, ReverseCase{u"0319", "-1"},
    ReverseCase{u"9556", "-1"}, ReverseCase{u"9558", "-1"}, ReverseCase{u"7269", "-1"},
    ReverseCase{u"7271", "-1"}, ReverseCase{u"9998", "-1"}, ReverseCase{u"9999", "-1"},
    ReverseCase{u"10000", "-1"}, ReverseCase{u"-1", "-1"}, ReverseCase{u"-33", "-1"},
    ReverseCase{u"1160", "-1"}, ReverseCase{u"9223372036854775807", "-1"},
    ReverseCase{u"-9223372036854775808", "-1"}, ReverseCase{u"$FFFFFFFFFFFFFFFF", "-1"}));

class SiafiToIbgeError : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(SiafiToIbgeError, RaisesTheConversionError) {
    const QString text = QString::fromUtf16(GetParam());
    // Caught by hand instead of with EXPECT_THROW, because the message is compared as well.
    try {
        MunicipioSiafiToIBGE(text);
        FAIL() << "no error for '" << text.toStdString() << "'";
    } catch (const EConvertError& error) {
        // The text is quoted exactly as passed, blanks included.
        EXPECT_EQ(error.message(), u'\'' + text + QStringLiteral("' is not a valid integer value"));
        // what() must carry the message as UTF-8, which the Arabic-Indic digits and the â among
        // the cases put to the test.
        EXPECT_EQ(QString::fromUtf8(error.what()), error.message());
    }
}

// Leading blanks are accepted but a trailing one is not, nor is a leading tab. A prefix or sign
// needs digits after it, "3a" is not hexadecimal without a prefix, and 9223372036854775808 is one
// past the 64-bit maximum.
INSTANTIATE_TEST_SUITE_P(NotANumber, SiafiToIbgeError, ::testing::Values(
    u"33 ", u"", u"   ", u"-", u"+", u"$", u"0x", u"x", u"abc", u"3a", u"+ 33", u"\t33",
    u"9223372036854775808", u"\u0663\u0663", u"33\u00e2"));

TEST(SiafiToIbgeErrorMessage, QuotesTheEmptyText) {
    try {
        MunicipioSiafiToIBGE(QString());
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("'' is not a valid integer value"));
    }
}

// Every IBGE code with a SIAFI code comes back through both lookups.
TEST(SiafiRoundTrip, FromIbge) {
    // Without the count, a table that came out short or empty would let the loop pass.
    ASSERT_EQ(allSiafi().size(), 5565u);
    for (const auto& [code, siafi] : allSiafi()) {
        EXPECT_EQ(MunicipioSiafiToIBGE(siafi), QString::number(code)) << siafi.toStdString();
    }
}

// Every SIAFI code with an entry comes back as itself, written in four digits.
TEST(SiafiRoundTrip, FromSiafi) {
    int filled = 0;
    for (int siafi = 0; siafi <= 9999; ++siafi) {
        // Passed without padding, "33" and not "0033", while the test above passes the padded
        // form.
        const QString ibge = MunicipioSiafiToIBGE(QString::number(siafi));
        if (ibge == QStringLiteral("-1")) {
            continue;
        }
        ++filled;
        ASSERT_EQ(ibge.size(), 7) << siafi;
        EXPECT_NE(ibge.front(), u'0') << siafi;
        // Pads to four digits in base 10, so 33 is compared as "0033".
        EXPECT_EQ(MunicipioIBGEToSiafi(ibge.toInt()), QStringLiteral("%1").arg(siafi, 4, 10, QChar(u'0'))) << siafi;
    }
    // The same number as the rows of allSiafi(), so no SIAFI code leads to a municipality outside
    // that table.
    EXPECT_EQ(filled, 5565);
}

TEST(SiafiRoundTrip, PintoBandeiraHasNoSiafiCode) {
    EXPECT_TRUE(MunicipioIBGEToSiafi(4314548).isEmpty());
    // 9997 is the highest code with a row, so the scan covers each one in use.
    for (int siafi = 0; siafi <= 9997; ++siafi) {
        ASSERT_NE(MunicipioSiafiToIBGE(QString::number(siafi)), QStringLiteral("4314548"));
    }
}

// The rows from Minas Gerais (3104205) on: 3,278 of them, counted per state.
TEST(SiafiRoundTrip, UpperRowsPerState) {
    // Minas Gerais has 853 rows, of which 45 lie below 3104205 and are not counted; the later
    // states are complete.
    const std::map<int, int> expected = {
        {31, 808}, {32, 78}, {33, 92}, {35, 645}, {41, 399}, {42, 293},
        {43, 496}, {50, 79}, {51, 141}, {52, 246}, {53, 1},
    };
    std::map<int, int> counted;
    int total = 0;
    for (int siafi = 0; siafi <= 9997; ++siafi) {
        // A miss becomes the number -1, which the comparison below leaves out without a separate
        // test.
        const int ibge = MunicipioSiafiToIBGE(QString::number(siafi)).toInt();
        if (ibge >= 3104205) {
            ++counted[ibge / 100000];
            ++total;
        }
    }
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(total, 3278);
}

}  // namespace
