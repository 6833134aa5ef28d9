/*
 * Signs sample notes through the facade and has the result checked both by the facade itself and
 * by an external command-line tool, so a mistake shared by signing and verifying would still show.
 * The tests cover the digest choice, encodings, the handler that can replace signing, schema
 * errors and a certificate held in a software token. The last one calls the text helpers beneath
 * the signer directly. Apart from that one, each test configures a new facade with the shared
 * certificate and then changes only the setting it is about.
 */
#include "SslFixtures.h"

#include "dfe/util/FxErros.h"
#include "testsupport/https/SampleNotes.h"
#include "testsupport/https/SoftHsmToken.h"
#include "testsupport/https/XmlSecCli.h"

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

namespace {

QString nota(int itens) { return QString::fromUtf8(sampleNFe(itens)); }
// The directory macro must expand to a string literal, since it is joined to the path at compile
// time.
QString schemaNFe() { return QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4/nfe_v4.00.xsd"); }

}  // namespace

TEST(TDFeSSLAssinar, SignedNoteVerifiesWithTheIndependentToolAndMatchesTheSchema)
{
    TDFeSSL ssl;
    configurar(ssl);
    // The second argument names the document element and the third the element that is signed,
    // whose Id becomes the reference checked below.
    const QString assinado = ssl.Assinar(nota(3), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const CliResult cli = xmlsecVerify(assinado.toUtf8(), sslPki().pki.caPem());
    EXPECT_TRUE(cli.ok) << cli.output.toStdString();
    QString erro;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, erro)) << erro.toStdString();
    EXPECT_TRUE(ssl.Validar(assinado, schemaNFe(), erro)) << erro.toStdString();
    EXPECT_TRUE(assinado.contains(QStringLiteral("<Reference URI=\"#NFe") + QString::fromLatin1(sampleNFeKey()) + QStringLiteral("\">")));

    QString alterado = assinado;
    alterado.replace(QStringLiteral("<vProd>30.00</vProd>"), QStringLiteral("<vProd>31.00</vProd>"));
    // Stops the test if the replacement matched nothing; an unchanged note would still verify and
    // the two checks below would fail for a misleading reason.
    ASSERT_NE(alterado, assinado);
    // The signature value itself is untouched, but the digest of the signed element no longer
    // matches its content.
    EXPECT_FALSE(xmlsecVerify(alterado.toUtf8(), sslPki().pki.caPem()).ok);
    EXPECT_FALSE(ssl.VerificarAssinatura(alterado, erro));
}

TEST(TDFeSSLAssinar, Sha256WhenConfigured)
{
    TDFeSSL ssl;
    configurar(ssl);
    // The digest is read when signing, so it has to be set before the call.
    ssl.SSLDgst = TSSLDgst::dgstSHA256;
    const QString assinado = ssl.Assinar(nota(1), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_TRUE(assinado.contains(QStringLiteral("xmldsig-more#rsa-sha256")));
    const CliResult cli = xmlsecVerify(assinado.toUtf8(), sslPki().pki.caPem());
    EXPECT_TRUE(cli.ok) << cli.output.toStdString();
}

TEST(TDFeSSLAssinar, KeepsTheUtf8DeclarationAndNonAsciiText)
{
    TDFeSSL ssl;
    configurar(ssl);
    const QString declaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    QString xml = declaracao + nota(1);
    // If the sample lost this phrase the replacement would do nothing, and the search for the
    // accented text below would fail.
    xml.replace(QStringLiteral("NOTA DE TESTE"), QStringLiteral("AÇÃO À VISTA"));
    const QString assinado = ssl.Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_TRUE(assinado.startsWith(declaracao));
    EXPECT_TRUE(assinado.contains(QStringLiteral("AÇÃO À VISTA")));
    EXPECT_TRUE(xmlsecVerify(assinado.toUtf8(), sslPki().pki.caPem()).ok);

    // A declaration of another encoding no longer tells the truth about the text: it is dropped.
    const QString latin = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + nota(1);
    const QString semDeclaracao = ssl.Assinar(latin, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // The text starts directly at the root element, so the declaration was removed rather than
    // rewritten.
    EXPECT_TRUE(semDeclaracao.startsWith(QStringLiteral("<NFe ")));
}

TEST(TDFeSSLAssinar, HandlerBeforeSigningMaySignOnItsOwn)
{
    TDFeSSL ssl;
    configurar(ssl);
    QString visto;
    // The handler receives the XML by reference. What it leaves there is returned as the result,
    // and the facade does not sign it again.
    ssl.AntesDeAssinar = [&](QString& xml, const QString& doc, const QString&, const QString&, const QString&,
                             const QString&) {
        visto = doc;
        xml = QStringLiteral("<assinado/>");
    };
    EXPECT_EQ(ssl.Assinar(nota(1), QStringLiteral("NFe"), QStringLiteral("infNFe")), QStringLiteral("<assinado/>"));
    EXPECT_EQ(visto, QStringLiteral("NFe"));
}

TEST(TDFeSSLAssinar, SchemaFileErrors)
{
    TDFeSSL ssl;
    configurar(ssl);
    QString erro;
    // A schema that is not given or not found throws, while a note that breaks the schema gives
    // false and fills the error text. FAIL returns from the test, so the catch is reached only by
    // a real exception.
    try {
        ssl.Validar(nota(1), QString(), erro);
        FAIL();
    } catch (const EFxDFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo de Schema não especificado"));
    }
    try {
        ssl.Validar(nota(1), QStringLiteral("/x/y.xsd"), erro);
        FAIL();
    } catch (const EFxDFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo \r\n/x/y.xsd\r\nNão encontrado"));
    }
    EXPECT_FALSE(ssl.Validar(nota(1), schemaNFe(), erro));  // unsigned
    EXPECT_FALSE(erro.isEmpty());
}

TEST(TDFeSSLAssinar, A3TokenFoundBySerialSignsWithThePinAskedByTheCallback)
{
    // Without the software token the test is skipped, not failed.
    if (!SoftHsmToken::available())
        GTEST_SKIP() << "SoftHSM2 not installed";
    // Declared before the facade, so it outlives it; the PIN callback holds a reference to this
    // object.
    SoftHsmToken token;
    TestPki::ClientRequest pedido;
    pedido.holder = QStringLiteral("EMPRESA A3 LTDA");
    const TestPki::Issued a3 = sslPki().pki.issueClient(pedido);
    token.import(a3.keyPem, a3.certDer, "0a03");

    TDFeSSL ssl;
    configurar(ssl);
    int pedidos = 0;
    ssl.ModulosPKCS11 = {SoftHsmToken::modulePath()};
    ssl.PedirPIN = [&](const QString&) {
        ++pedidos;
        return std::optional<QString>(token.pin());
    };
    // Must come after the common setup, because a non-empty serial clears the PFX file set there
    // and the token becomes the only source. The lower-case form also shows that the match does
    // not depend on the letter case given.
    ssl.SetNumeroSerie(a3.serial.toLower());
    const QString assinado = ssl.Assinar(nota(2), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // One signature asks for the PIN once, although the key is both found and used.
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(ssl.CertTipo(), TSSLTipoCertificado::tpcA3);
    EXPECT_EQ(ssl.CertRazaoSocial(), QStringLiteral("EMPRESA A3 LTDA"));
    const CliResult cli = xmlsecVerify(assinado.toUtf8(), sslPki().pki.caPem());
    EXPECT_TRUE(cli.ok) << cli.output.toStdString();
}

TEST(TDFeSSLAssinar, TextHelpersOfTheSigners)
{
    TDFeSSL ssl;
    ssl.SSLDgst = TSSLDgst::dgstSHA256;
    // The helper takes its digest from this facade. No certificate is configured, since these
    // steps only edit text.
    TDFeSSLXmlSignClass base(&ssl);
    // The block goes in just before the closing tag of the named element, and with no URI given
    // the reference is taken from the Id found inside it.
    const QString comModelo = base.InserirModeloAssinatura(QStringLiteral("<evento><infEvento Id=\"ID1\"/></evento>"), true,
                                                           QString(), QString(), QStringLiteral("evento"));
    EXPECT_TRUE(comModelo.startsWith(QStringLiteral("<evento><infEvento Id=\"ID1\"/><Signature ")));
    EXPECT_TRUE(comModelo.contains(QStringLiteral("<Reference URI=\"#ID1\">")));
    EXPECT_TRUE(comModelo.endsWith(QStringLiteral("</Signature></evento>")));
    // The algorithm is read back from the text, so it follows the document and not the facade's
    // current setting.
    EXPECT_EQ(TDFeSSLXmlSignClass::DigestDoXMLAssinado(comModelo), TSSLDgst::dgstSHA256);
    try {
        base.InserirModeloAssinatura(QStringLiteral("<a Id=\"x\"/>"), true, QString(), QString(), QStringLiteral("b"));
        FAIL();
    } catch (const EFxDFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Não encontrei final do elemento: </b>"));
    }
    EXPECT_THROW(TDFeSSLXmlSignClass::DigestDoXMLAssinado(QStringLiteral("<a/>")), EFxDFeException);

    const QString assinado = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\r\n<Signature><SignatureValue> AB CD "
                                            "</SignatureValue><KeyInfo> <X509Data>velho</X509Data> </KeyInfo></Signature></a>");
    // Four changes at once: the declaration goes, line breaks go, the spaces inside the signature
    // value go (AB CD becomes ABCD) and the old certificate data is replaced by the one passed in.
    EXPECT_EQ(TDFeSSLXmlSignClass::AjustarXMLAssinado(assinado, QStringLiteral("CERT")),
              QStringLiteral("<a><Signature><SignatureValue>ABCD</SignatureValue><KeyInfo><X509Data><X509Certificate>CERT"
                             "</X509Certificate></X509Data></KeyInfo></Signature></a>"));
}
