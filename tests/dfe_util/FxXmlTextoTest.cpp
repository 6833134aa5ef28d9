/*
 * Runs the text-level XML helpers on short literals and compares the strings they return. The
 * cases follow a document through its stages: cutting out a tag's content, converting entities,
 * checking or adding the declaration, then encoding and decoding field text. The tests share no
 * state and can run in any order. The final one sets two decoding paths of the same function
 * against each other instead of using fixed answers.
 */
#include "dfe/util/FxXmlTexto.h"

#include <gtest/gtest.h>

namespace {

TEST(FxXmlTexto, ContentByTag)
{
    EXPECT_EQ(ExtrairConteudoTag("<a><b>1</b><bb>2</bb></a>", "bb"), "2");
    // The name has to match whole: a search for b must not stop at the opening of bb.
    EXPECT_EQ(ExtrairConteudoTag("<a><b>1</b><bb>2</bb></a>", "b"), "1");
    EXPECT_EQ(ExtrairConteudoTag("<a><b x=\"1\">v</b></a>", "b"), "v");
    // The third argument keeps the enclosing tags, the fourth accepts a namespace prefix and the
    // fifth ignores case.
    EXPECT_EQ(ExtrairConteudoTag("<a><b>1</b></a>", "b", true), "<b>1</b>");
    EXPECT_EQ(ExtrairConteudoTag("<ns:x>5</ns:x>", "x", false, true), "5");
    EXPECT_EQ(ExtrairConteudoTag("<ns:x>5</ns:x>", "x", false, false), "");
    EXPECT_EQ(ExtrairConteudoTag("<A><B>1</B></A>", "b", false, false, true), "1");
    EXPECT_EQ(ExtrairConteudoTag("<r><El:RPS a=\"1\"><x>1</x></El:RPS></r>", "rps", false, true, true), "<x>1</x>");
    EXPECT_EQ(ExtrairConteudoTag("<El:RPS><x>1</x></El:RPS>", "rps", true, true, true), "<El:RPS><x>1</x></El:RPS>");
    EXPECT_EQ(ExtrairConteudoTag("<a><b/></a>", "b"), "");
    EXPECT_EQ(ExtrairConteudoTagComPrefixo("<soap:Body><ret>ok</ret></soap:Body>", "Body"), "<ret>ok</ret>");
    // The names are tried in order and blank content does not count, so x, holding one space,
    // gives way to ret.
    EXPECT_EQ(ExtrairConteudoPrimeiraTag({"x", "ret"}, "<r><x> </x><ret>ok</ret></r>"), "ok");
    EXPECT_EQ(ExtrairConteudoPrimeiraTag({"x"}, "<r></r>"), "");
}

TEST(FxXmlTexto, MarkersAndMarkup)
{
    EXPECT_EQ(TextoEntreMarcadores("a[b]c", "[", "]"), "b");
    EXPECT_EQ(TextoEntreMarcadores("a[b]c", "[", "]", true), "[b]");
    EXPECT_EQ(TextoEntreMarcadores("abc", "[", "]"), "");
    EXPECT_EQ(TextoEntreMarcadores("a[bc", "[", "]"), "");
    EXPECT_EQ(RemoverMarcacoes("<p>Olá <b>mundo</b></p>"), "Olá mundo");
    // A < followed by a space opens no tag, so it stays as text while the i tags go.
    EXPECT_EQ(RemoverMarcacoes("a < b <i>c</i>"), "a < b c");
    EXPECT_EQ(RemoverMarcacoes("sem > tags"), "sem > tags");
}

TEST(FxXmlTexto, HtmlEntities)
{
    // Nested escapes are undone to the end here: &amp;lt; becomes &lt; and then <.
    // DecodificarTextoXml stops after one level.
    EXPECT_EQ(ConverterEntidadesHTML("&amp;lt;"), "<");
    EXPECT_EQ(ConverterEntidadesHTML("S&atilde;o &Ccedil; &apos;"), "São Ç '");
    // A lone 0xE3 byte is not valid UTF-8, so the expected ã shows it being read as a Latin-1
    // character.
    EXPECT_EQ(ConverterEntidadesHTML("\xE3", true, false), "ã");
    EXPECT_EQ(ConverterEntidadesHTML("a&<>\"'\xE3", false), "a&amp;&lt;&gt;&quot;&#39;ã");
}

TEST(FxXmlTexto, Declarations)
{
    const QString decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    EXPECT_TRUE(XmlDeclaraUTF8(decl + "<a/>"));
    // A declaration that sits behind 50 blanks no longer counts.
    EXPECT_FALSE(XmlDeclaraUTF8(QString(50, ' ') + decl));
    EXPECT_FALSE(XmlDeclaraUTF8("<a/>"));
    const QString garantido = GarantirXmlUTF8("<a>ç</a>");
    // The body comes back with one character per UTF-8 byte: ç is C3 A7, hence two characters.
    EXPECT_EQ(garantido, decl + "<a>\u00C3\u00A7</a>");
    EXPECT_EQ(DecodificarXmlUTF8(garantido), "<a>ç</a>");
    EXPECT_EQ(DecodificarXmlUTF8("<a>ç</a>"), "<a>ç</a>");
    EXPECT_EQ(ObterDeclaracaoXml("x" + decl + "<a/>"), decl);
    EXPECT_EQ(ObterDeclaracaoXml("<?xml"), "");
    EXPECT_EQ(ApagarDeclaracaoXml(decl + "<a/>"), "<a/>");
    EXPECT_EQ(IncluirDeclaracaoXmlSeFaltar("<a/>", decl), decl + "<a/>");
    EXPECT_EQ(IncluirDeclaracaoXmlSeFaltar(decl + "<a/>", decl), decl + "<a/>");
    // Text that is not a declaration is not put in front.
    EXPECT_EQ(IncluirDeclaracaoXmlSeFaltar("<a/>", "xml"), "<a/>");
}

// A body in ISO-8859-1: its own characters as single bytes, the others (a BMP one and one beyond it)
// as references a reader turns back into them.
TEST(FxXmlTexto, Latin1)
{
    const QString decl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    EXPECT_TRUE(XmlDeclaraLatin1(decl + "<a/>"));
    EXPECT_FALSE(XmlDeclaraLatin1("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>iso-8859-1</a>"));
    EXPECT_FALSE(XmlDeclaraLatin1("<a>iso-8859-1 encoding</a>"));
    // The emoji fills two UTF-16 units but must give one reference: 0x1F600 is 128512.
    EXPECT_EQ(XmlEmLatin1(QStringLiteral("<a b=\"ç\">é € \U0001F600</a>")),
              QByteArray("<a b=\"\xE7\">\xE9 &#8364; &#128512;</a>"));
}

TEST(FxXmlTexto, PreparingFieldText)
{
    EXPECT_EQ(PrepararTextoXml(true, "a    b"), "a b");
    EXPECT_EQ(PrepararTextoXml(true, "x & y"), "x &amp; y");
    // A CR LF pair counts as one break, so a single separator replaces it.
    EXPECT_EQ(PrepararTextoXml(true, "l1\r\nl2", true, true, ";"), "l1;l2");
    EXPECT_EQ(PrepararTextoXml(true, "l1\nl2", true, true, "\n"), "l1\nl2");
    // With the first flag off the inner double space survives, though the ends are still trimmed.
    // Latin-1 has no 日, so it turns into a question mark.
    EXPECT_EQ(PrepararTextoXml(false, " Ação  日 ", false), "Ação  ?");
    EXPECT_EQ(PrepararTextoXml(true, "<'\">"), "&lt;&#39;&quot;&gt;");
}

TEST(FxXmlTexto, DecodingFieldTextOnce)
{
    EXPECT_EQ(DecodificarTextoXml("&lt;a&gt; &amp;amp;"), "<a> &amp;");
    EXPECT_EQ(DecodificarTextoXml("A&#xE7;&#xE3;o"), "Ação");
    EXPECT_EQ(DecodificarTextoXml(" <![CDATA[x < y]]> "), "x < y");
    EXPECT_EQ(DecodificarTextoXml("&amp;lt;"), "&lt;");
    EXPECT_EQ(DecodificarTextoXml(" plain "), "plain");
    // Entities declared in a DOCTYPE are not expanded; the text returns unchanged.
    EXPECT_EQ(DecodificarTextoXml("<!DOCTYPE x [<!ENTITY e \"boom\">]>&e;"), "<!DOCTYPE x [<!ENTITY e \"boom\">]>&e;");
    EXPECT_EQ(DecodificarTextoXml("<b>a &amp; b</b>"), "<b>a & b</b>");
}

TEST(FxXmlTexto, PlainTextDecodesAsTheParserDoes)
{
    // An empty CDATA section sends the same text through libxml2.
    for (const char *texto : {"A &amp; B", "&lt;&gt;&quot;&apos;&#39;", "&amp;amp;lt;", "caf&#233; &#x41;&#x1F600;",
                              "  espaços  ", "x&#10;y", "&#x20AC; 5"}) {
        const QString t = QString::fromUtf8(texto);
        EXPECT_EQ(DecodificarTextoXml(t), DecodificarTextoXml("<![CDATA[]]>" + t)) << texto;
    }
}

}  // namespace
