// The GeisWeb RPS: its namespace on the provider's host, the two prefixes, the elements always written
// and the batch schema the provider publishes.

#include "tests/nfse_writer/EscritaTeste.h"
#include "tests/nfse_writer/NotasOutrosLayouts.h"

#include "platform/crypto/SchemaValidator.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Settings shared by the tests here. With the defaults both prefixes are empty and the elements
// come out bare. The first argument goes to prefixo3 and the second to prefixo4, and the colon
// belongs to the value, as in "ns3:".
Configuracao geisweb(const QString &p3 = {}, const QString &p4 = {})
{
    Configuracao c;
    c.url = QStringLiteral("http://www.geisweb.com.br/");
    c.prefixo = p4;
    c.prefixo3 = p3;
    return c;
}

// The ajuste given here takes the place of the default notaGeisWeb instead of adding to it, so a
// test that varies the note has to call notaGeisWeb(n) itself before its own changes.
RpsEscrito escrever(const AjusteModelo &ajuste = notaGeisWeb, const Configuracao &cfg = geisweb())
{
    return EscreverRps(TLayOutXML::loGeisWeb, P::proGeisWeb, ajuste, cfg);
}

// A plain substring search. A fragment that runs over several elements therefore also fixes their
// order and lets nothing stand between them.
bool tem(const RpsEscrito &r, const char *trecho) { return r.xml.contains(QString::fromUtf8(trecho)); }

} // namespace

TEST(NFSeWGeisWeb, RecordInTheProviderNamespace)
{
    const RpsEscrito r = escrever();
    EXPECT_TRUE(r.ok) << r.alertas.join(QLatin1Char('\n')).toStdString();
    // The prefix check runs from the root to the opening of Valores, so a new element or attribute
    // anywhere in that stretch breaks it.
    EXPECT_TRUE(r.xml.startsWith(QStringLiteral("<Rps xmlns=\"http://www.geisweb.com.br/xsd/envio_lote_rps.xsd\">"
                                                "<IdentificacaoRps><NumeroRps>15</NumeroRps></IdentificacaoRps>"
                                                "<DataEmissao>04/03/2026</DataEmissao><Servico><Valores>")))
        << r.xml.toStdString();
    // The fragments need not touch one another, so what lies between two of them is not held here.
    // The last one ends in the closing Rps tag and thereby fixes OutrosImpostos as the final
    // group.
    for (const char *t : {"<ValorServicos>100.00</ValorServicos><BaseCalculo>100.00</BaseCalculo><Aliquota>5.00</Aliquota>",
                          "<CodigoServico>0107</CodigoServico><TipoLancamento>P</TipoLancamento>",
                          "<MunicipioPrestacaoServico>3550308</MunicipioPrestacaoServico></Servico>",
                          "<PrestadorServico><IdentificacaoPrestador><CnpjCpf>11222333000181</CnpjCpf>"
                          "<InscricaoMunicipal>12345</InscricaoMunicipal><Regime>6</Regime>",
                          // The taker's city is its code, not its name.
                          "<Cidade>3550308</Cidade><Estado>SP</Estado><Cep>01001-000</Cep>",
                          "<OrgaoGerador><CodigoMunicipio>3550308</CodigoMunicipio><Uf>SP</Uf></OrgaoGerador>",
                          "<OutrosImpostos><Pis>1.65</Pis><Cofins>0.00</Cofins><Csll>0.00</Csll><Irrf>1.50</Irrf>"
                          "<Inss>0.00</Inss></OutrosImpostos></Rps>"})
        EXPECT_TRUE(tem(r, t)) << t << "\n" << r.xml.toStdString();

    // Empty elements stay, each with its alert; no host gives an alert too.
    const RpsEscrito vazio = escrever(
        [](TNFSe &n) {
            // The note is filled first and cleared afterwards; the other way round the filling
            // could put the two values back.
            notaGeisWeb(n);
            n.Tomador.RazaoSocial.clear();
            n.Servico.UFPrestacao.clear();
        },
        Configuracao{});
    // The writer reports failure yet still leaves its XML, which is why the text can be examined
    // after ok is false.
    EXPECT_FALSE(vazio.ok);
    EXPECT_TRUE(tem(vazio, "<RazaoSocial/>") && tem(vazio, "<Uf/>")) << vazio.xml.toStdString();
    // Two cleared fields, two alerts of this kind. The missing host raises one with another text,
    // counted apart on the next line, so it does not disturb this number.
    EXPECT_EQ(vazio.alertas.filter(QStringLiteral("Nenhum valor informado")).size(), 2) << vazio.alertas.join('\n').toStdString();
    EXPECT_EQ(vazio.alertas.filter(QStringLiteral("[XML] NameSpace")).size(), 1);
}

// A second run on one writer must give the same text as a single run, so nothing from the first
// may be appended or carried over.
TEST(NFSeWGeisWeb, SameXmlTwiceAndPrefixesMatch)
{
    TNFSe n;
    PreencherModelo(n);
    notaGeisWeb(n);
    const RpsEscrito primeira = EscreverModelo(n, TLayOutXML::loGeisWeb, P::proGeisWeb, geisweb());
    TNFSeW w(&n);
    w.SetLayOutXML(TLayOutXML::loGeisWeb);
    // The reference matters: the settings have to reach the writer that w runs, and
    // ArquivoFormatoXML is read back through the same c after the generation.
    auto &c = w.NFSeWClass();
    c.Provedor = P::proGeisWeb;
    // Here the host has no closing slash, while geisweb() has one. The comparison below thus also
    // requires both spellings to lead to the same namespace.
    c.URL = QStringLiteral("http://www.geisweb.com.br");
    ASSERT_TRUE(w.GerarXml());
    ASSERT_TRUE(w.GerarXml());
    EXPECT_EQ(c.Gerador.ArquivoFormatoXML, primeira.xml);

    // With both prefixes set, prefixo4 goes on Rps, its identification, the date and Servico, and
    // prefixo3 on Valores with its fields, PrestadorServico and OutrosImpostos.
    const RpsEscrito p = escrever(notaGeisWeb, geisweb(QStringLiteral("ns3:"), QStringLiteral("ns4:")));
    EXPECT_TRUE(p.xml.startsWith(QStringLiteral("<ns4:Rps xmlns=\"http://www.geisweb.com.br/xsd/envio_lote_rps.xsd\">"
                                                "<ns4:IdentificacaoRps><ns4:NumeroRps>15</ns4:NumeroRps>"
                                                "</ns4:IdentificacaoRps><ns4:DataEmissao>")))
        << p.xml.toStdString();
    EXPECT_TRUE(tem(p, "<ns4:Servico><ns3:Valores><ns3:ValorServicos>"));
    EXPECT_TRUE(tem(p, "</ns3:MunicipioPrestacaoServico></ns4:Servico><ns3:PrestadorServico>"));
    EXPECT_TRUE(p.xml.endsWith(QStringLiteral("</ns3:OutrosImpostos></ns4:Rps>")));
    // Every closing tag matches its opening tag.
    QStringList pilha;
    // Group 1 is the slash of a closing tag, group 2 the name with its prefix, group 3 the slash
    // of a self-closed element. The middle part is lazy because a greedy one would swallow that
    // last slash and leave group 3 empty.
    static const QRegularExpression tag(QStringLiteral("<(/?)([\\w:]+)[^>]*?(/?)>"));
    for (auto it = tag.globalMatch(p.xml); it.hasNext();) {
        const auto m = it.next();
        // A self-closed element opens and closes at once, so it never enters the stack.
        if (!m.captured(3).isEmpty())
            continue;
        // Opening names are pushed and a closing tag must equal the latest one: after Rps and
        // Servico, the first to close has to be Servico, with the same prefix it was opened with.
        if (m.captured(1).isEmpty())
            pilha << m.captured(2);
        else
            ASSERT_EQ(pilha.takeLast(), m.captured(2));
    }
    // A name left over would be an element that was opened and not closed.
    EXPECT_TRUE(pilha.isEmpty());
}

TEST(NFSeWGeisWeb, RpsPassesTheStoredSchema)
{
    // XML_CATALOG_FILES is where libxml2 looks for its catalogs, so it is set before the validator
    // is called. The folder is joined to the file name directly and must therefore end in a
    // separator.
    qputenv("XML_CATALOG_FILES", (PastaEsquemasNFSe() + QStringLiteral("catalog.xml")).toUtf8());
    const RpsEscrito r = escrever();
    ASSERT_TRUE(r.ok);
    // The schema describes the batch, so the single RPS is wrapped before it is validated.
    const QString lote = loteGeisWeb(r.xml);
    const auto v = quelvar::crypto::validateAgainstSchema(lote.toUtf8(), PastaEsquemasNFSe() + QStringLiteral("GeisWeb/1.00/envio_lote_rps.xsd"));
    EXPECT_TRUE(v.valid) << v.errors.toStdString() << "\n" << lote.toStdString();
}
