/*
 * Implements the table lookups on parallel spans of texts and ordinals, plus the text comparison
 * that the typed templates in the header also use. Scans run to the end without stopping at a
 * match, because a later row has to override an earlier one.
 */
#include "dfe/enums/BuscaEnumerado.h"

namespace dfe_enum_detalhe {
bool TextoIgual(const QString &texto, const char *linha)
{
    // Layout codes are ASCII: compared here letter by letter, ignoring ASCII case. Any other
    // character goes to Qt's case folding, which maps some of them to ASCII letters.
    const auto minuscula = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const QChar *t = texto.constData();
    qsizetype i = 0;
    for (const char *p = linha; *p; ++p, ++i) {
        const auto l = static_cast<unsigned char>(*p);
        if (l >= 0x80 || (i < texto.size() && t[i].unicode() >= 0x80))
            return QString::compare(texto, QString::fromUtf8(linha), Qt::CaseInsensitive) == 0;
        // The length test comes first, so "1" against the row "10" fails before t[1] is read.
        if (i >= texto.size() || minuscula(t[i].unicode()) != minuscula(l))
            return false;
    }
    // Rejects a text that only starts with the row: "10" against "1" leaves i at 1 while the size
    // is 2.
    return i == texto.size();
}
} // namespace dfe_enum_detalhe

int BuscarEnumeradoPorTexto(bool &ok, const QString &texto, std::span<const char *const> textos,
                            std::span<const int> valores)
{
    ok = false;
    int resultado = valores.empty() ? 0 : valores.front();
    // Limits the scan to complete pairs when the spans differ in length.
    const std::size_t n = std::min(textos.size(), valores.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (dfe_enum_detalhe::TextoIgual(texto, textos[i])) {
            resultado = valores[i];
            ok = true;
        }
    }
    return resultado;
}

QString BuscarTextoDoEnumerado(int ordinal, std::span<const char *const> textos, std::span<const int> valores)
{
    const char *resultado = "";
    const std::size_t n = std::min(textos.size(), valores.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (valores[i] == ordinal)
            resultado = textos[i];
    }
    return QString::fromUtf8(resultado);
}

QString BuscarTextoPorIndice(int ordinal, std::span<const char *const> textos)
{
    // The sign test must precede the cast, which would turn -1 into a huge index.
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= textos.size())
        return QString();
    return QString::fromUtf8(textos[static_cast<std::size_t>(ordinal)]);
}
