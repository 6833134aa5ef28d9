/*
 * Finds a certificate on a PKCS#11 token emulated by SoftHSM and signs a note with its key. A
 * CertificateStore gets the module path and a callback that supplies the PIN; listing reads the
 * certificates alone, while findBySerial asks for the PIN and opens the key. The signed note is
 * then checked by xmlsec1 against the test CA. Without SoftHSM on the machine the test is skipped.
 */
#include "platform/crypto/CertificateStore.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/XmlSigner.h"

#include "TestCertificates.h"
#include "testsupport/https/SampleNotes.h"
#include "testsupport/https/SoftHsmToken.h"
#include "testsupport/https/XmlSecCli.h"

#include <gtest/gtest.h>

using namespace quelvar::crypto;
using namespace quelvar::testsupport;

namespace {

// Holds a token with one key and certificate already imported. The issued data stays here because
// the test looks the certificate up by its serial.
struct TokenFixture {
    SoftHsmToken token;
    TestPki::Issued issued;
    TokenFixture()
    {
        TestPki::ClientRequest request;
        request.holder = QStringLiteral("EMPRESA A3 LTDA");
        issued = sharedPki().issueClient(request);
        token.import(issued.keyPem, issued.certDer, "a301");
    }
};

// Built on the first call, which comes after the check that SoftHSM is available, so a machine
// without it never tries to create a token.
TokenFixture& fixture()
{
    static TokenFixture instance;
    return instance;
}

}  // namespace

// The PIN comes from the callback: cancelled or wrong, the key stays closed; right, it signs.
TEST(Token, FindsTheA3CertificateBySerialAndSignsOnlyWithTheRightPin)
{
    if (!SoftHsmToken::available())
        GTEST_SKIP() << "SoftHSM2 not installed";
    TokenFixture& f = fixture();
    // An empty optional from the callback means the user gave up, and the error must then mention
    // the token PIN.
    CertificateStore cancelled({{}, {}, {SoftHsmToken::modulePath()}, [](const QString&) { return std::optional<QString>(); }, {}});
    try {
        cancelled.findBySerial(f.issued.serial);
        FAIL();
    } catch (const CryptoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PIN do token"))) << e.what();
    }
    CertificateStore wrong({{}, {}, {SoftHsmToken::modulePath()}, [](const QString&) { return std::optional<QString>(QStringLiteral("000000")); }, {}});
    EXPECT_THROW(wrong.findBySerial(f.issued.serial), CryptoError);

    // Then the right PIN opens the key.
    QStringList asked;
    // Each request for the PIN is recorded with the label it was given. The list must be empty
    // after list() and hold exactly one label after findBySerial, so the order of these two calls
    // matters.
    CertificateStore store({{}, {}, {SoftHsmToken::modulePath()}, [&](const QString& label) {
                                asked << label;
                                return std::optional<QString>(f.token.pin());
                            }, {}});
    const QList<CertificateStore::Entry> entries = store.list();
    // Stops here on any other count, since the next line reads the first entry.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].kind, CertificateKind::A3);
    EXPECT_TRUE(asked.isEmpty());  // listing needs no PIN

    const Certificate cert = store.findBySerial(f.issued.serial);
    EXPECT_EQ(asked, QStringList{f.token.label()});
    EXPECT_EQ(cert.kind(), CertificateKind::A3);
    ASSERT_TRUE(cert.hasPrivateKey());

    // From here on the steps are those for a certificate from a file: signEnveloped takes the
    // token certificate with no special setting.
    SignRequest request;
    request.xml = sampleNFe(2);
    request.signatureTemplate = sampleSignatureTemplate("#NFe" + sampleNFeKey());
    request.docElement = "NFe";
    const QByteArray signed_ = signEnveloped(request, cert);
    const CliResult cli = xmlsecVerify(signed_, sharedPki().caPem());
    EXPECT_TRUE(cli.ok) << cli.output.toStdString();
}
