/*
 * Parses a signed 64-bit integer in one pass from left to right. Blanks, a sign and a radix prefix
 * move one shared index forward, then either the hexadecimal or the decimal loop reads the rest.
 * Both loops build the magnitude in an unsigned value, and the sign is applied only at the end.
 */
#include "tables/IntegerText.h"

#include <limits>

namespace quelvar::tables {
namespace {

[[noreturn]] void notAnInteger(QStringView text) {
    throw EConvertError(u'\'' + text.toString() + QStringLiteral("' is not a valid integer value"));
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

}  // namespace

std::int64_t textToInt64(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, blanks alone, a lone sign and a bare prefix all end here.
    if (i == n) {
        notAnInteger(text);
    }

    std::uint64_t value = 0;
    if (hex) {
        int significant = 0;
        for (; i < n; ++i) {
            const int digit = hexDigit(text[i].unicode());
            if (digit < 0) {
                notAnInteger(text);
            }
            // Leading zeros are not counted; 16 significant digits fill the 64 bits.
            if (value != 0 || digit != 0) {
                if (++significant > 16) {
                    notAnInteger(text);
                }
            }
            value = value << 4 | static_cast<std::uint64_t>(digit);
        }
        // The digits are the two's-complement pattern; a sign in front negates it.
        return static_cast<std::int64_t>(negative ? 0 - value : value);
    }

    // The negative limit is one larger, so -9223372036854775808 is accepted and the same digits
    // without the sign are not.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            notAnInteger(text);
        }
        const auto digit = static_cast<std::uint64_t>(c - u'0');
        // Tested before multiplying, so the next step cannot pass the limit: for a positive number
        // and digit 8 the bound is 922337203685477579, and 922337203685477580 is refused.
        if (value > (limit - digit) / 10) {
            notAnInteger(text);
        }
        value = value * 10 + digit;
    }
    return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
}

}  // namespace quelvar::tables
