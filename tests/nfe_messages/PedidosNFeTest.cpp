/*
 * Checks the request messages other than events: voiding of numbers, document distribution,
 * registry, status, receipt and note queries, and the CSC administration. Each test fills a
 * request, calls GerarXML and compares the text, the alerts and, for many of them, the schema's
 * verdict. A false answer means alerts were raised, not that nothing was written, so the text of
 * refused requests is examined as well. The last test goes the other way and reads a voiding back
 * from the request and its answer stored together.
 */
#include "AuxiliaresMensagens.h"

#include "nfe/messages/InutNFe.h"
#include "nfe/messages/MensagensNFe.h"
#include "nfe/messages/PedidosNFe.h"

#include <gtest/gtest.h>

using namespace auxmsg;

namespace {

// Joins the alerts one per line, for searching and for failure messages.
QString alertas(const TGerador &g) { return g.ListaDeAlertas.join(QLatin1Char('\n')); }

}  // namespace

TEST(PedidosNFe, InutilizacaoComIdDe43EValidaNoSchema)
{
    TinutNFe inut = InutilizacaoDeExemplo();
    // "#x" does not name the request's real ID, which is built later by GerarXML; a schema checks
    // the form of the reference and not what it points at.
    AssinarFicticio(inut.signature, QStringLiteral("#x"));
    EXPECT_TRUE(inut.GerarXML()) << alertas(inut.Gerador).toStdString();
    // The ID is "ID", state 35, year 24, the 14-digit CNPJ, model 55, series 001 and the first and
    // last numbers in nine digits each, 10 and 12: 2 + 2 + 2 + 14 + 2 + 3 + 9 + 9 = 43.
    EXPECT_EQ(inut.ID, QStringLiteral("ID3524") + kCNPJ + QStringLiteral("55001000000010000000012"));
    EXPECT_EQ(inut.ID.size(), 43);
    // After writing, the object's year has the same two digits as the XML and the ID.
    EXPECT_EQ(inut.ano, 24);
    const QString xml = inut.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(QStringLiteral("<ano>24</ano>")));
    EXPECT_EQ(xml.count(QStringLiteral("&amp;")), 1);
    EXPECT_EQ(ErrosSchema(xml, QStringLiteral("inutNFe_v4.00.xsd")), std::string());
}

TEST(PedidosNFe, InutilizacaoComAlertas)
{
    TinutNFe curto = InutilizacaoDeExemplo();
    // An 11-digit document where 14 are expected shortens the ID from 43 to 40, and that length is
    // what raises the alert.
    curto.CNPJ = kCPF;
    EXPECT_FALSE(curto.GerarXML());
    EXPECT_EQ(curto.ID.size(), 40);
    EXPECT_TRUE(alertas(curto.Gerador).contains(QStringLiteral("ID de inutilização inválido")));

    TinutNFe invertido = InutilizacaoDeExemplo();
    // The sample's last number is 12, so starting at 20 inverts the range; 99 is not a state's
    // code. The two mistakes must both be reported, so the first must not end the checking.
    invertido.nNFIni = 20;
    invertido.cUF = 99;
    EXPECT_FALSE(invertido.GerarXML());
    EXPECT_TRUE(alertas(invertido.Gerador).contains(QStringLiteral("O numero final não pode ser menor que o inicial")));
    EXPECT_TRUE(alertas(invertido.Gerador).contains(QStringLiteral("Conteúdo inválido")));
    // The inverted range is written as given, neither swapped nor left out.
    EXPECT_TRUE(invertido.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<nNFIni>20</nNFIni><nNFFin>12</nNFFin>")));
    // The year may come with two or four digits: 24 and 2024 must give the same ID.
    EXPECT_EQ(TinutNFe::MontarID(35, 24, kCNPJ, 55, 1, 1, 1), TinutNFe::MontarID(35, 2024, kCNPJ, 55, 1, 1, 1));
}

TEST(PedidosNFe, DistribuicaoEscolheUmaForma)
{
    // An NSU is preferred to a key, and a key to the last NSU, which is the form used when nothing
    // is set. The first case gives both NSU 5 and a key and must write only consNSU. Numbers are
    // padded to fifteen digits, so 123 becomes 000000000000123, while a sixteen-digit value
    // becomes zeros. "12a" also becomes zeros but still selects consNSU, since the choice depends
    // on the field being filled.
    struct Caso {
        QString nsu, chave, ultNSU, esperado, ausente;
    } casos[] = {
        {QStringLiteral("5"), Chave(35, kCNPJ, 55, 1, 1), QString(),
         QStringLiteral("<consNSU><NSU>000000000000005</NSU></consNSU>"), QStringLiteral("consChNFe")},
        {QString(), QString(), QString(), QStringLiteral("<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"),
         QStringLiteral("consNSU")},
        {QString(), QString(), QStringLiteral("123"), QStringLiteral("<ultNSU>000000000000123</ultNSU>"), QString()},
        // Beyond 32 bits an NSU is still an NSU; only what is not a fifteen-digit number reads as 0.
        {QString(), QString(), QStringLiteral("2147483648"), QStringLiteral("<ultNSU>000002147483648</ultNSU>"), QString()},
        {QString(), QString(), QStringLiteral("999999999999999"), QStringLiteral("<ultNSU>999999999999999</ultNSU>"),
         QString()},
        {QString(), QString(), QStringLiteral("1000000000000000"), QStringLiteral("<ultNSU>000000000000000</ultNSU>"),
         QString()},
        {QStringLiteral("12a"), QString(), QString(), QStringLiteral("<NSU>000000000000000</NSU>"), QString()},
        {QString(), Chave(35, kCNPJ, 55, 1, 1), QString(),
         QStringLiteral("<consChNFe><chNFe>") + Chave(35, kCNPJ, 55, 1, 1) + QStringLiteral("</chNFe></consChNFe>"),
         QStringLiteral("distNSU")},
    };
    for (const Caso &c : casos) {
        // The third argument names an outer wrapper and is empty here, as the schema checked below
        // starts at distDFeInt itself. The next two name the elements that hold the key.
        TDistDFeInt d(QStringLiteral("1.01"), AtributoNamespaceNFe(), QString(), QStringLiteral("consChNFe"),
                      QStringLiteral("chNFe"), true);
        d.tpAmb = TpcnTipoAmbiente::taHomologacao;
        d.cUFAutor = 35;
        d.CNPJCPF = kCNPJ;
        d.NSU = c.nsu;
        d.Chave = c.chave;
        d.ultNSU = c.ultNSU;
        EXPECT_TRUE(d.GerarXML()) << alertas(d.Gerador).toStdString();
        const QString xml = d.Gerador.ArquivoFormatoXML;
        EXPECT_TRUE(xml.contains(c.esperado)) << xml.toStdString();
        // Each string contains the empty one, so without this test the cases that name no absent
        // text would fail.
        if (!c.ausente.isEmpty())
            EXPECT_FALSE(xml.contains(c.ausente));
        EXPECT_EQ(ErrosSchema(xml, QStringLiteral("distDFeInt_v1.01.xsd")), std::string());
    }
    // With a wrapper named, the request must be written inside it.
    TDistDFeInt envelope(QStringLiteral("1.01"), AtributoNamespaceNFe(), QStringLiteral("nfeDadosMsg"),
                         QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    envelope.CNPJCPF = kCNPJ;
    // A key of three digits makes GerarXML answer false, yet the text is there and the alert names
    // the key.
    envelope.Chave = QStringLiteral("123");
    EXPECT_FALSE(envelope.GerarXML());
    EXPECT_TRUE(envelope.Gerador.ArquivoFormatoXML.startsWith(QStringLiteral("<nfeDadosMsg><distDFeInt")));
    EXPECT_TRUE(alertas(envelope.Gerador).contains(QStringLiteral("Chave do DFe inválida")));
}

TEST(PedidosNFe, ConsultaCadastroEscreveUmDocumento)
{
    TConsCad a;
    a.Versao = QStringLiteral("2.00");
    a.UF = QStringLiteral("SP");
    a.IE = QStringLiteral("110042490114");
    // Both the state registration and the CNPJ are filled, but the query takes a single document
    // and the registration wins.
    a.CNPJ = kCNPJ;
    EXPECT_TRUE(a.GerarXML());
    EXPECT_TRUE(a.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<IE>110042490114</IE></infCons>")));
    EXPECT_FALSE(a.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<CNPJ>")));
    EXPECT_EQ(ErrosSchema(a.Gerador.ArquivoFormatoXML, QStringLiteral("consCad_v2.00.xsd")), std::string());

    TConsCad b;
    b.Versao = QStringLiteral("2.00");
    b.UF = QStringLiteral("SP");
    // The field takes either document: with 11 digits it must be written under the CPF tag.
    b.CNPJ = kCPF;
    b.GerarXML();
    EXPECT_TRUE(b.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<CPF>") + kCPF + QStringLiteral("</CPF>")));
    EXPECT_EQ(ErrosSchema(b.Gerador.ArquivoFormatoXML, QStringLiteral("consCad_v2.00.xsd")), std::string());
}

TEST(PedidosNFe, StatusReciboConsultaECsc)
{
    TConsStatServ com(QStringLiteral("4.00"), AtributoNamespaceNFe(), QString(), true);
    com.cUF = 35;
    EXPECT_TRUE(com.GerarXML());
    EXPECT_EQ(ErrosSchema(com.Gerador.ArquivoFormatoXML, QStringLiteral("consStatServ_v4.00.xsd")), std::string());
    // The last argument decides whether the state's code is written. With false, xServ follows
    // tpAmb directly, and the 1 is what tpAmb holds when nobody sets it.
    TConsStatServ sem(QStringLiteral("4.00"), AtributoNamespaceNFe(), QString(), false);
    sem.GerarXML();
    EXPECT_TRUE(sem.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<tpAmb>1</tpAmb><xServ>STATUS</xServ>")));

    TConsReciDFe reci(QStringLiteral("4.00"), AtributoNamespaceNFe(), QStringLiteral("NFe"));
    reci.nRec = QStringLiteral("351000000000001");
    EXPECT_TRUE(reci.GerarXML());
    EXPECT_EQ(ErrosSchema(reci.Gerador.ArquivoFormatoXML, QStringLiteral("consReciNFe_v4.00.xsd")), std::string());
    TConsReciDFe ruim(QStringLiteral("4.00"), AtributoNamespaceNFe(), QStringLiteral("NFe"));
    // Fifteen characters as in the valid receipt, but the last is a letter, so checking the length
    // alone would let it through.
    ruim.nRec = QStringLiteral("35100000000000A");
    EXPECT_FALSE(ruim.GerarXML());

    TConsSitNFe sit;
    sit.Versao = QStringLiteral("4.00");
    sit.chNFe = Chave(35, kCNPJ, 55, 1, 1);
    EXPECT_TRUE(sit.GerarXML());
    EXPECT_EQ(ErrosSchema(sit.Gerador.ArquivoFormatoXML, QStringLiteral("consSitNFe_v4.00.xsd")), std::string());

    TAdmCSCNFCe consulta;
    consulta.Versao = QStringLiteral("1.00");
    // Only the first eight digits of the CNPJ are asked for; they are the 11222333 expected
    // further down.
    consulta.raizCNPJ = kCNPJ.left(8);
    EXPECT_TRUE(consulta.GerarXML());
    // The operation is not set, and in that state the request is a query, which has no dadosCsc
    // group.
    EXPECT_FALSE(consulta.Gerador.ArquivoFormatoXML.contains(QStringLiteral("dadosCsc")));
    TAdmCSCNFCe revoga;
    revoga.Versao = QStringLiteral("1.00");
    revoga.raizCNPJ = kCNPJ.left(8);
    // Revoking is written as 3 and needs the code's data; idCsc 1 is padded to six digits, 000001.
    revoga.indOP = TpcnIndOperacao::ioRevogaCSC;
    revoga.idCsc = 1;
    revoga.codigoCsc = QStringLiteral("0123456789ABCDEF");
    EXPECT_TRUE(revoga.GerarXML());
    EXPECT_TRUE(revoga.Gerador.ArquivoFormatoXML.contains(
        QStringLiteral("<indOp>3</indOp><raizCNPJ>11222333</raizCNPJ><dadosCsc><idCsc>000001</idCsc>")));
}

TEST(PedidosNFe, JustificativaDaInutilizacao)
{
    // Line breaks become semicolons, with \r\n counting as one break and not two. Runs of blanks
    // shrink to one, accents go only when the option asks for it, and the special characters are
    // escaped after that.
    struct Caso {
        QString texto;
        bool retirarAcentos;
        QString escrito;
    } casos[] = {
        {QStringLiteral("Linha um\r\nlinha dois\nlinha tres"), true,
         QStringLiteral("<xJust>Linha um;linha dois;linha tres</xJust>")},
        {QStringLiteral("Numeração  pulada   por falha"), true,
         QStringLiteral("<xJust>Numeracao pulada por falha</xJust>")},
        {QStringLiteral("Numeração pulada por falha"), false,
         QStringLiteral("<xJust>Numeração pulada por falha</xJust>")},
        {QStringLiteral("Falha <grave> & \"rara\""), true,
         QStringLiteral("<xJust>Falha &lt;grave&gt; &amp; &quot;rara&quot;</xJust>")},
    };
    for (const Caso &c : casos) {
        // A new request for each case keeps the option of one from reaching the next.
        TinutNFe inut = InutilizacaoDeExemplo();
        inut.xJust = c.texto;
        // Has to be set before GerarXML, which reads it while writing the text.
        inut.Gerador.Opcoes.RetirarAcentos = c.retirarAcentos;
        EXPECT_TRUE(inut.GerarXML()) << alertas(inut.Gerador).toStdString();
        EXPECT_TRUE(inut.Gerador.ArquivoFormatoXML.contains(c.escrito)) << inut.Gerador.ArquivoFormatoXML.toStdString();
    }
}

TEST(PedidosNFe, InutilizacaoLidaDoParPedidoEResposta)
{
    TinutNFe pedido = InutilizacaoDeExemplo();
    pedido.xJust = QStringLiteral("Numeracao pulada por falha & erro");
    AssinarFicticio(pedido.signature, QStringLiteral("#x"));
    // ASSERT instead of EXPECT, because the rest of the test is built on this text.
    ASSERT_TRUE(pedido.GerarXML());
    // Request and answer are put under one root, whose namespace the answer inherits. The arg call
    // belongs to the last literal alone, so the request's text is never searched for place
    // markers.
    const QString par =
        QStringLiteral("<ProcInutNFe versao=\"4.00\" ") + AtributoNamespaceNFe() + QLatin1Char('>') +
        pedido.Gerador.ArquivoFormatoXML +
        QStringLiteral("<retInutNFe versao=\"4.00\"><infInut Id=\"ID352400000000000001\"><tpAmb>2</tpAmb>"
                       "<verAplic>SP_4</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de numero homologado</xMotivo>"
                       "<cUF>35</cUF><ano>24</ano><CNPJ>%1</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni>"
                       "<nNFFin>12</nNFFin><dhRecbto>2024-05-10T10:00:00-03:00</dhRecbto><nProt>135240000000077</nProt>"
                       "</infInut></retInutNFe></ProcInutNFe>")
            .arg(kCNPJ);
    EXPECT_EQ(ErrosSchema(par, QStringLiteral("procInutNFe_v4.00.xsd")), std::string());
    TRetInutNFe r;
    r.Leitor.Arquivo = par;
    ASSERT_TRUE(r.LerXml());
    // The answer has an Id of its own, ID352400000000000001, but the one kept must be the
    // request's.
    EXPECT_EQ(r.Id, pedido.ID);
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.cStat, 102);
    EXPECT_EQ(r.CNPJ, kCNPJ);
    EXPECT_EQ(r.Modelo, 55);
    EXPECT_EQ(r.nNFFin, 12);
    EXPECT_EQ(r.nProt, QStringLiteral("135240000000077"));
    // The answer carries no justification, so this comes from the request, with &amp; turned back
    // into a plain ampersand.
    EXPECT_EQ(r.xJust, QStringLiteral("Numeracao pulada por falha & erro"));
}
