/*
 * Two parameterised suites around textToInt64: one compares the 64-bit result of texts that
 * convert, the other requires EConvertError for texts that must not.
 */
#include "tables/IntegerText.h"

#include <gtest/gtest.h>

#include <limits>

using quelvar::tables::EConvertError;
using quelvar::tables::textToInt64;

namespace {

struct IntegerCase {
    const char16_t* text;
    std::int64_t value;
};

class IntegerText : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerText, Converts) {
    EXPECT_EQ(textToInt64(QStringView(GetParam().text)), GetParam().value);
}

// Hexadecimal digits fill the 64 bits as a pattern, so sixteen F read as -1 and $8000000000000000
// as the minimum, which stays the minimum when negated. Leading zeros do not count towards the
// sixteen digits.
INSTANTIATE_TEST_SUITE_P(Accepted, IntegerText, ::testing::Values(
    IntegerCase{u"0", 0}, IntegerCase{u"0033", 33}, IntegerCase{u"  -0033", -33}, IntegerCase{u"+7", 7},
    IntegerCase{u"$ff", 255}, IntegerCase{u"-$FF", -255}, IntegerCase{u"0xAbC", 0xabc},
    IntegerCase{u"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
    IntegerCase{u"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    IntegerCase{u"$FFFFFFFFFFFFFFFF", -1}, IntegerCase{u"$8000000000000000", std::numeric_limits<std::int64_t>::min()},
    IntegerCase{u"-$8000000000000000", std::numeric_limits<std::int64_t>::min()},
    IntegerCase{u"$00000000000000000021", 33}, IntegerCase{u"-0", 0}));

class IntegerTextError : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(IntegerTextError, IsRejected) {
    EXPECT_THROW(textToInt64(QStringView(GetParam())), EConvertError);
}

// $10000000000000000 needs a 65th bit and -9223372036854775809 lies one below the minimum. Other
// texts break the form: a second sign, a sign after the prefix, a blank after the sign, or no
// digit.
INSTANTIATE_TEST_SUITE_P(Rejected, IntegerTextError, ::testing::Values(
    u"$10000000000000000", u"-9223372036854775809", u"99999999999999999999", u"--1", u"+-1",
    u"$-1", u"0x$1", u"00x1", u"1x", u"1 2", u" ", u"$g", u"- 1"));

}  // namespace
