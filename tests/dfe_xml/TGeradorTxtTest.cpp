/*
 * Checks the bar-separated text that TGerador fills from the same wGrupo and wCampo calls that
 * write the XML, each call's ID choosing the layout record and gtAjustarRegistros completing the
 * result.
 */
#include "dfe/xml/TGerador.h"

#include <gtest/gtest.h>

namespace {

TEST(TGeradorTxt, FillsRecordsFromTheSameCalls)
{
    TGerador g;
    g.LayoutArquivoTXT = QStringList{
        QStringLiteral("<A01>   A|VERSAO¨|^ID^|"),
        QStringLiteral("<B01>   B|CUF¨|NATOP¨|"),
        QStringLiteral("<C02A>  C02A|CPF¨|"),
        QStringLiteral("<E01>   E|XNOME¨|"),
    };
    g.wGrupo("infNFe versao=\"4.00\"", "A01");
    g.wGrupo("ide", "B01");
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
    // A blank optional field still keeps its slot, hence the two bars after 35.
    g.wCampo(tcStr, "B04", "natOp", 1, 60, 0, QString());
    g.wGrupo("/ide");
    g.wGrupo("dest", "C02a");
    g.wCampo(tcStr, "C02a", "CPF", 0, 11, 1, "11144477735");
    g.wGrupo("/dest");
    // Supplies the ID slot. No group opened E01, so that layout line leaves no record.
    g.gtAjustarRegistros("NFe35000000000000000000000000000000000000000000");
    EXPECT_EQ(g.ArquivoFormatoTXT, QStringLiteral("A|4.00|NFe35000000000000000000000000000000000000000000|\r\n"
                                                  "B|35||\r\n"
                                                  "C02a|11144477735|"));
    EXPECT_EQ(g.IDNivel, "");
}

TEST(TGeradorTxt, NoLayoutNoText)
{
    TGerador g;
    g.wGrupo("ide", "B01");
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
    g.gtAjustarRegistros("x");
    EXPECT_TRUE(g.ArquivoFormatoTXT.isEmpty());
}

}  // namespace
