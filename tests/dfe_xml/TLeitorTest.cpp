/*
 * Exercises TLeitor, which finds groups and fields in XML by text search. The usual path is to set
 * Arquivo, call rExtrai to copy a group into Grupo and its level, then read it with rCampo or
 * rAtributo. Several tests fill Grupo directly to reach the field search alone. Two reference
 * functions restate the field and group searches in plain steps, and seeded random texts hold the
 * reader to them. Other tests read back TGerador output or load files.
 */
#include "dfe/xml/TLeitor.h"

#include "dfe/util/FxErros.h"
#include "dfe/xml/TGerador.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kDoc = QStringLiteral(
    "<NFe><infNFe Id=\"NFe35230511222333000181550010000000011000000010\" versao=\"4.00\">"
    "<ide><cUF>35</cUF><natOp>VENDA A &amp; B</natOp><dhEmi>2023-05-10T14:30:00-03:00</dhEmi></ide>"
    "<emit><CNPJ>11222333000181</CNPJ><xNome><![CDATA[Loja <Um>]]></xNome></emit>"
    "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
    "<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>"
    "<det nItem=\"3\"><prod><cProd>C</cProd></prod></det>"
    "</infNFe></NFe>");

TEST(TLeitor, GroupsAreCaseSensitiveFieldsAreNot)
{
    TLeitor l;
    l.Arquivo = kDoc;
    const QString ide = l.rExtrai(1, "ide");
    EXPECT_TRUE(ide.startsWith("<ide><cUF>"));
    EXPECT_TRUE(ide.endsWith("</ide>"));
    EXPECT_EQ(l.Grupo, ide);
    EXPECT_EQ(l.rCampo(tcInt, "cUF").toInt(), 35);
    EXPECT_EQ(l.rCampo(tcInt, "cuf").toInt(), 35);
    // Group names must match in case. A failed search also empties Grupo, so a later rCampo cannot
    // read from the group found before.
    EXPECT_EQ(l.rExtrai(1, "IDE"), "");
    EXPECT_EQ(l.Grupo, "");
}

TEST(TLeitor, GroupWithAttributesAndAttributeReading)
{
    TLeitor l;
    l.Arquivo = kDoc;
    ASSERT_FALSE(l.rExtrai(1, "infNFe").isEmpty());
    EXPECT_EQ(l.rAtributo("versao=", "infNFe").toString(), "4.00");
    EXPECT_EQ(l.rAtributo("Id=").toString(), "NFe35230511222333000181550010000000011000000010");
    EXPECT_EQ(l.rAtributo("nItem").toString(), "1");
    EXPECT_EQ(l.rAtributo("inexistente").toString(), "");
    EXPECT_EQ(l.rAtributo("").toString(), "");
}

TEST(TLeitor, AttributeOfALaterElementAndQuotes)
{
    TLeitor l;
    l.Grupo = "<a Id=\"1\"><b Id='2'>x</b><c Id=\"\"/><d Id=\"sem fim></d></a>";
    EXPECT_EQ(l.rAtributo("Id=").toString(), "1");
    EXPECT_EQ(l.rAtributo("Id=", "b Id").toString(), "2");
    EXPECT_EQ(l.rAtributo("Id=", "c Id").toString(), "");
    l.Grupo = "<a v=\"A &amp;lt; B\"/>";
    EXPECT_EQ(l.rAtributo("v").toString(), "A &lt; B");
}

TEST(TLeitor, RepeatedGroupsByItem)
{
    TLeitor l;
    l.Arquivo = kDoc;
    EXPECT_TRUE(l.rExtrai(1, "det", "", 2).startsWith("<det nItem=\"2\">"));
    EXPECT_EQ(l.rCampo(tcStr, "cProd").toString(), "B");
    EXPECT_EQ(l.rExtrai(1, "det", "", 4), "");
    // A failed search keeps the level's earlier group: level 2 then searches the first det.
    l.rExtrai(1, "det", "", 1);
    l.rExtrai(1, "det", "", 9);
    EXPECT_TRUE(l.Nivel().at(1).startsWith("<det nItem=\"1\">"));
    l.rExtrai(2, "prod");
    EXPECT_EQ(l.rCampo(tcStr, "cProd").toString(), "A");
}

TEST(TLeitor, FieldsWithAttributesAndSelfClosing)
{
    TLeitor l;
    l.Grupo = "<g><vBC moeda=\"BRL\">12.50</vBC><x/><y></y></g>";
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vBC").toDouble(), 12.5);
    EXPECT_EQ(l.rCampo(tcStr, "x").toString(), "");
    EXPECT_EQ(l.rCampo(tcInt, "x").toInt(), 0);
    EXPECT_EQ(l.rCampo(tcStr, "y").toString(), "");
    // A self-closing element has no closing tag to search for, so rExtrai does not find it as a
    // group.
    l.Arquivo = "<a><b/><c>1</c></a>";
    EXPECT_EQ(l.rExtrai(1, "b"), "");
}

TEST(TLeitor, TextDecodingHappensOnce)
{
    TLeitor l;
    l.Arquivo = kDoc;
    l.rExtrai(1, "ide");
    EXPECT_EQ(l.rCampo(tcStr, "natOp").toString(), "VENDA A & B");
    EXPECT_EQ(l.rCampo(tcEsp, "natOp").toString(), "VENDA A &amp; B");
    l.rExtrai(1, "emit");
    EXPECT_EQ(l.rCampo(tcStr, "xNome").toString(), "Loja <Um>");

    struct Caso {
        const char *conteudo;
        const char *esperado;
    };
    // Decoding is a single pass: the first row yields text that looks like an entity and must not
    // be decoded again. CDATA content stays literal, outer spaces are trimmed, and a reference to
    // character 0 is kept as written.
    const Caso casos[] = {
        {"&amp;lt;", "&lt;"},
        {"&lt;a&gt; &amp;amp;", "<a> &amp;"},
        {"A&#xE7;&#xE3;o", "Ação"},
        {"caf&#233;", "café"},
        {"&#x2013;", "–"},
        {"  &quot;x&quot; &apos;y&#39;  ", "\"x\" 'y'"},
        {"A & B", "A & B"},                 // not well formed: read as it stands
        {"&nbsp;x&amp;", "&nbsp;x&"},       // unknown entity kept, the known one decoded once
        {"a <![CDATA[b &amp; c]]>", "a b &amp; c"},
        {"&#0;", "&#0;"},
    };
    for (const auto &c : casos) {
        l.Grupo = QStringLiteral("<x>") + QString::fromUtf8(c.conteudo) + QStringLiteral("</x>");
        EXPECT_EQ(l.rCampo(tcStr, "x").toString(), QString::fromUtf8(c.esperado)) << c.conteudo;
    }
}

TEST(TLeitor, EscapedTextNeverForgesAField)
{
    TGerador g;
    g.wGrupo("emit");
    // The writer escapes the angle brackets, so the CNPJ inside the name is no tag to the reader.
    // The search has to run on the raw text and decode afterwards; the other order would find the
    // nines first.
    g.wCampo(tcStr, "", "xNome", 0, 99, 1, "</xNome><CNPJ>99999999999999</CNPJ><xNome>");
    g.wCampo(tcStr, "", "CNPJ", 0, 14, 1, "11222333000181");
    g.wGrupo("/emit");
    TLeitor l;
    l.Arquivo = g.ArquivoFormatoXML;
    l.rExtrai(1, "emit");
    EXPECT_EQ(l.rCampo(tcStr, "CNPJ").toString(), "11222333000181");
    EXPECT_EQ(l.rCampo(tcStr, "xNome").toString(), "</xNome><CNPJ>99999999999999</CNPJ><xNome>");
}

TEST(TLeitor, IntegerAndDecimalConversions)
{
    struct Caso {
        TpcnTipoCampo tipo;
        const char *conteudo;
        double esperado;
    };
    // Integers keep the digits alone: -12 gives 12 and 1.234 gives 1234, while the 44-digit value
    // does not fit and gives 0. In decimals the last separator is the decimal one, so 1.234,56 and
    // 1,234.5678 are both understood. Content without a number gives 0 instead of raising.
    const Caso casos[] = {
        {tcInt, "-12", 12},
        {tcInt, "1.234", 1234},
        {tcInt, "35230511222333000181550010000000011000000010", 0},
        {tcInt, "abc", 0},
        {tcDe2, "1.234,56", 1234.56},
        {tcDe2, "12,5", 12.5},
        {tcDe2, "abc", 0},
        {tcDe4, "1,234.5678", 1234.5678},
        {tcDe10, "", 0},
    };
    TLeitor l;
    for (const auto &c : casos) {
        l.Grupo = QStringLiteral("<v>") + QString::fromUtf8(c.conteudo) + QStringLiteral("</v>");
        EXPECT_DOUBLE_EQ(l.rCampo(c.tipo, "v").toDouble(), c.esperado) << c.conteudo;
    }
}

TEST(TLeitor, DateTimeShapes)
{
    // The expected value is 14:30 local time, so the -03:00 offset must be dropped, not applied.
    // Missing or unreadable seconds count as 0.
    const QDateTime esperado(QDate(2023, 5, 10), QTime(14, 30, 0), Qt::LocalTime);
    TLeitor l;
    for (const char *texto : {"2023-05-10T14:30:00-03:00", "2023-05-10T14:30", "10/05/2023 14:30:00",
                              "10/05/202314:30:00", "2023-05-10 14:30:xx"}) {
        l.Grupo = QStringLiteral("<d>") + QLatin1String(texto) + QStringLiteral("</d>");
        EXPECT_EQ(l.rCampo(tcDatHor, "d").toDateTime(), esperado) << texto;
    }
    l.Grupo = "<a>2023-05-10</a><b>20230510</b><c>10/05/2023</c><h>14:30:05</h><i>143005</i><j>20230510143000</j>";
    EXPECT_EQ(l.rCampo(tcDat, "a").toDate(), QDate(2023, 5, 10));
    EXPECT_EQ(l.rCampo(tcDatCFe, "b").toDate(), QDate(2023, 5, 10));
    EXPECT_EQ(l.rCampo(tcDatVcto, "c").toDate(), QDate(2023, 5, 10));
    EXPECT_EQ(l.rCampo(tcHor, "h").toTime(), QTime(14, 30, 5));
    EXPECT_EQ(l.rCampo(tcHorCFe, "i").toTime(), QTime(14, 30, 5));
    EXPECT_EQ(l.rCampo(tcDatHorCFe, "j").toDateTime(), esperado);
    // A missing field gives an invalid date, not an exception, so callers have to test isValid.
    EXPECT_FALSE(l.rCampo(tcDat, "ausente").toDate().isValid());
    EXPECT_FALSE(l.rCampo(tcDatHor, "ausente").toDateTime().isValid());
}

TEST(TLeitor, MalformedDatesRaise)
{
    TLeitor l;
    l.Grupo = "<a>2023-xx-10</a><b>2023-13-10</b><c>2023-05-10T25:00:00</c><d>2023</d>";
    // Two failures are told apart: letters in a number's place, or too short a text, is a
    // conversion error, while readable numbers out of range, such as month 13 or hour 25, are a
    // date error.
    EXPECT_THROW(l.rCampo(tcDat, "a"), EFxErroConversao);
    EXPECT_THROW(l.rCampo(tcDat, "b"), EFxErroDataHora);
    EXPECT_THROW(l.rCampo(tcDatHor, "c"), EFxErroDataHora);
    EXPECT_THROW(l.rCampo(tcDat, "d"), EFxErroConversao);
}

TEST(TLeitor, StopTagAndCnpjOrCpf)
{
    TLeitor l;
    l.Grupo = "<dest><autXML><CNPJ>11222333000181</CNPJ></autXML><CPF>11144477735</CPF></dest>";
    // The third argument names a stop group, and a field that opens after it does not count.
    // Without it the search returns the CNPJ nested in autXML.
    EXPECT_EQ(l.rCampo(tcStr, "CNPJ", "autXML").toString(), "");
    EXPECT_EQ(l.rCampo(tcStr, "CNPJ").toString(), "11222333000181");
    EXPECT_EQ(l.rCampoCNPJCPF("autXML"), "");  // both open after the stop group
    l.Grupo = "<dest><CPF>11144477735</CPF><autXML><CNPJ>11222333000181</CNPJ></autXML></dest>";
    EXPECT_EQ(l.rCampoCNPJCPF("autXML"), "11144477735");
    l.Grupo = "<dest><CPF>11144477735</CPF></dest>";
    EXPECT_EQ(l.rCampoCNPJCPF(), "11144477735");
}

TEST(TLeitor, RefusedKindsRaiseWithTheContent)
{
    TLeitor l;
    l.Grupo = "<g><x>abc</x></g>";
    try {
        l.rCampo(tcBoolStr, "x");
        FAIL();
    } catch (const EFxException &e) {
        EXPECT_EQ(e.Message(), "Tag <X> com conteúdo inválido. abc");
    }
    EXPECT_THROW(l.rCampo(tcStrOrig, "x"), EFxException);
    EXPECT_THROW(l.rCampo(tcNumStr, "x"), EFxException);
}

TEST(TLeitor, LevelsOutsideTheListRaise)
{
    TLeitor l;
    l.Arquivo = kDoc;
    // Level n searches the text kept at n - 1, so 0 has nothing below it, and 12 lies beyond the
    // 11 entries. A permitted level above an empty one just finds nothing.
    EXPECT_THROW(l.rExtrai(0, "ide"), EFxErroIndice);
    EXPECT_THROW(l.rExtrai(12, "ide"), EFxErroIndice);
    EXPECT_EQ(l.rExtrai(10, "ide"), "");  // level 9 is empty
    EXPECT_EQ(l.Nivel().size(), 11);
}

TEST(TLeitor, PrefixedElementsAndNestedSameName)
{
    TLeitor l;
    l.Arquivo = "<ns:a><ns:b>1</ns:b></ns:a><x><x>inner</x>tail</x>";
    // A prefix is part of the name, so b does not match ns:b. Nesting is not balanced either: a
    // group ends at the first closing tag of its name, which leaves tail out below.
    EXPECT_EQ(l.rExtrai(1, "b"), "");
    EXPECT_EQ(l.rExtrai(1, "x"), "<x><x>inner</x>");
}

// The field search told step by step, on upper-cased copies, to hold the reader's one-pass search to.
QString campoReferencia(const QString &grupo, const QString &tag, const QString &parada)
{
    // Changes ASCII letters alone, one for one, so positions found in g also fit grupo.
    // QString::toUpper can lengthen text, as it does with ß, and would shift them.
    auto maiusculas = [](QString x) {
        for (QChar &c : x)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 32);
        return x;
    };
    const QString t = maiusculas(tag.trimmed()), g = maiusculas(grupo);
    // Positions are 1-based, with 0 for not found. Just the bare opening tag is matched, so one
    // with attributes leaves b at 0.
    const int b = int(g.indexOf("<" + t + ">") + 1);
    int c;
    if (!parada.trimmed().isEmpty()) {
        // c marks where the field must have opened. If the stop group is absent, c falls back to
        // b, which lifts the limit.
        c = int(g.indexOf("<" + maiusculas(parada.trimmed()) + ">") + 1);
        if (c == 0)
            c = b;
    } else {
        c = int(g.indexOf("</" + t + ">") + 1);
    }
    if (c < b)
        return QString();
    // After a bare tag the content follows at once: a one-letter tag at position 1 gives inicio 4.
    // With attributes b is 0, and the content is taken to start after the last closing bracket
    // before c.
    const int inicio = b > 0 ? b + int(t.size()) + 2 : TLeitor::PosLast(">", grupo.left(c)) + 1;
    const int d = int(g.indexOf("</" + t + ">") + 1);
    return d > inicio ? grupo.mid(inicio - 1, d - inicio).trimmed() : QString();
}

TEST(TLeitor, FieldSearchMatchesTheStepByStepRule)
{
    const QStringList pedacos = {"<a>", "</a>", "<A>", "</A>", "<b>", "</b>", "<a x=\"1\">", "<a/>", "1", " 2 ",
                                 "<ab>", "</ab>", "<autXML>", "</autXML>", "<", ">", "</", "x"};
    const QStringList tags = {"a", "A", "b", "ab", " a "};
    const QStringList paradas = {"", "b", "autXML", "a"};
    // The fixed seed makes a failure repeatable. The upper bits are used because the low bits of
    // this kind of generator repeat quickly.
    quint32 semente = 7;
    TLeitor l;
    for (int caso = 0; caso < 3000; ++caso) {
        QString grupo;
        const int n = 1 + caso % 9;
        for (int i = 0; i < n; ++i) {
            semente = semente * 1103515245u + 12345u;
            grupo += pedacos.at(int((semente >> 16) % quint32(pedacos.size())));
        }
        l.Grupo = grupo;
        for (const QString &tag : tags)
            for (const QString &parada : paradas)
                ASSERT_EQ(l.rCampo(tcEsp, tag, parada).toString(), campoReferencia(grupo, tag, parada))
                    << grupo.toStdString() << " / " << tag.toStdString() << " / " << parada.toStdString();
    }
    l.Grupo = "<a><b>1</b></a>";
    EXPECT_EQ(l.rCampo(tcStr, "b").toString(), l.rCampo(tcStr, QStringLiteral("b")).toString());
}

// Group extraction told step by step with plain searches, to hold the reader's searches to.
QString extracaoReferencia(const QString &texto, const QString &inicio, const QString &fimDado, int item)
{
    const QString ti = inicio.trimmed();
    const QString tf = fimDado.trimmed().isEmpty() ? ti : fimDado.trimmed();
    const int l = int(tf.size());
    QString s = texto;
    // Cuts each earlier item off just past its closing tag. p is 1-based and the tag is l + 3
    // long, so p + l + 2 characters go: 15 for det at p = 10. With no closing tag left, p is 0 and
    // l + 2 characters still go, which the reader has to match.
    for (int i = 1; i < item; ++i) {
        const int p = int(s.indexOf("</" + tf + ">") + 1);
        s = s.mid(p + l + 2);
    }
    int p = int(s.indexOf("</" + tf + ">") + 1);
    if (p == 0)
        p = int(s.indexOf("</" + tf + ":") + 1);
    // Nothing beyond the first closing tag can match from here on, so an opening tag that comes
    // after it is not found and the result is empty.
    s = s.left(p + l + 3);
    int q = int(s.indexOf("<" + ti + ">") + 1);
    if (q == 0)
        q = int(s.indexOf("<" + ti + " ") + 1);
    if (q == 0)
        q = int(s.indexOf("<" + ti + ":") + 1);
    if (q == 0)
        return QString();
    // The cut moves all positions, so the closing tag has to be searched again.
    s = s.mid(q - 1);
    int e = int(s.indexOf("</" + tf + ">") + 1);
    if (e == 0)
        e = int(s.indexOf("</" + tf + ":") + 1);
    if (e == 0)
        return QString();
    QString g = s.left(e + l + 2);
    while (!g.isEmpty() && g.back().unicode() <= 32)
        g.chop(1);
    return g;
}

TEST(TLeitor, ExtractionMatchesTheStepByStepRuleOnLargeTexts)
{
    const QStringList pedacos = {"<det nItem=\"1\">", "</det>", "<prod>", "</prod>", "<det:x>", "</det:",
                                 "<total>", "</total>", "texto comprido de preenchimento ", "<tot>", "</to"};
    const QStringList grupos = {"det", "prod", "total", "tot"};
    quint32 semente = 11;
    TLeitor l;
    for (int caso = 0; caso < 300; ++caso) {
        QString doc;
        // The texts grow from 20 to 917 pieces. tot and total share a beginning, so a match on
        // part of a name would show up.
        const int n = 20 + caso * 3;
        for (int i = 0; i < n; ++i) {
            semente = semente * 1103515245u + 12345u;
            doc += pedacos.at(int((semente >> 16) % quint32(pedacos.size())));
        }
        l.Arquivo = doc;
        for (const QString &g : grupos)
            for (int item : {1, 2, 7})
                ASSERT_EQ(l.rExtrai(1, g, QString(), item), extracaoReferencia(doc, g, QString(), item))
                    << caso << " " << g.toStdString() << " " << item;
    }
}

TEST(TLeitor, LongSearchesStayOnCharacterBoundaries)
{
    // These characters hold the bytes of "</det>" one byte off their boundaries.
    const char16_t isca[] = {0x3C41, 0x2F00, 0x6400, 0x6500, 0x7400, 0x3E00, 0x4100};
    const QString texto = "<det>" + QString(400, 'x') + QString::fromUtf16(isca, 7) + "fim</det>";
    TLeitor l;
    l.Arquivo = texto;
    EXPECT_EQ(l.rExtrai(1, "det"), texto);
}

TEST(TLeitor, PosLast)
{
    // Positions are 1-based and 0 means not found. Overlapping matches count: in aaa the last aa
    // starts at 2.
    EXPECT_EQ(TLeitor::PosLast(">", "<a>b</a>"), 8);
    EXPECT_EQ(TLeitor::PosLast("aa", "aaa"), 2);
    EXPECT_EQ(TLeitor::PosLast("z", "abc"), 0);
}

TEST(TLeitor, LoadsFilesAndKeepsTextOnFailure)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("nota.xml");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // On loading, the byte order mark is dropped, the lone LF becomes CR LF, and the last line
    // gains a CR LF of its own.
    f.write("\xEF\xBB\xBF<a>\n<b>Ação</b>\r\n</a>");
    f.close();
    TLeitor l;
    EXPECT_TRUE(l.CarregarArquivo(caminho));
    EXPECT_EQ(l.Arquivo, QStringLiteral("<a>\r\n<b>Ação</b>\r\n</a>\r\n"));
    const QString anterior = l.Arquivo;
    EXPECT_THROW(l.CarregarArquivo(dir.filePath("nada.xml")), EFxErroArquivo);
    EXPECT_EQ(l.Arquivo, anterior);

    QFile g(dir.filePath("ansi.xml"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // These accented bytes are not valid UTF-8, so the reader has to fall back to a single-byte
    // encoding.
    g.write("<b>A\xE7\xE3o</b>");
    g.close();
    l.CarregarArquivo(g.fileName());
    EXPECT_EQ(l.Arquivo, QStringLiteral("<b>Ação</b>\r\n"));
}

TEST(TLeitor, ReadsBackWhatTheWriterWrote)
{
    TGerador g;
    // Accents must survive writing for serviço to come back equal; under the default setting they
    // are stripped.
    g.Opcoes.RetirarAcentos = false;
    g.wGrupo("ide");
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
    g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, "Venda de mercadoria & serviço");
    g.wCampo(tcDe2, "W16", "vProd", 1, 15, 1, 1234.5);
    g.wCampo(tcDat, "", "dEmi", 10, 10, 1, QDate(2024, 2, 29));
    g.wGrupo("/ide");
    TLeitor l;
    l.Arquivo = g.ArquivoFormatoXML;
    ASSERT_FALSE(l.rExtrai(1, "ide").isEmpty());
    EXPECT_EQ(l.rCampo(tcInt, "cUF").toInt(), 35);
    EXPECT_EQ(l.rCampo(tcStr, "natOp").toString(), "Venda de mercadoria & serviço");
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vProd").toDouble(), 1234.5);
    EXPECT_EQ(l.rCampo(tcDat, "dEmi").toDate(), QDate(2024, 2, 29));
}

}  // namespace
