/*
 * Drives the simulated tax authority in memory: a request is built as XML, signed where the
 * service needs it, wrapped in an envelope by soap() and handed to responder(), and resultado()
 * cuts the answer out again for the component's own readers. Each test starts its own double. The
 * double keeps the notes, events and number ranges it has accepted, so the order of calls inside a
 * test matters: a duplicate, a cancellation or a consultation rests on what was sent before it.
 */
#include "AmbienteServicos.h"

#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/FusoHorario.h"
#include "https/SampleNotes.h"
#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/InutNFe.h"
#include "nfe/messages/MensagensNFe.h"
#include "nfe/messages/PedidosNFe.h"
#include "nfe/messages/RetDistDFeInt.h"
#include "nfe/messages/RetEventoNFe.h"
#include "platform/crypto/SchemaValidator.h"
#include "nfe/messages/RetornosNFe.h"
#include "platform/crypto/XmlSigner.h"
#include "sefaz/SefazRegras.h"
#include "sefaz/SefazXml.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quelvar;
using namespace quelvar::testsupport;

namespace {

// The client certificate of the shared test PKI, as the signer reads it.
const crypto::Certificate &certificado()
{
    // The function-local static reads the PKCS#12 data on first use and keeps the certificate
    // until the program ends, so the returned reference stays valid for the signing calls of later
    // tests.
    static const crypto::Certificate c = crypto::Certificate::fromPkcs12(pki().cliente.pfx, "1234");
    return c;
}

// Signs the document with an enveloped signature. The reference is "#" plus id, so id must match
// the Id attribute of the signed element, for instance NFe followed by the 44-digit key, and the
// XML must already have its final text.
QByteArray assinar(const QByteArray &xml, const QByteArray &elemento, const QByteArray &id)
{
    crypto::SignRequest r;
    r.xml = xml;
    r.docElement = elemento;
    r.signatureTemplate = sampleSignatureTemplate("#" + id);
    return crypto::signEnveloped(r, certificado());
}

// The request as the web-service client posts it.
HttpsTestServer::Request soap(const QByteArray &mensagem, const QString &wsdl = QStringLiteral("NFeAutorizacao4"))
{
    // The wsdl name goes into the namespace of nfeDadosMsg and nowhere else. Several tests leave
    // the default while asking for a status, a consultation or an event and still expect that
    // service's answer, so the double chooses the service from the message itself.
    HttpsTestServer::Request p;
    p.method = "POST";
    // The message is joined to the tags with no blank or line break between them, because the
    // double refuses such blanks with 588.
    p.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
             "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg "
             "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/" +
             wsdl.toUtf8() + "\">" + mensagem + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
    return p;
}

// Returns the XML inside nfeResultMsg, or an empty string when its closing tag is absent, as in a
// truncated body.
QString resultado(const HttpsTestServer::Response &r)
{
    const QString t = QString::fromUtf8(r.body);
    // Looking for the bracket from the tag name onwards skips any attributes of nfeResultMsg. If
    // the tag is missing, the search starts at -1, which is the last character, and may still find
    // a bracket; the check on the closing tag below covers that case.
    const qsizetype a = t.indexOf(QLatin1Char('>'), t.indexOf(QLatin1String("<nfeResultMsg")));
    const qsizetype f = t.indexOf(QLatin1String("</nfeResultMsg>"));
    return (a < 0 || f < 0) ? QString() : t.mid(a + 1, f - a - 1);
}

// The sample note under this key, its numeric code and check digit agreeing with the key.
QByteArray notaAssinada(const QByteArray &chave = sampleNFeKey())
{
    QByteArray nfe = sampleNFe(1);
    // These edits come before the signature, since a later change would break its digest. Counting
    // from zero, digits 35 to 42 of the key are the numeric code and 43 is the check digit, so a
    // key ending in 000009015 gives cNF 00000901 and cDV 5.
    nfe.replace(sampleNFeKey(), chave);
    nfe.replace("<cNF>00000001</cNF>", "<cNF>" + chave.mid(35, 8) + "</cNF>");
    nfe.replace("<cDV>0</cDV>", "<cDV>" + chave.right(1) + "</cDV>");
    return assinar(nfe, "NFe", "NFe" + chave);
}

// Wraps one signed note in a batch. With sincrono the batch asks for the protocol in the same
// answer; without it, for a receipt to be queried later.
QByteArray lote(const QByteArray &nfe, bool sincrono)
{
    QByteArray l = "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote><indSinc>";
    l += sincrono ? "1" : "0";
    l += "</indSinc>";
    // An XML declaration may stand only at the very start of a document, so the note loses its own
    // before going inside the batch. The rest is copied unchanged, which keeps the signature
    // valid.
    if (nfe.startsWith("<?xml"))
        l += nfe.mid(nfe.indexOf("?>") + 2);
    else
        l += nfe;
    return l + "</enviNFe>";
}

// Builds and signs a cancellation with sequence 1 for the given key. The protocol number is a
// fixed text and is not taken from the double's authorisation answer.
QByteArray cancelamento(const QString &chave)
{
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    TEventoNFe ev;
    ev.idLote = 3;
    ev.Versao = QStringLiteral("1.00");
    TInfEventoCollectionItem &item = *ev.New();
    item.InfEvento.tpAmb = TpcnTipoAmbiente::taHomologacao;
    item.InfEvento.chNFe = chave;
    item.InfEvento.CNPJ = QStringLiteral("11222333000181");
    item.InfEvento.dhEvento = QDateTime(QDate(2024, 1, 15), QTime(11, 0));
    item.InfEvento.tpEvento = TpcnTpEvento::teCancelamento;
    item.InfEvento.nSeqEvento = 1;
    item.InfEvento.detEvento.nProt = QStringLiteral("135000000000001");
    item.InfEvento.detEvento.xJust = QStringLiteral("Cliente desistiu da compra");
    ev.GerarXML();  // the sample key has no valid check digit: the alert does not stop the message
    // The id is never set by hand: GerarXML fills it in, so it must be read after that call for
    // the signature to point at the right element.
    return assinar(ev.Gerador.ArquivoFormatoXML.toUtf8(), "evento", item.InfEvento.id.toUtf8());
}

// The status request of the sample issuer's state, as the component writes it.
QByteArray pedidoDeStatus()
{
    TConsStatServ st(QStringLiteral("4.00"), AtributoNamespaceNFe(), QString(), true);
    st.cUF = 35;
    st.tpAmb = TpcnTipoAmbiente::taHomologacao;
    st.GerarXML();
    return st.Gerador.ArquivoFormatoXML.toUtf8();
}

// Reads a synchronous answer with the consultation reader. Renaming the root, in the opening and
// closing tags alike, is enough because both answers carry a cStat and a protNFe block. In the
// result, cStat belongs to the batch and protNFe.cStat to the note. The outcome of LerXml is
// dropped, so callers must check the codes.
TRetConsSitNFe protocoloSincrono(const QString &resposta)
{
    TRetConsSitNFe r;
    QString t = resposta;
    t.replace(QLatin1String("retEnviNFe"), QLatin1String("retConsSitNFe"));
    r.Leitor.Arquivo = t;
    r.LerXml();
    return r;
}

}  // namespace

// Three levels of answer: a valid status request gets 107, a message outside the schema gets a
// normal answer with a rejection code, and a body that is no envelope gets an HTTP error.
TEST(SefazSimulada, StatusEMensagemForaDoSchema)
{
    SefazSimulada sefaz(opcoes());
    TRetConsStatServ r;
    r.Leitor.Arquivo = resultado(sefaz.responder(soap(pedidoDeStatus(), QStringLiteral("NFeStatusServico4"))));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 107);

    // The schema allows 1 or 2 in tpAmb, so 7 fails it. The refusal still arrives as a well-formed
    // retConsStatServ, which is why LerXml must succeed before 225 is compared.
    TRetConsStatServ ruim;
    ruim.Leitor.Arquivo = resultado(sefaz.responder(soap("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                                                         "versao=\"4.00\"><tpAmb>7</tpAmb></consStatServ>")));
    ASSERT_TRUE(ruim.LerXml());
    EXPECT_EQ(ruim.cStat, 225);

    HttpsTestServer::Request semSoap;
    semSoap.body = "<consStatServ/>";
    EXPECT_EQ(sefaz.responder(semSoap).status, 500);
}

// The data area as the authority reads it before any schema, each refusal with its code and the text
// the rules file publishes: a note sent as escaped text (243), an envelope in another encoding (402),
// a prefix (404), another namespace (587), line breaks around or between the tags (588). A declaration
// inside the body breaks the envelope itself.
TEST(SefazSimulada, AreaDeDadosRecusadaAntesDoSchema)
{
    SefazSimulada sefaz(opcoes());
    const QByteArray status = pedidoDeStatus();
    QByteArray prefixado = status;
    // The first replacement also hits closing tags and leaves the slash after the prefix; the
    // second puts it back in front. The third binds the prefix to the namespace, so the message
    // stays well-formed and is refused for the prefix alone.
    prefixado.replace("<", "<nfe:").replace("<nfe:/", "</nfe:").replace(" xmlns=", " xmlns:nfe=");
    QByteArray iso = soap(status, QStringLiteral("NFeStatusServico4")).body;
    // Just the declared encoding changes; the bytes of the envelope stay as they were.
    iso.replace("encoding=\"utf-8\"", "encoding=\"ISO-8859-1\"");
    const QByteArray nota = lote(notaAssinada(), true);
    // The changes are made to the message before soap() wraps it, so the envelope's own namespace
    // and tags stay intact. In the last row the blanks go between indSinc and NFe, outside the
    // signed element, so 588 is due to the layout and not to the signature.
    const struct {
        const char *nome;
        QByteArray corpo;
        int cStat;
    } casos[] = {
        {"como sai do programa", soap(status).body, 107},
        {"mensagem em texto escapado", soap(QString::fromUtf8(status).toHtmlEscaped().toUtf8()).body, 243},
        {"envelope em ISO-8859-1", iso, 402},
        {"prefixo", soap(prefixado).body, 404},
        {"outro namespace", soap(QByteArray(status).replace("portalfiscal.inf.br/nfe\"", "portalfiscal.inf.br/nfe/v2\"")).body, 587},
        {"quebra de linha antes", soap("\r\n" + status).body, 588},
        {"lote com a nota recuada", soap(QByteArray(nota).replace("</indSinc><NFe", "</indSinc>\n  <NFe")).body, 588},
    };
    for (const auto &c : casos) {
        HttpsTestServer::Request p;
        p.body = c.corpo;
        const QString r = resultado(sefaz.responder(p));
        EXPECT_EQ(campo(r, QStringLiteral("cStat")).toInt(), c.cStat) << c.nome << "\n" << r.toStdString();
        // 107 is a success and not a refusal, so its text is not compared with the rules file.
        if (c.cStat != 107)
            EXPECT_EQ(campo(r, QStringLiteral("xMotivo")), textoDaRegra(c.cStat)) << c.nome;
    }
    HttpsTestServer::Request declaracaoDentro = soap("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + status);
    const HttpsTestServer::Response quebrado = sefaz.responder(declaracaoDentro);
    EXPECT_EQ(quebrado.status, 500);
    EXPECT_TRUE(quebrado.body.contains("Mensagem SOAP 1.2 inválida"));
}

// A note is authorised once, then the same note and another key for the same number are refused,
// and the consultation still returns the first protocol.
TEST(SefazSimulada, AutorizacaoSincronaDuplicidadeEConsulta)
{
    SefazSimulada sefaz(opcoes());
    const QByteArray nfe = notaAssinada();
    const TRetConsSitNFe primeira = protocoloSincrono(resultado(sefaz.responder(soap(lote(nfe, true)))));
    // 104 says that the batch was processed and 100 that the note was authorised; a batch can be
    // processed while its note is refused, as with 204 and 539 below.
    EXPECT_EQ(primeira.cStat, 104);
    EXPECT_EQ(primeira.protNFe.cStat, 100);
    EXPECT_FALSE(primeira.protNFe.nProt.isEmpty());
    EXPECT_EQ(primeira.protNFe.chNFe, QString::fromLatin1(sampleNFeKey()));

    EXPECT_EQ(protocoloSincrono(resultado(sefaz.responder(soap(lote(nfe, true))))).protNFe.cStat, 204);
    QByteArray outraChave = sampleNFeKey();
    // Index 40 lies in the numeric code, so 00000001 becomes 00000901 while issuer, series and
    // number stay the same. That makes it a second key for a number already used, which is 539 and
    // not the plain duplicate 204. The check digit is then recomputed from the first 43 digits.
    outraChave[40] = '9';
    int dv = 0;
    DigitoChaveAcesso(QString::fromLatin1(outraChave.left(43)), dv);
    outraChave[43] = char('0' + dv);
    EXPECT_EQ(protocoloSincrono(resultado(sefaz.responder(soap(lote(notaAssinada(outraChave), true))))).protNFe.cStat, 539);
    ASSERT_EQ(sefaz.notas().size(), 1);

    TConsSitNFe c;
    c.Versao = QStringLiteral("4.00");
    c.chNFe = QString::fromLatin1(sampleNFeKey());
    c.GerarXML();
    TRetConsSitNFe sit;
    sit.Leitor.Arquivo = resultado(sefaz.responder(soap(c.Gerador.ArquivoFormatoXML.toUtf8())));
    ASSERT_TRUE(sit.LerXml());
    EXPECT_EQ(sit.cStat, 100);
    EXPECT_EQ(sit.protNFe.nProt, primeira.protNFe.nProt);
}

// One letter changes after signing, so the digest in the signature no longer matches the content.
// The refusal is at batch level, hence cStat and not protNFe.cStat, and nothing is stored.
TEST(SefazSimulada, AssinaturaAlteradaERecusada)
{
    SefazSimulada sefaz(opcoes());
    QByteArray nfe = notaAssinada();
    nfe.replace("VENDA DE MERCADORIA", "VENDA DE MERCADORIX");
    EXPECT_EQ(protocoloSincrono(resultado(sefaz.responder(soap(lote(nfe, true))))).cStat, 297);
    EXPECT_TRUE(sefaz.notas().isEmpty());
}

// The batch asks for a synchronous answer, but the script makes the double reply 103 with a
// receipt. With one consultation set as still in processing, the first query of the receipt gets
// 105 and the second, with identical bytes, gets 104 and the protocol.
TEST(SefazSimulada, SincronaRespondidaComLoteERecibo)
{
    SefazSimulada sefaz(opcoes());
    sefaz.roteirizar(SefazSimulada::Servico::Autorizacao, 103);
    sefaz.setConsultasEmProcessamento(1);
    TretEnvNFe env;
    env.Leitor.Arquivo = resultado(sefaz.responder(soap(lote(notaAssinada(), true))));
    ASSERT_TRUE(env.LerXml());
    EXPECT_EQ(env.cStat, 103);
    ASSERT_EQ(env.infRec.nRec.size(), 15);

    TConsReciDFe reci(QStringLiteral("4.00"), AtributoNamespaceNFe(), QStringLiteral("NFe"));
    reci.tpAmb = TpcnTipoAmbiente::taHomologacao;
    reci.nRec = env.infRec.nRec;
    reci.GerarXML();
    const QByteArray pedido = reci.Gerador.ArquivoFormatoXML.toUtf8();
    TRetConsReciDFe espera;
    espera.Leitor.Arquivo = resultado(sefaz.responder(soap(pedido)));
    ASSERT_TRUE(espera.LerXML());
    EXPECT_EQ(espera.cStat, 105);
    TRetConsReciDFe pronto;
    pronto.Leitor.Arquivo = resultado(sefaz.responder(soap(pedido)));
    ASSERT_TRUE(pronto.LerXML());
    EXPECT_EQ(pronto.cStat, 104);
    ASSERT_EQ(pronto.ProtDFe.Count(), 1);
    EXPECT_EQ(pronto.ProtDFe[0]->cStat, 100);
}

TEST(SefazSimulada, CancelamentoDuplicidadeEConsultaComEvento)
{
    SefazSimulada sefaz(opcoes());
    // The authorisation must come first: the cancellation and the consultation below need a note
    // in the double's store.
    sefaz.responder(soap(lote(notaAssinada(), true)));
    const QString chave = QString::fromLatin1(sampleNFeKey());
    const QByteArray pedido = cancelamento(chave);
    TRetEventoNFe r;
    r.Leitor.Arquivo = resultado(sefaz.responder(soap(pedido, QStringLiteral("NFeRecepcaoEvento4"))));
    ASSERT_TRUE(r.LerXml());
    // 128 is the code of the event batch and 135 that of the event inside it. Both are checked,
    // because the batch can be processed while its event is refused.
    EXPECT_EQ(r.cStat, 128);
    ASSERT_EQ(r.retEvento.Count(), 1);
    EXPECT_EQ(r.retEvento[0]->RetInfEvento.cStat, 135);

    // The same signed bytes again: same key, event type and sequence, so the event is refused with
    // 573.
    TRetEventoNFe dup;
    dup.Leitor.Arquivo = resultado(sefaz.responder(soap(pedido)));
    ASSERT_TRUE(dup.LerXml());
    EXPECT_EQ(dup.retEvento[0]->RetInfEvento.cStat, 573);

    TConsSitNFe c;
    c.Versao = QStringLiteral("4.00");
    c.chNFe = chave;
    c.GerarXML();
    TRetConsSitNFe sit;
    sit.Leitor.Arquivo = resultado(sefaz.responder(soap(c.Gerador.ArquivoFormatoXML.toUtf8())));
    ASSERT_TRUE(sit.LerXml());
    EXPECT_EQ(sit.cStat, 101);
    ASSERT_EQ(sit.procEventoNFe().Count(), 1);
    EXPECT_EQ(sit.procEventoNFe()[0]->RetEventoNFe.retEvento[0]->RetInfEvento.cStat, 135);
    // The answer with the note's registered events as the authority's schema has it, nothing of the double's own.
    const QByteArray consulta = sit.Leitor.Arquivo.toUtf8();
    const auto v = quelvar::crypto::validateAgainstSchema(consulta, opcoes().pastaSchemas + QStringLiteral("/retConsSitNFe_v4.00.xsd"));
    EXPECT_TRUE(v.valid) << v.errors.toStdString();
    EXPECT_FALSE(consulta.contains("<!--"));
    // The mark joins event type and sequence number, here 110111 for a cancellation and 1 for the
    // first one.
    EXPECT_EQ(SefazSimulada::marcaDoEvento(sefaz.notas().first().eventos.first()), QStringLiteral("110111|1"));
}

// The double's store in its data folder: a note it authorised and then cancelled is still there, with
// its protocol and event, after the double is stopped and started again; a later consultation finds it,
// the same note sent again is a duplicate, and the next protocol is a new one.
TEST(SefazSimulada, ReinicioGuardaAsNotasAutorizadas)
{
    QTemporaryDir dados;
    SefazSimulada::Opcoes o = opcoes();
    o.pastaDados = dados.path();
    const QString chave = QString::fromLatin1(sampleNFeKey());
    QString nProt;
    {
        // The inner block destroys the first double before the second one opens the same folder,
        // so what the second knows can have come only from disk. The protocol is kept outside the
        // block for the later comparisons.
        SefazSimulada sefaz(o);
        nProt = protocoloSincrono(resultado(sefaz.responder(soap(lote(notaAssinada(), true))))).protNFe.nProt;
        ASSERT_FALSE(nProt.isEmpty());
        sefaz.responder(soap(cancelamento(chave), QStringLiteral("NFeRecepcaoEvento4")));
    }
    SefazSimulada sefaz(o);
    ASSERT_EQ(sefaz.notas().size(), 1);
    EXPECT_EQ(sefaz.notas().first().chave, chave);
    EXPECT_EQ(sefaz.notas().first().nProt, nProt);
    TConsSitNFe c;
    c.Versao = QStringLiteral("4.00");
    c.chNFe = chave;
    c.GerarXML();
    TRetConsSitNFe sit;
    sit.Leitor.Arquivo = resultado(sefaz.responder(soap(c.Gerador.ArquivoFormatoXML.toUtf8())));
    ASSERT_TRUE(sit.LerXml());
    EXPECT_EQ(sit.cStat, 101);
    EXPECT_EQ(sit.protNFe.nProt, nProt);
    ASSERT_EQ(sit.procEventoNFe().Count(), 1);
    EXPECT_EQ(protocoloSincrono(resultado(sefaz.responder(soap(lote(notaAssinada(), true))))).protNFe.cStat, 204);

    QByteArray outra = sampleNFeKey();
    // Digits 25 to 33 of the key hold the note number, so 123 becomes 124 and the note is not a
    // duplicate. The nNF field must follow. This note is built by hand because notaAssinada()
    // leaves nNF alone; the numeric code is unchanged, so cNF needs no edit.
    outra.replace(25, 9, "000000124");
    int dv = 0;
    DigitoChaveAcesso(QString::fromLatin1(outra.left(43)), dv);
    outra[43] = char('0' + dv);
    QByteArray nfe = sampleNFe(1);
    nfe.replace(sampleNFeKey(), outra);
    nfe.replace("<nNF>123</nNF>", "<nNF>124</nNF>");
    nfe.replace("<cDV>0</cDV>", "<cDV>" + outra.right(1) + "</cDV>");
    const TRetConsSitNFe segunda =
        protocoloSincrono(resultado(sefaz.responder(soap(lote(assinar(nfe, "NFe", "NFe" + outra), true)))));
    EXPECT_EQ(segunda.protNFe.cStat, 100);
    // Protocols are compared as numbers to show that the sequence went on after the restart
    // instead of beginning again.
    EXPECT_GT(segunda.protNFe.nProt.toLongLong(), nProt.toLongLong());
    EXPECT_EQ(sefaz.notas().size(), 2);
}

// Voids the numbers 10 to 12 and then sends the identical signed request again: the first is
// accepted with 102, the second is refused with 563 because the range is already void.
TEST(SefazSimulada, InutilizacaoUmaVez)
{
    SefazSimulada sefaz(opcoes());
    TinutNFe inut;
    inut.Versao = QStringLiteral("4.00");
    inut.tpAmb = TpcnTipoAmbiente::taHomologacao;
    inut.cUF = 35;
    inut.ano = 2024;
    inut.CNPJ = QStringLiteral("11222333000181");
    inut.modelo = 55;
    inut.serie = 1;
    inut.nNFIni = 10;
    inut.nNFFin = 12;
    inut.xJust = QStringLiteral("Numeros pulados por falha");
    ASSERT_TRUE(inut.GerarXML());
    const QByteArray pedido = assinar(inut.Gerador.ArquivoFormatoXML.toUtf8(), "inutNFe", inut.ID.toUtf8());
    // Each call sends the request anew, so the result depends on how many calls came before it.
    const auto cStat = [&] {
        TRetInutNFe r;
        r.Leitor.Arquivo = resultado(sefaz.responder(soap(pedido)));
        r.LerXml();
        return r.cStat;
    };
    EXPECT_EQ(cStat(), 102);
    EXPECT_EQ(cStat(), 563);
}

// Walks 120 published documents by feeding each answer's ultNSU into the next request: the
// positions go 0, 50, 100, 120, with pages of 50, 50 and 20. The fourth request finds nothing new,
// gets 137 and leaves the loop; the limit of five rounds stops a position that does not advance.
TEST(SefazSimulada, DistribuicaoEmPaginasDeCinquenta)
{
    SefazSimulada sefaz(opcoes());
    for (int i = 0; i < 120; ++i)
        sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"),
                                "<resNFe><chNFe>" + QByteArray::number(i) + "</chNFe><cSitNFe>1</cSitNFe></resNFe>");
    QString ult = QStringLiteral("0");
    QList<int> paginas;
    for (int volta = 0; volta < 5; ++volta) {
        // Odd rounds use deflate and even rounds the double's other packing, so the reader has to
        // unpack both within one walk.
        sefaz.setDeflateNaDistribuicao(volta % 2 == 1);
        TDistDFeInt d(QStringLiteral("1.01"), AtributoNamespaceNFe(), QString(), QStringLiteral("consChNFe"),
                      QStringLiteral("chNFe"), true);
        d.tpAmb = TpcnTipoAmbiente::taHomologacao;
        d.cUFAutor = 35;
        d.CNPJCPF = QStringLiteral("11222333000181");
        d.ultNSU = ult;
        d.GerarXML();
        TRetDistDFeInt r;
        r.Leitor.Arquivo = resultado(sefaz.responder(soap(d.Gerador.ArquivoFormatoXML.toUtf8())));
        ASSERT_TRUE(r.LerXml());
        if (r.cStat == 137)
            break;
        EXPECT_EQ(r.cStat, 138);
        paginas << int(r.docZip.Count());
        EXPECT_EQ(r.maxNSU, QStringLiteral("000000000000120"));
        EXPECT_EQ(r.docZip[0]->schema, TSchemaDFe::schresNFe);
        ult = r.ultNSU;
    }
    EXPECT_EQ(paginas, (QList<int>{50, 50, 20}));
}

// Two registrations share one CNPJ, so a search by state registration finds one (111), a search by
// CNPJ finds both (112) and an unknown CNPJ finds none (259). The ampersand in the name must
// survive escaping and reading.
TEST(SefazSimulada, CadastroPorDocumento)
{
    SefazSimulada sefaz(opcoes());
    sefaz.cadastrar(QStringLiteral("SP"), QStringLiteral("11222333000181"), QStringLiteral("110042490114"),
                    QStringLiteral("A & B LTDA"));
    sefaz.cadastrar(QStringLiteral("SP"), QStringLiteral("11222333000181"), QStringLiteral("110042490115"),
                    QStringLiteral("FILIAL"));
    const auto consultar = [&](const QString &ie, const QString &cnpj) {
        TConsCad c;
        c.Versao = QStringLiteral("2.00");
        c.UF = QStringLiteral("SP");
        c.IE = ie;
        c.CNPJ = cnpj;
        c.GerarXML();
        // The reader is handed over by pointer, so the caller can go on reading its InfCad items
        // after the lambda returns.
        auto r = std::make_unique<TRetConsCad>();
        r->Leitor.Arquivo = resultado(sefaz.responder(soap(c.Gerador.ArquivoFormatoXML.toUtf8())));
        r->LerXML();
        return r;
    };
    const auto um = consultar(QStringLiteral("110042490114"), QString());
    EXPECT_EQ(um->cStat, 111);
    EXPECT_EQ(um->InfCad[0]->xNome, QStringLiteral("A & B LTDA"));
    EXPECT_EQ(consultar(QString(), QStringLiteral("11222333000181"))->cStat, 112);
    EXPECT_EQ(consultar(QString(), QStringLiteral("11444777000161"))->cStat, 259);
}

// The failures differ in whether the note was stored, which a client that gets no usable answer
// cannot tell by itself.
TEST(SefazSimulada, FalhasDeTransporte)
{
    SefazSimulada sefaz(opcoes());
    sefaz.falhar(SefazSimulada::Falha::Http500SoapFault);
    const auto r500 = sefaz.responder(soap(lote(notaAssinada(), true)));
    EXPECT_EQ(r500.status, 500);
    EXPECT_TRUE(r500.body.contains("soap:Fault"));
    EXPECT_TRUE(sefaz.notas().isEmpty());

    // DemoraAntes delays the answer and stores nothing; DemoraDepois gives the same delay with the
    // note already stored. The delay is just a field of the response here, so the test does not
    // wait three seconds.
    sefaz.falhar(SefazSimulada::Falha::DemoraAntes, 3000);
    const auto antes = sefaz.responder(soap(lote(notaAssinada(), true)));
    EXPECT_EQ(antes.delayMs, 3000);
    EXPECT_TRUE(sefaz.notas().isEmpty());

    sefaz.falhar(SefazSimulada::Falha::DemoraDepois, 3000);
    EXPECT_EQ(sefaz.responder(soap(lote(notaAssinada(), true))).delayMs, 3000);
    EXPECT_EQ(sefaz.notas().size(), 1);

    QByteArray outra = sampleNFeKey();
    outra[40] = '8';
    sefaz.falhar(SefazSimulada::Falha::RespostaVazia);
    EXPECT_TRUE(sefaz.responder(soap(lote(notaAssinada(outra), true))).body.isEmpty());
    sefaz.falhar(SefazSimulada::Falha::RespostaTruncada);
    // A truncated answer has a beginning but lacks the closing envelope tag, unlike the empty body
    // above.
    const auto truncada = sefaz.responder(soap(lote(notaAssinada(), true)));
    EXPECT_FALSE(truncada.body.isEmpty());
    EXPECT_FALSE(truncada.body.contains("</soap:Envelope>"));
}
