// Text clean-up of provider answers.

#include "nfse/retornos/LimpezaRetornoNFSe.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using P = TnfseProvedor;

namespace {

// Checks the text functions that strip prefixes, namespaces, language attributes and blanks from
// an answer, alone and combined in LimparRetorno. They work on strings and depend on the provider,
// so each expectation is an exact output text.
QString S(const char *t) { return QString::fromUtf8(t); }

TEST(LimpezaRetornoNFSe, Prefixos)
{
    struct Caso {
        P provedor;
        const char *entrada, *saida;
    };
    // Matching is case-sensitive, so NS2 stays. For Governa the bare letters go too, even inside
    // values: atcbtsc loses tc and ts and becomes abc. R$ is removed for NFSeBrasil but kept for
    // ABRASFv2.
    const Caso casos[] = {
        {P::proGINFES, "<ns2:A>x</ns2:A><NS2:B/>", "<A>x</A><NS2:B/>"},
        {P::proABRASFv1, "<soap12:Body><SOAP-ENV:X/><soap:Y>a soap:b</soap:Y></soap12:Body>",
         "<Body><X/><Y>a soap:b</Y></Body>"},
        {P::proGoverna, "<tc:Nota Attr=\"tcts\">atcbtsc</tc:Nota>", "<Nota Attr=\"\">abc</Nota>"},
        {P::proNFSeBrasil, "<Valor><![CDATA[R$ 10,00]]></Valor>", "<Valor> 10,00</Valor>"},
        {P::proEgoverneISS, "<Link>http//x</Link>", "<Link>https://x</Link>"},
        {P::proABRASFv2, "<Valor>R$ 1</Valor>", "<Valor>R$ 1</Valor>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(RetirarPrefixosXml(S(c.entrada), c.provedor).toStdString(), std::string(c.saida));
    }
    // Pins the size of the prefix list; adding a prefix means changing this number.
    EXPECT_EQ(PrefixosRetorno().size(), 20);
}

TEST(LimpezaRetornoNFSe, NameSpacesLinguaEVersao)
{
    // Only known namespaces are removed; the one on E is unknown and remains.
    const QString ns = S("<A xmlns=\"\"><B xmlns=\"http://www.abrasf.org.br/nfse.xsd\" xml:lang=\"pt-BR\">"
                         "<C xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"/><D xmlns=\"FISS-LEX\"/>"
                         "<E xmlns=\"http://outro\"/></B></A>");
    EXPECT_EQ(RetirarNameSpaces(RetirarXmlLang(ns, P::proNenhum)).toStdString(),
              "<A><B><C/><D/><E xmlns=\"http://outro\"/></B></A>");
    EXPECT_EQ(VersaoXMLDoRetorno(S("<Cidade>1</Cidade>")), S("1"));
    EXPECT_EQ(VersaoXMLDoRetorno(S("<cidade>1</cidade>")), S("2"));
    // Curitiba keeps its prefixes; only the namespaces go.
    EXPECT_EQ(LimparRetorno(S("<ns2:A xmlns=\"\"/>"), P::proIssCuritiba), S("<ns2:A/>"));
    EXPECT_EQ(LimparRetorno(S("<ns2:A xmlns=\"\"/>"), P::proGINFES), S("<A/>"));
}

TEST(LimpezaRetornoNFSe, EspacosEntreTags)
{
    // Blanks beside a tag go, a line break within a value stays.
    EXPECT_EQ(RetirarEspacosEntreTags(S("<a>   valor  </a>  \r<b>x\ny</b>\r")).toStdString(), "<a>valor</a><b>x\ny</b>");
    EXPECT_EQ(RetirarEspacosEntreTags(S("<a>\n</a>")).toStdString(), "<a>\n</a>");
    EXPECT_TRUE(RetirarEspacosEntreTags(QString()).isEmpty());
}

} // namespace
