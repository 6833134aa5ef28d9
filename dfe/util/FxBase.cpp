/*
 * Holds the non-template half of the containers: the two raisers that the TFxObjectList template
 * calls, the lookup and update of header lines, and checked access to byte strings. A failed
 * header search travels as -1 and ends as an empty text, while a bad list index raises.
 */
#include "dfe/util/FxBase.h"

#include "dfe/util/FxTexto.h"

void FxLevantarErroIndice(qsizetype indice, qsizetype contagem)
{
    throw EFxErroIndice(QStringLiteral("Índice da lista fora dos limites (%1), %2 itens").arg(indice).arg(contagem));
}

void FxLevantarErroNaoOrdenada()
{
    throw EFxException(QStringLiteral("Lista de Objetos não foi ordenada por chamada ao método \"Sort\""));
}

qsizetype THttpHeader::GetHeaderIndex(const QString &AHeader) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (at(i).startsWith(AHeader))
            return i;
    return -1;
}

QString THttpHeader::GetHeaderValue(const QString &AHeader) const { return GetHeaderValue(GetHeaderIndex(AHeader)); }

QString THttpHeader::GetHeaderValue(qsizetype AIndex) const
{
    if (AIndex < 0 || AIndex >= size())
        return QString();
    const QString &linha = at(AIndex);
    // Only the first colon separates, so "Host: local:80" keeps the second one in its value.
    const qsizetype p = linha.indexOf(QLatin1Char(':'));
    if (p < 0)
        return QString();
    return Aparar(linha.mid(p + 1));
}

qsizetype THttpHeader::AddHeader(const QString &AHeader, const QString &AValue)
{
    const QString linha = AHeader + QStringLiteral(": ") + AValue;
    const qsizetype i = GetHeaderIndex(AHeader);
    if (i >= 0) {
        (*this)[i] = linha;
        return i;
    }
    append(linha);
    return size() - 1;
}

const QByteArray &TAnsiStringList::Items(qsizetype indice) const
{
    if (indice < 0 || indice >= FList.size())
        FxLevantarErroIndice(indice, FList.size());
    return FList.at(indice);
}

QByteArray TAnsiStringList::Text() const
{
    // Entries are joined with nothing between them: "a" and "b" give "ab".
    QByteArray r;
    for (const QByteArray &s : FList)
        r.append(s);
    return r;
}
