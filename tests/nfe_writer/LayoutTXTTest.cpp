/*
 * Checks the text form of the note in two ways: the layout tables returned for each version, and
 * the text a writer produces next to the XML. Layouts are compared by line count and by whole
 * sample lines, the written text by records of a base note.
 */
#include "ApoioNFe.h"

#include "dfe/validators/FusoHorario.h"
#include "nfe/writer/LayoutTXTNFe.h"
#include "nfe/writer/NFeW.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace apoio;

namespace {
// Empty parts are skipped, so a closing line break adds no line and an empty layout counts as
// zero.
QStringList linhas(const QString &versao)
{
    return ObterLayoutTXTNFe(versao).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
} // namespace

TEST(LayoutTXT, LinhasPorVersao)
{
    struct Caso {
        const char *versao;
        // Versions are matched as exact text: "4.0" is not "4.00" and gives no layout.
        int linhas;
    } casos[] = {{"4.00", 130}, {"3.10", 118}, {"2.00", 105}, {"1.10", 87}, {"4.0", 0}, {"", 0}};
    for (const Caso &k : casos)
        EXPECT_EQ(linhas(QString::fromLatin1(k.versao)).size(), k.linhas) << k.versao;
    const QStringList v4 = linhas(QStringLiteral("4.00"));
    EXPECT_TRUE(v4.first().startsWith(QStringLiteral("<B>")));
    EXPECT_TRUE(v4.first().endsWith(QStringLiteral("NOTA FISCAL|1")));
    EXPECT_TRUE(v4.last().startsWith(QStringLiteral("<ZD07>")));
    // contains compares whole lines, so the closing bar is what tells this 4.00 line from the 3.10
    // one below.
    EXPECT_TRUE(v4.contains(QStringLiteral("<N01>   N|")));
    EXPECT_TRUE(linhas(QStringLiteral("3.10")).contains(QStringLiteral("<N01>   N")));
    EXPECT_TRUE(v4.contains(QStringLiteral("<B01>   A|4.00|^ID^")));
    EXPECT_TRUE(linhas(QStringLiteral("2.00")).contains(QStringLiteral("<L117>  L117|VBCICMSSTCONS\u00A8|VICMSSTCONS\u00A8|UFCONS\u00A8")));
    EXPECT_TRUE(linhas(QStringLiteral("1.10")).contains(QStringLiteral("<U01>   U|VBC\u00A8|VALIQ\u00A8|VISSQN\u00A8|CMUNFG\u00A8|CLISTSERV\u00A8")));
}

TEST(LayoutTXT, NotaEmTextoJuntoComOXml)
{
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    auto nfe = NotaBase();
    TNFeW w(*nfe);
    w.Opcoes.GerarTXTSimultaneamente = true;
    w.GerarXml();
    const QStringList txt = w.Gerador().ArquivoFormatoTXT.split(QStringLiteral("\r\n"));
    ASSERT_FALSE(txt.isEmpty());
    // NotaBase sets no ID, so it is read from the note after writing.
    EXPECT_EQ(txt.first(), QStringLiteral("A|4.00|") + nfe->infNFe.ID);
    EXPECT_TRUE(txt.contains(QStringLiteral("C02|12345678000195")));
    EXPECT_TRUE(txt.contains(QStringLiteral("H|1|")));
    // Origin, CST, base type, base, rate and tax, then two empty fields.
    EXPECT_TRUE(txt.contains(QStringLiteral("N02|0|00|3|100.00|18.0000|18.00||")));
    EXPECT_TRUE(txt.contains(QStringLiteral("N|")));
    EXPECT_FALSE(w.Gerador().ArquivoFormatoXML.isEmpty());

    // Reusing the same writer shows that text from the first run does not linger.
    w.Opcoes.GerarTXTSimultaneamente = false;
    w.GerarXml();
    EXPECT_TRUE(w.Gerador().ArquivoFormatoTXT.isEmpty());
}
