/*
 * Opens test certificates issued by a throwaway CA and checks what comes out: names, dates,
 * serial, key, signatures and refusals. A PKCS#12 file and its password go into fromPkcs12, which
 * gives a certificate that can sign, while fromDer gives one that can only verify. Failures must
 * arrive as CryptoError. The CA is shared by the whole test program, so tests ask it for new
 * client certificates and never change it otherwise. Digest and random helpers are checked at the
 * end.
 */
#include "platform/crypto/Certificate.h"
#include "platform/crypto/CryptoError.h"

#include "TestCertificates.h"

#include <gtest/gtest.h>

using namespace quelvar::crypto;
using quelvar::testsupport::TestPki;

namespace {

// The CA is built on the first call and then reused, so the tests do not depend on their order.
TestPki& pki() { return sharedPki(); }

}  // namespace

TEST(Certificate, OpensModernAndLegacyPkcs12)
{
    for (bool legacy : {false, true}) {
        TestPki::ClientRequest request;
        request.legacyPfx = legacy;
        const TestPki::Issued issued = pki().issueClient(request);
        const Certificate cert = Certificate::fromPkcs12(issued.pfx, "1234");
        EXPECT_TRUE(cert.hasPrivateKey()) << legacy;
        EXPECT_EQ(cert.kind(), CertificateKind::A1);
        EXPECT_EQ(cert.serialNumber(), issued.serial);
        EXPECT_EQ(cert.der(), issued.certDer);
        EXPECT_TRUE(cert.subjectName().startsWith(QStringLiteral("CN=EMPRESA TESTE LTDA:11222333000181, OU=")))
            << cert.subjectName().toStdString();
        EXPECT_TRUE(cert.issuerName().startsWith(QStringLiteral("CN=AC TESTE QUELVAR")));
        // 40 characters is a 20-byte digest written as hex, two characters per byte.
        EXPECT_EQ(cert.thumbprint().size(), 40);
    }
}

TEST(Certificate, WrongPasswordAndGarbageAreRefusedWithClearMessages)
{
    const TestPki::Issued issued = pki().issueClient({});
    try {
        Certificate::fromPkcs12(issued.pfx, "errada");
        // FAIL returns from the test instead of throwing, so the handler below cannot mistake it
        // for the expected error.
        FAIL();
    } catch (const CryptoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("senha incorreta"))) << e.what();
    }
    EXPECT_THROW(Certificate::fromPkcs12("not a pfx", "1234"), CryptoError);
    EXPECT_THROW(Certificate::fromPkcs12({}, "1234"), CryptoError);
}

TEST(Certificate, TheSameFileIsDecodedOnceAndTheWrongPasswordStaysRefused)
{
    const TestPki::Issued issued = pki().issueClient({});
    // The wrong password is tried twice before any success, so a first refusal must not leave
    // something behind that the second call would accept.
    for (int round = 0; round < 2; ++round)
        EXPECT_THROW(Certificate::fromPkcs12(issued.pfx, "errada"), CryptoError) << round;
    const Certificate first = Certificate::fromPkcs12(issued.pfx, "1234");
    const Certificate again = Certificate::fromPkcs12(issued.pfx, "1234");
    EXPECT_EQ(again.privateKey(), first.privateKey());  // the same key, not decoded again
    // The right password has just opened this file, so a result kept from that call must still be
    // tied to the password: a longer one and an empty one are refused.
    EXPECT_THROW(Certificate::fromPkcs12(issued.pfx, "12345"), CryptoError);
    EXPECT_THROW(Certificate::fromPkcs12(issued.pfx, QByteArray()), CryptoError);
    QByteArray changed = issued.pfx;
    // One byte flipped in the middle makes it a different file, which must not be answered with
    // the key decoded from the original.
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x5a);
    EXPECT_THROW(Certificate::fromPkcs12(changed, "1234"), CryptoError);
    const Certificate other = Certificate::fromPkcs12(pki().issueClient({}).pfx, "1234");
    EXPECT_NE(other.serialNumber(), first.serialNumber());
}

TEST(Certificate, ValidityDatesAreUtc)
{
    TestPki::ClientRequest request;
    // The certificate ended about a day ago and still opens: loading does not check the dates. The
    // bounds below leave a day of slack, so notAfter must fall between two days ago and now.
    request.validFromDays = -30;
    request.validToDays = -1;
    const Certificate cert = Certificate::fromPkcs12(pki().issueClient(request).pfx, "1234");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(cert.notAfter().timeSpec(), Qt::UTC);
    EXPECT_LT(cert.notAfter(), now);
    EXPECT_GT(cert.notAfter(), now.addDays(-2));
    EXPECT_LT(cert.notBefore(), now.addDays(-29));
}

TEST(Certificate, SignsAndVerifiesWithEveryDigest)
{
    const Certificate cert = Certificate::fromPkcs12(pki().issueClient({}).pfx, "1234");
    const Certificate publicOnly = Certificate::fromDer(cert.der());
    EXPECT_FALSE(publicOnly.hasPrivateKey());
    for (DigestKind kind : {DigestKind::Sha1, DigestKind::Sha256, DigestKind::Sha512}) {
        const QByteArray signature = cert.sign("conteudo", kind);
        // An RSA signature is as long as the modulus, 256 bytes for a 2048-bit key, whichever
        // digest is used.
        EXPECT_EQ(signature.size(), 256);
        EXPECT_TRUE(publicOnly.verify("conteudo", signature, kind));
        EXPECT_FALSE(publicOnly.verify("conteudO", signature, kind));
    }
    EXPECT_THROW(publicOnly.sign("x", DigestKind::Sha1), CryptoError);
}

TEST(Digest, KnownValuesAndRandomRange)
{
    EXPECT_EQ(digest("abc", DigestKind::Sha1).toHex(), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(digest("", DigestKind::Md5).toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    // The bound is exclusive: 7 itself must not come up, and a thousand draws make an off-by-one
    // show.
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(randomBelow(7), 7u);
    EXPECT_NE(randomBytes(16), randomBytes(16));
}
