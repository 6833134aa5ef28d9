#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>

// The character level of the one-pass reader: names, characters, references and namespace names,
// each in the plain form it takes; anything else is left to the parser.
namespace quelvar::crypto::xmltext {

// Names in ASCII only: 1 may start a name, 2 may follow.
inline constexpr std::array<unsigned char, 256> nameClass = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        t[static_cast<size_t>(c)] = start ? 3 : (c >= '0' && c <= '9') || c == '-' || c == '.' ? 2 : 0;
    }
    return t;
}();

inline bool nameStart(char c) { return (nameClass[static_cast<unsigned char>(c)] & 1) != 0; }
inline bool nameChar(char c) { return nameClass[static_cast<unsigned char>(c)] != 0; }
inline bool space(char c) { return c == ' ' || c == '\t' || c == '\n'; }
inline bool alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline bool xmlCharacter(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// `scheme:path[#fragment]` or `scheme://host[:port][/path][#fragment]`, without escapes or queries:
// absolute, as the canonicaliser wants (it refuses relative names and those its URI parser refuses).
bool plainAbsoluteUri(QByteArrayView uri);

// One UTF-8 sequence at p (its lead byte 0x80 or above), checked as an XML character; p moves past it.
bool readUtf8(const char*& p, const char* end);

// A character or predefined entity reference at p ('&'), decoded; p moves past it.
bool readReference(const char*& p, const char* end, std::uint32_t& c);

template <typename Out>
void appendUtf8(Out& out, std::uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace quelvar::crypto::xmltext
