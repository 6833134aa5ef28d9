#include "dfe/enums/BuscaEnumerado.h"

namespace dfe_enum_detalhe {
bool TextoIgual(const QString &texto, const char *linha)
{
    // Layout codes are ASCII: compare without building a string per row.
    for (const char *p = linha; *p; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return QString::compare(texto, QString::fromUtf8(linha), Qt::CaseInsensitive) == 0;
    }
    return QString::compare(texto, QLatin1String(linha), Qt::CaseInsensitive) == 0;
}
} // namespace dfe_enum_detalhe

int BuscarEnumeradoPorTexto(bool &ok, const QString &texto, std::span<const char *const> textos,
                            std::span<const int> valores)
{
    ok = false;
    int resultado = valores.empty() ? 0 : valores.front();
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
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= textos.size())
        return QString();
    return QString::fromUtf8(textos[static_cast<std::size_t>(ordinal)]);
}
