/*
 * Gives text forms of a few stored values and copies a payment list. VersaoStr and CombDescricao
 * only read their object, while Assign replaces the whole content of its target, change included.
 */
#include "nfe/model/TNFe.h"


QString TInfNFe::VersaoStr() const
{
    // Two decimals are forced, so a version of 4 gives versao="4.00". QString::number ignores the
    // locale, so the separator stays a point.
    return QStringLiteral("versao=\"%1\"").arg(QString::number(ObterVersao(), 'f', 2));
}

QString TveicProd::CombDescricao() const
{
    static const char *const descricoes[] = {"01 - ALCOOL",
                                             "02 - GASOLINA",
                                             "03 - DIESEL",
                                             "04 - GASOGENIO",
                                             "05 - GAS METANO",
                                             "06 - ELETRICO/FONTE INTERNA",
                                             "07 - ELETRICO/FONTE EXTERNA",
                                             "08 - GASOL/GAS NATURAL COMBUSTIVEL",
                                             "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
                                             "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
                                             "11 - VIDE/CAMPO/OBSERVACAO",
                                             "12 - ALCOOL/GAS NATURAL VEICULAR",
                                             "13 - GASOLINA/GAS NATURAL VEICULAR",
                                             "14 - DIESEL/GAS NATURAL VEICULAR",
                                             "15 - GAS NATURAL VEICULAR",
                                             "16 - ALCOOL/GASOLINA",
                                             "17 - GASOLINA/ALCOOL/GAS NATURAL",
                                             "18 - GASOLINA/ELETRICO"};
    bool ok = false;
    // Going through a number lets "1", "01" and " 01 " all choose the first entry. Code 16 takes
    // index 15. The range test must come before the lookup, since the table has only 18 entries.
    const int codigo = tpComb.trimmed().toInt(&ok);
    if (ok && codigo >= 1 && codigo <= 18)
        return QString::fromLatin1(descricoes[codigo - 1]);
    return tpComb;
}

void TpagCollection::Assign(const TpagCollection &origem)
{
    // Without this test, assigning a list to itself would clear the items before they were copied.
    if (&origem == this)
        return;
    vTroco = origem.vTroco;
    Clear();
    for (const TpagCollectionItem *item : origem)
        New()->Assign(*item);
}
