#pragma once

#include <QString>

#include <span>

// Generic lookups between layout texts and enumeration ordinals. Every
// converter pair goes through them, so the rules hold everywhere: a text
// without a row yields the first value and ok=false, the last matching row
// wins in both directions, and a value without a row has the empty text.
int BuscarEnumeradoPorTexto(bool &ok, const QString &texto, std::span<const char *const> textos,
                            std::span<const int> valores);
QString BuscarTextoDoEnumerado(int ordinal, std::span<const char *const> textos, std::span<const int> valores);
// Only for tables with exactly one entry per value, in declaration order.
QString BuscarTextoPorIndice(int ordinal, std::span<const char *const> textos);

// One row of a typed table.
template <typename E>
struct LinhaEnum {
    const char *texto;
    E valor;
};

namespace dfe_enum_detalhe {
bool TextoIgual(const QString &texto, const char *linha);
}

template <typename E, std::size_t N>
E BuscarEnumerado(bool &ok, const QString &texto, const LinhaEnum<E> (&tabela)[N])
{
    static_assert(N > 0);
    ok = false;
    E resultado = tabela[0].valor;
    for (const LinhaEnum<E> &linha : tabela) {
        if (dfe_enum_detalhe::TextoIgual(texto, linha.texto)) {
            resultado = linha.valor;
            ok = true;
        }
    }
    return resultado;
}

template <typename E, std::size_t N>
QString BuscarTexto(E valor, const LinhaEnum<E> (&tabela)[N])
{
    const char *resultado = "";
    for (const LinhaEnum<E> &linha : tabela) {
        if (linha.valor == valor)
            resultado = linha.texto;
    }
    return QString::fromUtf8(resultado);
}

// Defines the converter pair NomeParaTexto / TextoParaNome over one table.
#define DFE_PAR_CONVERSOR(Nome, Tipo, Tabela)                                                                  \
    QString Nome##ParaTexto(Tipo valor) { return BuscarTexto(valor, Tabela); }                                 \
    Tipo TextoPara##Nome(bool &ok, const QString &texto) { return BuscarEnumerado(ok, texto, Tabela); }
