/*
 * Pins down the XML that TGerador writes and the alerts it collects. Tests open groups with
 * wGrupo, add fields in document order, then check ArquivoFormatoXML and ListaDeAlertas. Both pile
 * up across calls, so a later check on the same writer has to allow for what earlier calls left. A
 * value that is too long is still written whole and leaves an alert. Open groups also build the
 * path that starts each alert.
 */
#include "dfe/xml/TGerador.h"

#include "platform/core/Currency.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

namespace {

const QString kCNPJ = QStringLiteral("11222333000181");
const QString kCPF = QStringLiteral("11144477735");

bool algumContem(const QStringList &alertas, const QString &texto)
{
    for (const QString &a : alertas)
        if (a.contains(texto))
            return true;
    return false;
}

TEST(TGerador, OptionalBlankTextWritesNothing)
{
    TGerador g;
    // The sixth argument is the occurrence: 0 marks the field optional, so a value of spaces
    // counts as blank and is skipped silently, even with a minimum length of 1.
    g.wCampo(tcStr, "B04", "natOp", 1, 60, 0, QStringLiteral("   "));
    EXPECT_EQ(g.ArquivoFormatoXML, "");
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
}

TEST(TGerador, RequiredBlankTextWritesEmptyElementAndAlert)
{
    TGerador g;
    g.wGrupo("ide", "B01");
    // Occurrence 1 forces the element out even when blank, and the minimum of 1 turns the blank
    // into an alert. The TAG part comes from the group still open, so wGrupo has to come first.
    g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, QString(), QStringLiteral("Descrição da Natureza da Operação"));
    EXPECT_EQ(g.ArquivoFormatoXML, "<ide><natOp/>");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1);
    EXPECT_EQ(g.ListaDeAlertas.first(),
              QStringLiteral("TAG:<ide> ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado."));
}

TEST(TGerador, RequiredBlankTextWithZeroMinimumHasNoAlert)
{
    TGerador g;
    g.wCampo(tcStr, "X01", "x", 0, 60, 1, QString());
    EXPECT_EQ(g.ArquivoFormatoXML, "<x/>");
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    g.ArquivoFormatoXML.clear();
    g.wCampo(tcStr, "X01", "x", 0, 60, 1, QString());
    EXPECT_EQ(g.ArquivoFormatoXML, "<x></x>");
}

TEST(TGerador, Integers)
{
    TGerador g;
    // Zero counts as no value for an optional integer, so nothing is written. Made required, the
    // same zero is padded to the minimum of 2 and becomes 00.
    g.wCampo(tcInt, "", "n", 2, 4, 0, 0);
    EXPECT_EQ(g.ArquivoFormatoXML, "");
    g.wCampo(tcInt, "", "n", 2, 4, 1, 0);
    EXPECT_EQ(g.ArquivoFormatoXML, "<n>00</n>");
    g.ArquivoFormatoXML.clear();
    g.wCampo(tcInt, "", "n", 1, 2, 0, 12345);
    EXPECT_EQ(g.ArquivoFormatoXML, "<n>12345</n>");
    EXPECT_TRUE(algumContem(g.ListaDeAlertas, "Tamanho maior que o máximo permitido [12345]"));
    g.ArquivoFormatoXML.clear();
    g.wCampo(tcInt, "", "n", 1, 9, 2, 0);  // written whenever not negative, zero included
    EXPECT_EQ(g.ArquivoFormatoXML, "<n>0</n>");
}

// One row of the decimal table. suprimir goes to SuprimirDecimais and ocorrencias to the
// occurrence argument; an empty esperado means the field must be left out.
struct CasoDecimal {
    TpcnTipoCampo tipo;
    QVariant valor;
    bool suprimir;
    int ocorrencias;
    const char *esperado;
};

TEST(TGerador, DecimalFormats)
{
    // Halves round away from zero: 0.125 gives 0.13 and -3.005 gives -3.01, although a binary
    // double cannot hold 3.005 exactly. SuprimirDecimais drops a fraction of zero alone: 12.0
    // becomes 12, while 12.5 stays 12.50. Currency counts ten-thousandths, so raw 123456 is
    // 12.3456 and raw 125 is 0.0125, which rounds to 0.01. Text that is no number counts as zero.
    const CasoDecimal casos[] = {
        {tcDe2, 12.5, false, 0, "<v>12.50</v>"},
        {tcDe2, 0.125, false, 0, "<v>0.13</v>"},
        {tcDe2, 12.0, true, 0, "<v>12</v>"},
        {tcDe2, 12.5, true, 0, "<v>12.50</v>"},
        {tcDe2, 0.0, false, 1, "<v>0.00</v>"},
        {tcDe2, 0.0, false, 0, ""},
        {tcDe2, -3.005, false, 0, "<v>-3.01</v>"},
        {tcDe3, 1.2345, false, 0, "<v>1.235</v>"},
        {tcDe4, 1234567.5, false, 0, "<v>1234567.5000</v>"},
        {tcDe10, 0.1, false, 0, "<v>0.1000000000</v>"},
        {tcDe2, QStringLiteral("abc"), false, 1, "<v>0.00</v>"},
        {tcDe4, QVariant::fromValue(Currency::fromRaw(123456)), false, 0, "<v>12.3456</v>"},
        {tcDe2, QVariant::fromValue(Currency::fromRaw(125)), false, 0, "<v>0.01</v>"},
    };
    for (const auto &c : casos) {
        TGerador g;
        g.Opcoes.SuprimirDecimais = c.suprimir;
        g.wCampo(c.tipo, "", "v", 1, 15, c.ocorrencias, c.valor);
        EXPECT_EQ(g.ArquivoFormatoXML, QString::fromUtf8(c.esperado)) << c.valor.toString().toStdString();
        EXPECT_TRUE(g.ListaDeAlertas.isEmpty()) << g.ListaDeAlertas.join("|").toStdString();
    }
}

TEST(TGerador, DecimalBoundsCountTheSeparator)
{
    // The bounds passed in leave out the decimal separator, and the writer adds one for it: a
    // maximum of 3 becomes 4, a minimum of 5 becomes 6.
    TGerador g;
    g.wCampo(tcDe2, "", "v", 1, 3, 0, 123.45);  // working max 4 < 6 characters
    EXPECT_EQ(g.ArquivoFormatoXML, "<v>123.45</v>");
    EXPECT_TRUE(algumContem(g.ListaDeAlertas, "Tamanho maior que o máximo permitido [123.45]"));
    TGerador h;
    h.wCampo(tcDe2, "", "v", 5, 15, 1, 1.5);  // zero-filled to the working minimum of 6
    EXPECT_EQ(h.ArquivoFormatoXML, "<v>001.50</v>");
}

TEST(TGerador, LongTextIsWrittenWholeWithAlert)
{
    TGerador g;
    const QString texto(61, QLatin1Char('a'));
    g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, texto, "Razão Social");
    EXPECT_EQ(g.ArquivoFormatoXML, "<xNome>" + texto + "</xNome>");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(g.ListaDeAlertas.first().endsWith(" - Tamanho maior que o máximo permitido [" + texto + "]."));
    g.ListaDeAlertas.clear();
    g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, "a");
    EXPECT_TRUE(algumContem(g.ListaDeAlertas, "Tamanho menor que o mínimo permitido [a]"));
}

TEST(TGerador, IndentedEmptyRequiredFieldDropsItsAttribute)
{
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.wGrupo("ide");
    // The ninth argument turns escaping on and the tenth is attribute text for the opening tag. A
    // blank value takes the short form and loses its attribute, so x has none while y keeps b.
    g.wCampo(tcStr, "", "x", 0, 10, 1, QString(), "", true, "a=\"1\"");
    g.wCampo(tcStr, "", "y", 0, 10, 1, "v", "", true, "b=\"2\"");
    g.wGrupo("/ide");
    EXPECT_EQ(g.ArquivoFormatoXML, "<ide>\r\n   <x/>\r\n   <y b=\"2\">v</y>\r\n</ide>\r\n");
    EXPECT_EQ(g.Opcoes.NivelIdentacao, 0);
}

TEST(TGerador, TextIsMadeSafe)
{
    TGerador g;
    g.Opcoes.QuebraLinha = ";";
    g.wCampo(tcStr, "", "a", 0, 99, 0, "x & <y>   \"z\" 'w'");
    g.wCampo(tcStr, "", "b", 0, 99, 0, "Ação São Paulo");
    // CR LF counts as one break, not two, and so does a lone CR; each turns into the QuebraLinha
    // text.
    g.wCampo(tcStr, "", "c", 0, 99, 0, "linha 1\r\nlinha 2\rlinha 3");
    g.wCampo(tcStr, "", "d", 0, 99, 0, "<![CDATA[a<b]]>", "", false);
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>x &amp; &lt;y&gt; &quot;z&quot; &#39;w&#39;</a><b>Acao Sao Paulo</b>"
                                   "<c>linha 1;linha 2;linha 3</c><d><![CDATA[a<b]]></d>");
    // With both clean-up options off, the accents and the double space stay. QuebraLinha keeps its
    // default here, and the line break disappears, joining x and y.
    TGerador h;
    h.Opcoes.RetirarAcentos = false;
    h.Opcoes.RetirarEspacos = false;
    h.wCampo(tcStr, "", "a", 0, 99, 0, "Ação  x\r\ny");
    EXPECT_EQ(h.ArquivoFormatoXML, "<a>Ação  xy</a>");
}

TEST(TGerador, DatesAndTimes)
{
    const QDateTime dh(QDate(2023, 5, 10), QTime(14, 30, 5), Qt::LocalTime);
    TGerador g;
    g.wCampo(tcDat, "", "a", 0, 10, 0, QDate(2023, 5, 10));
    g.wCampo(tcDatHor, "", "b", 0, 25, 0, dh);
    g.wCampo(tcHor, "", "c", 0, 8, 0, QTime(9, 8, 7));
    g.wCampo(tcDatVcto, "", "d", 0, 10, 0, dh);
    g.wCampo(tcDatCFe, "", "e", 0, 8, 0, dh);
    g.wCampo(tcHorCFe, "", "f", 0, 6, 0, dh);
    g.wCampo(tcDatHorCFe, "", "h", 0, 14, 0, dh);
    // An invalid date, 1899-12-30 and midnight all count as no value, so the optional i, j and k
    // are missing from the expected text. The required l is written empty, without an alert
    // because its minimum is 0.
    g.wCampo(tcDat, "", "i", 0, 10, 0, QDate());
    g.wCampo(tcDat, "", "j", 0, 10, 0, QDate(1899, 12, 30));
    g.wCampo(tcHor, "", "k", 0, 10, 0, QTime(0, 0));
    g.wCampo(tcDat, "", "l", 0, 10, 1, QDate());
    g.wCampo(tcBoolStr, "", "m", 0, 5, 0, true);
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>2023-05-10</a><b>2023-05-10T14:30:05</b><c>09:08:07</c><d>10/05/2023</d>"
                                   "<e>20230510</e><f>143005</f><h>20230510143005</h><l/><m>true</m>");
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
}

TEST(TGerador, SpecialDigitsField)
{
    TGerador g;
    g.wCampo(tcEsp, "C02", "CNPJ", 14, 14, 0, "12A");
    EXPECT_TRUE(algumContem(g.ListaDeAlertas, "- Conteúdo inválido."));
    EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>12A</CNPJ>");
}

TEST(TGerador, CnpjOrCpf)
{
    {
        TGerador g;
        // The first ID belongs to CNPJ, the second to CPF. Punctuation is stripped and the digit
        // count picks the element: 11 gives CPF, 14 gives CNPJ.
        g.wCampoCNPJCPF("C02", "C02a", "111.444.777-35");
        EXPECT_EQ(g.ArquivoFormatoXML, "<CPF>" + kCPF + "</CPF>");
        EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
    }
    {
        TGerador g;
        g.wCampoCNPJCPF("C02", "C02a", "11.222.333/0001-81");
        EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>" + kCNPJ + "</CNPJ>");
        EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
    }
    {
        TGerador g;
        // The fourth argument makes the field required and the fifth asks for zero padding.
        // Unpadded, 10 digits still go out as CPF and 13 as CNPJ, with one alert under the chosen
        // element and another under the joined IDs.
        g.wCampoCNPJCPF("C02", "C02a", "1234567890", true, false);
        EXPECT_EQ(g.ArquivoFormatoXML, "<CPF>1234567890</CPF>");
        EXPECT_TRUE(algumContem(g.ListaDeAlertas, "ID:C02a/CPF(CPF) - Conteúdo inválido."));
        EXPECT_TRUE(algumContem(g.ListaDeAlertas, "ID:C02-C02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido."));
    }
    {
        TGerador g;
        g.wCampoCNPJCPF("C02", "C02a", "1234567890123", true, false);
        EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>1234567890123</CNPJ>");
        EXPECT_TRUE(algumContem(g.ListaDeAlertas, "ID:C02/CNPJ(CNPJ) - Conteúdo inválido."));
        EXPECT_TRUE(algumContem(g.ListaDeAlertas, "CNPJ-CPF"));
    }
    {
        TGerador g;
        g.wCampoCNPJCPF("C02", "C02a", "1234567890", true, true);
        g.wCampoCNPJCPF("C02", "C02a", "1234567890123", true, true);
        EXPECT_EQ(g.ArquivoFormatoXML, "<CPF>01234567890</CPF><CNPJ>01234567890123</CNPJ>");
        EXPECT_FALSE(algumContem(g.ListaDeAlertas, "CNPJ-CPF"));
    }
    {
        TGerador g;
        g.wCampoCNPJCPF("C02", "C02a", "", false, true);
        EXPECT_EQ(g.ArquivoFormatoXML, "");
        EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
        g.wCampoCNPJCPF("C02", "C02a", "", true, false);
        EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ/>");
        EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
    }
}

TEST(TGerador, CnpjOfPartyByCountry)
{
    {
        TGerador g;
        // With 1058 the number is checked: a blank one raises the invalid-content alert twice.
        // Being required, as in the next block, adds the empty element and a missing-value alert.
        g.wCampoCNPJ("E02", "", 1058, false);
        EXPECT_EQ(g.ArquivoFormatoXML, "");
        EXPECT_EQ(g.ListaDeAlertas.filter("Conteúdo inválido").size(), 2);
    }
    {
        TGerador g;
        g.wCampoCNPJ("E02", "", 1058, true);
        EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ/>");
        EXPECT_EQ(g.ListaDeAlertas.filter("Conteúdo inválido").size(), 2);
        EXPECT_EQ(g.ListaDeAlertas.filter("Nenhum valor informado").size(), 1);
    }
    {
        TGerador g;
        g.wCampoCNPJ("E02", "11.222.333/0001-81", 1058, true);
        EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>" + kCNPJ + "</CNPJ>");
        EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
    }
    {
        TGerador g;
        // With 249 the number is ignored: even kCNPJ, accepted above, comes out as an empty
        // element, and no alert is raised.
        g.wCampoCNPJ("E02", kCNPJ, 249, true);
        EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ/>");
        EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
    }
}

TEST(TGerador, NegativeOccurrenceSkipsEverything)
{
    TGerador g;
    g.wCampo(tcStr, "", "x", 5, 6, -1, "");
    EXPECT_EQ(g.ArquivoFormatoXML, "");
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
}

TEST(TGerador, ValidateOnlyWritesGroupTags)
{
    TGerador g;
    // Fields are checked but not written in this mode. The blank natOp gives the single alert; 35
    // fits its bounds and passes silently.
    g.Opcoes.SomenteValidar = true;
    g.wGrupo("ide");
    g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, "");
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
    g.wGrupo("/ide");
    EXPECT_EQ(g.ArquivoFormatoXML, "<ide></ide>");
    EXPECT_EQ(g.ListaDeAlertas.size(), 1);
}

TEST(TGerador, GroupPathInAlerts)
{
    TGerador g;
    // Entries sit between bars, and one such as infNFe versao names the element with its first
    // attribute. Listed groups stay out of TagNivel, so the paths here start at det.
    g.IgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
    g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"");
    g.wGrupo("det nItem=\"1\"");
    g.wGrupo("prod");
    EXPECT_EQ(g.TagNivel, "<det nItem=\"1\"><prod>");
    // The alert takes the path as it stands now; it is checked after the groups are closed and
    // still shows det and prod.
    g.wAlerta("I02", "cProd", "Código", "Nenhum valor informado");
    g.wGrupo("/prod");
    EXPECT_EQ(g.TagNivel, "<det nItem=\"1\">");
    g.wGrupo("/det");
    EXPECT_EQ(g.TagNivel, "");
    g.wGrupo("total");
    g.wGrupo("/total");
    g.wGrupo("/infNFe");
    g.wGrupo("/NFe");
    EXPECT_EQ(g.TagNivel, "");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1);
    EXPECT_EQ(g.ListaDeAlertas.first(), "TAG:<det nItem=\"1\"><prod> ID:I02/cProd(Código) - Nenhum valor informado.");
    g.wAlerta("I02", "cProd", "Código", "   ");
    EXPECT_EQ(g.ListaDeAlertas.size(), 1);
}

TEST(TGerador, PrefixAndRawText)
{
    TGerador g;
    g.Prefixo = "ns2:";
    g.wGrupo("a");
    g.wCampo(tcStr, "", "b", 0, 9, 0, "1");
    g.wTexto("<c>raw &amp;</c>");
    g.wGrupo("/a");
    EXPECT_EQ(g.ArquivoFormatoXML, "<ns2:a><ns2:b>1</ns2:b><c>raw &amp;</c></ns2:a>");
}

TEST(TGerador, IgnoredIndentationTags)
{
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.IgnorarTagIdentacao = "|Signature|";
    g.wGrupo("a");
    g.wGrupo("Signature xmlns=\"x\"");
    g.wGrupo("/Signature");
    g.wGrupo("/a");
    // The opening tag is pulled back one level, so its content sits at the group's own level.
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>\r\n<Signature xmlns=\"x\">\r\n</Signature>\r\n</a>\r\n");
}

// Writers of one group each, with lists that differ or change: each keeps to its own list.
TEST(TGerador, EachWriterKeepsItsOwnIgnoredList)
{
    const QString listas[] = {"|a|", "|b|", "|c|", "|a|b|"};
    // The second round brings each list back after the others have been in use, which would expose
    // a list remembered from an earlier writer.
    for (int volta = 0; volta < 2; ++volta) {
        for (const QString &lista : listas) {
            TGerador g;
            g.IgnorarTagNivel = lista;
            for (const char *tag : {"a", "b", "c"}) {
                g.wGrupo(tag);
                const QString esperado = lista.contains(QLatin1Char('|') + QLatin1String(tag) + QLatin1Char('|'))
                                             ? QString()
                                             : QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>');
                EXPECT_EQ(g.TagNivel, esperado) << lista.toStdString() << " " << tag;
                g.wGrupo(QLatin1Char('/') + QLatin1String(tag));
            }
        }
    }
    TGerador g;
    g.IgnorarTagNivel = "|a|";
    g.wGrupo("a");
    g.IgnorarTagNivel = "|b|";
    // The first a was ignored under the old list and added nothing to the path. This one opens
    // under a list that names b, so the path holds a single a.
    g.wGrupo("a");
    EXPECT_EQ(g.TagNivel, "<a>");
}

}  // namespace
