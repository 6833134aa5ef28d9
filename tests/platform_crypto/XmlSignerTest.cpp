/*
 * Signs sample notes and checks the result with two verifiers, the in-process one and the xmlsec1
 * tool, which must agree. A request carries the document, the signature template and the name of
 * the element to sign into; signEnveloped returns the finished document. The tests then change the
 * text, the surroundings, the trusted CA or the request, and expect a clean pass or a clear
 * refusal.
 */
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/XmlSigner.h"

#include "TestCertificates.h"
#include "testsupport/https/SampleNotes.h"
#include "testsupport/https/XmlSecCli.h"

#include <gtest/gtest.h>

using namespace quelvar::crypto;
using namespace quelvar::testsupport;

namespace {

// A request that signs without error; tests spoil one field of it at a time.
SignRequest noteRequest(int items, bool sha256 = false)
{
    SignRequest request;
    request.xml = sampleNFe(items);
    request.signatureTemplate = sampleSignatureTemplate("#NFe" + sampleNFeKey(), sha256);
    request.docElement = "NFe";
    return request;
}

}  // namespace

TEST(XmlSigner, SignatureVerifiesWithTheIndependentToolAndInProcess)
{
    for (bool sha256 : {false, true}) {
        const SignRequest request = noteRequest(3, sha256);
        const QByteArray signed_ = signEnveloped(request, sharedA1Certificate());
        const CliResult cli = xmlsecVerify(signed_, sharedPki().caPem());
        EXPECT_TRUE(cli.ok) << cli.output.toStdString();
        const VerifyResult own = verifyEnveloped(signed_);
        EXPECT_TRUE(own.valid) << own.message.toStdString();
        EXPECT_EQ(own.signatures, 1);
        // With a CA given, the signer's certificate must also come from that CA, not just match
        // the signature.
        EXPECT_TRUE(verifyEnveloped(signed_, "Id", Certificate::fromDer(sharedPki().caDer())).valid);
    }
}

TEST(XmlSigner, OneCharacterChangeInTheSignedElementBreaksVerification)
{
    const QByteArray signed_ = signEnveloped(noteRequest(2), sharedA1Certificate());
    QByteArray changed = signed_;
    changed.replace("<xProd>PRODUTO DE TESTE NUMERO 2", "<xProd>PRODUTO DE TESTE NUMERO 3");
    // Proves that the pattern was found. Without it, an unchanged note would make the next checks
    // fail for the wrong reason.
    ASSERT_NE(changed, signed_);
    EXPECT_FALSE(xmlsecVerify(changed, sharedPki().caPem()).ok);
    EXPECT_FALSE(verifyEnveloped(changed).valid);
}

TEST(XmlSigner, OutputKeepsTheDocumentBytesAndIsStable)
{
    const SignRequest request = noteRequest(2);
    const QByteArray first = signEnveloped(request, sharedA1Certificate());
    // Signing the same note twice gives the same bytes, so no time or random value may enter the
    // signature.
    EXPECT_EQ(first, signEnveloped(request, sharedA1Certificate()));
    const qsizetype at = first.indexOf("<Signature ");
    ASSERT_GT(at, 0);
    // Everything before the signature is the input byte for byte: the document is not written anew
    // by a serializer.
    EXPECT_EQ(first.left(at), request.xml.left(at));
    EXPECT_TRUE(first.endsWith("</Signature></NFe>"));
    // The base64 values must not be wrapped into lines either.
    EXPECT_FALSE(first.contains('\n'));
    EXPECT_EQ(first.count("<X509Certificate>"), 1);
    EXPECT_TRUE(first.contains("<X509Certificate>" + sharedA1Certificate().der().toBase64() + "</X509Certificate>"));
}

TEST(XmlSigner, NoteInsideABatchVerifiesWithTheInheritedNamespacesAndAttributes)
{
    // Inclusive canonical XML copies the namespaces and xml: attributes of outer elements onto the
    // signed element. The digest therefore depends on the batch around the note, and the second
    // round adds such an attribute.
    for (const QByteArray& attributes : {QByteArray(), QByteArray(" xml:lang=\"pt-BR\"")}) {
        QByteArray note = sampleNFe(2);
        // An XML declaration may stand only at the very start of a document, so it is cut, with
        // its two closing characters, before the note goes inside the batch.
        if (note.startsWith("<?xml"))
            note.remove(0, note.indexOf("?>") + 2);
        SignRequest request = noteRequest(2);
        request.xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- lote --><enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""
                      " xmlns:x=\"urn:x\"" + attributes + " versao=\"4.00\"><idLote>1</idLote>" + note + "<x:fim/></enviNFe>";
        const QByteArray signed_ = signEnveloped(request, sharedA1Certificate());
        const CliResult cli = xmlsecVerify(signed_, sharedPki().caPem());
        EXPECT_TRUE(cli.ok) << attributes.constData() << cli.output.toStdString();
        EXPECT_TRUE(verifyEnveloped(signed_).valid) << attributes.constData();
        // What follows the note in the batch must survive the insertion.
        EXPECT_TRUE(signed_.contains("<x:fim/></enviNFe>"));
    }
}

TEST(XmlSigner, TrustedCertificateFromAnotherAuthorityIsRefused)
{
    const QByteArray signed_ = signEnveloped(noteRequest(1), sharedA1Certificate());
    // This CA has its own key, so the signature itself is sound and only the issuer is wrong.
    TestPki other(QStringLiteral("OUTRA AC"));
    EXPECT_FALSE(verifyEnveloped(signed_, "Id", Certificate::fromDer(other.caDer())).valid);
    EXPECT_FALSE(xmlsecVerify(signed_, other.caPem()).ok);
}

TEST(XmlSigner, MissingElementTemplateOrKeyFailsClearly)
{
    SignRequest request = noteRequest(1);
    request.docElement = "evento";
    try {
        signEnveloped(request, sharedA1Certificate());
        FAIL();
    } catch (const CryptoError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não encontrei final do elemento: </evento>"));
    }
    // The request is made afresh for each case, so that a single fault causes each refusal.
    request = noteRequest(1);
    request.signatureTemplate = "<Other/>";
    EXPECT_THROW(signEnveloped(request, sharedA1Certificate()), CryptoError);
    // A certificate read from DER has no private key, so it cannot sign.
    EXPECT_THROW(signEnveloped(noteRequest(1), Certificate::fromDer(sharedA1().certDer)), CryptoError);
    request = noteRequest(1);
    request.xml = "<NFe><infNFe Id=\"x\"></NFe>";
    EXPECT_THROW(signEnveloped(request, sharedA1Certificate()), CryptoError);
}

TEST(XmlSigner, UnsignedOrMalformedDocumentsDoNotVerify)
{
    EXPECT_FALSE(verifyEnveloped(sampleNFe(1)).valid);
    // No signature at all counts as invalid, not as nothing to complain about.
    EXPECT_EQ(verifyEnveloped(sampleNFe(1)).signatures, 0);
    EXPECT_FALSE(verifyEnveloped("<a>").valid);
}
