/*
 * Recognises, byte by byte, the plain forms of a namespace name, a multi-byte character and a
 * reference, and answers false for the rest. The two cursor readers work on a local copy of the
 * pointer and move the caller's p only on success, so after false it still stands at the start of
 * what was refused. Both read at p before they compare with end, or assume that byte is there, so
 * p must be below end.
 */
#include "platform/crypto/XmlScanText.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace quelvar::crypto::xmltext {

namespace {

// The percent sign, '?' and '#' are left out of the set, which is what refuses escapes, queries
// and a second '#' inside the fragment.
bool pathChar(char c) { return alnum(c) || std::string_view("-._~:/@!$()*+,;=").find(c) != std::string_view::npos; }

}  // namespace

bool plainAbsoluteUri(QByteArrayView uri)
{
    qsizetype i = 0;
    if (uri.isEmpty() || !alnum(uri[0]) || (uri[0] >= '0' && uri[0] <= '9'))
        return false;
    while (i < uri.size() && (alnum(uri[i]) || uri[i] == '+' || uri[i] == '-' || uri[i] == '.'))
        ++i;
    // Something must follow the colon: "urn:" stops at i = 3 with size 4 and is refused, "urn:a"
    // goes on. The same test covers a scheme that runs to the end, so uri[i] stays in range.
    if (i >= uri.size() - 1 || uri[i] != ':')
        return false;
    QByteArrayView rest = uri.sliced(i + 1);
    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        qsizetype host = 0;
        while (host < rest.size() && (alnum(rest[host]) || rest[host] == '.' || rest[host] == '-'))
            ++host;
        qsizetype port = host;
        if (port < rest.size() && rest[port] == ':') {
            ++port;
            while (port < rest.size() && rest[port] >= '0' && rest[port] <= '9')
                ++port;
            if (port == host + 1)
                return false;  // an empty port is refused
        }
        if (host == 0 || (port < rest.size() && rest[port] != '/'))
            return false;
        rest = rest.sliced(port);
    } else if (rest.startsWith('/') || rest.startsWith('#')) {
        return false;
    }
    const qsizetype hash = rest.indexOf('#');
    const QByteArrayView fragment = hash < 0 ? QByteArrayView() : rest.sliced(hash + 1);
    rest = hash < 0 ? rest : rest.first(hash);
    return std::all_of(rest.begin(), rest.end(), pathChar) && std::all_of(fragment.begin(), fragment.end(), pathChar);
}

bool readUtf8(const char*& p, const char* end)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    int n = 0;
    std::uint32_t c = 0;
    // 0xC0 and 0xC1 could only begin overlong forms and 0xF5 upwards would pass 0x10FFFF, so
    // neither counts as a lead byte.
    if (s[0] >= 0xC2 && s[0] <= 0xDF) {
        n = 2;
        c = s[0] & 0x1Fu;
    } else if (s[0] >= 0xE0 && s[0] <= 0xEF) {
        n = 3;
        c = s[0] & 0x0Fu;
    } else if (s[0] >= 0xF0 && s[0] <= 0xF4) {
        n = 4;
        c = s[0] & 0x07u;
    } else {
        return false;
    }
    if (end - p < n)
        return false;
    for (int i = 1; i < n; ++i) {
        if ((s[i] & 0xC0u) != 0x80u)
            return false;
        c = (c << 6) | (s[i] & 0x3Fu);
    }
    // Two-byte forms need no overlong test, since 0xC2 0x80 already gives 0x80. E0 80 80 decodes
    // to 0 and is refused here; ED A0 80 gives the surrogate 0xD800, which xmlCharacter refuses.
    if ((n == 3 && c < 0x800) || (n == 4 && c < 0x10000) || !xmlCharacter(c))
        return false;
    p += n;
    return true;
}

bool readReference(const char*& p, const char* end, std::uint32_t& c)
{
    const char* s = p + 1;
    if (s < end && *s == '#') {
        ++s;
        const bool hex = s < end && *s == 'x';
        s += hex ? 1 : 0;
        std::uint32_t value = 0;
        int digits = 0;
        for (; s < end && *s != ';'; ++s, ++digits) {
            int d = -1;
            if (*s >= '0' && *s <= '9')
                d = *s - '0';
            else if (hex && *s >= 'a' && *s <= 'f')
                d = *s - 'a' + 10;
            else if (hex && *s >= 'A' && *s <= 'F')
                d = *s - 'A' + 10;
            if (d < 0)
                return false;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            // Checked at each digit, so value cannot wrap around 32 bits however many digits
            // follow.
            if (value > 0x10FFFF)
                return false;
        }
        if (s >= end || digits == 0 || !xmlCharacter(value))
            return false;
        c = value;
        p = s + 1;
        return true;
    }
    // The semicolon is part of each entry, so "&ampx" does not pass for "&amp;".
    static constexpr std::pair<std::string_view, char> predefined[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto& [entity, value] : predefined) {
        if (end - s >= static_cast<qsizetype>(entity.size()) && std::string_view(s, entity.size()) == entity) {
            c = static_cast<unsigned char>(value);
            p = s + entity.size();
            return true;
        }
    }
    return false;
}

}  // namespace quelvar::crypto::xmltext
