/*
 * Issues X.509 certificates with OpenSSL from an authority that is either generated or read back
 * from PEM. Each certificate follows the same path: newKey, Impl::newCert for the basic fields,
 * addExtension for the extensions, and Impl::sign last, since the signature covers all that came
 * before. finish then turns certificate and key into PEM, DER and PFX bytes, after which the
 * OpenSSL objects are freed. Impl owns the authority's key and certificate, and its serial counter
 * is shared by the certificates it issues. Failures of the checked steps become exceptions
 * carrying OpenSSL's error text.
 */
#include "TestPki.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace quelvar::testsupport {

namespace {

// On failure it empties OpenSSL's error queue of the current thread into the message, which also
// keeps old entries from showing up in a later failure.
void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::string detail;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        detail += std::string(" ") + buffer;
    }
    throw std::runtime_error(std::string("TestPki: ") + what + detail);
}

EVP_PKEY* newKey()
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    check(key != nullptr, "RSA key");
    return key;
}

// Takes ownership of the BIO. The data pointer refers to memory inside the BIO, so the bytes are
// copied before it is freed.
QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    QByteArray out(data, static_cast<int>(length));
    BIO_free(bio);
    return out;
}

// Builds an extension from OpenSSL's configuration syntax. The context supplies both certificates
// because some values are computed: "hash" comes from the subject's public key and "keyid" from
// the issuer's key identifier.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    // The position -1 appends. X509_add_ext stores a copy, so the local extension is still ours to
    // free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

void setName(X509_NAME* name, const QList<QPair<const char*, QString>>& parts)
{
    for (const auto& [field, value] : parts) {
        const QByteArray utf8 = value.toUtf8();
        // The first -1 lets OpenSSL measure the zero-terminated text; the second -1 with 0 appends
        // the entry as a separate name component, keeping the order of the list.
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                   -1, -1, 0);
    }
}

}  // namespace

struct TestPki::Impl {
    EVP_PKEY* caKey = nullptr;
    X509* caCert = nullptr;
    QByteArray caPem;
    QByteArray caDer;
    quint64 nextSerial = 0x1000;
    // Both free functions accept null, so a constructor that throws halfway still releases what it
    // had already stored here.
    ~Impl()
    {
        X509_free(caCert);
        EVP_PKEY_free(caKey);
    }

    X509* newCert(EVP_PKEY* key, const QList<QPair<const char*, QString>>& subject, int fromDays, int toDays,
                  bool selfSigned)
    {
        X509* cert = X509_new();
        // The version field counts from zero: 2 means X.509 v3, the version that allows
        // extensions.
        X509_set_version(cert, 2);
        // Random high part so that serials differ between test runs, low part counts.
        unsigned char random[4];
        RAND_bytes(random, 4);
        // Two random bytes sit above a 32-bit counter part. With bytes 0x81 and 0x02 and the
        // counter at 0x1000, the mask turns 0x81 into 0x01 and the serial is 0x010200001000.
        const quint64 serial = (static_cast<quint64>(random[0] & 0x7f) << 40) | (static_cast<quint64>(random[1]) << 32)
                               | (nextSerial++);
        ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert), serial);
        // Offsets are days from now, and negative ones lie in the past, so a toDays of -1 gives a
        // certificate that expired yesterday.
        X509_gmtime_adj(X509_getm_notBefore(cert), static_cast<long>(fromDays) * 86400);
        X509_gmtime_adj(X509_getm_notAfter(cert), static_cast<long>(toDays) * 86400);
        X509_set_pubkey(cert, key);
        setName(X509_get_subject_name(cert), subject);
        // The issuer name is copied from the subject, which therefore has to be set first. While
        // the authority itself is being made caCert is still null, so it also names itself.
        X509_set_issuer_name(cert, selfSigned || !caCert ? X509_get_subject_name(cert) : X509_get_subject_name(caCert));
        return cert;
    }

    // X509_sign returns the signature length, or 0 on failure. Call it after the last extension,
    // because a later change would invalidate the signature.
    void sign(X509* cert, EVP_PKEY* key) { check(X509_sign(cert, key, EVP_sha256()) > 0, "sign"); }
    // The authority's certificate as PEM and DER, once it is made or read.
    void keepCaBytes();
};

namespace {

// Legacy PFX files need the legacy provider, which then needs the default one loaded beside it.
// Both stay loaded for the process: unloading the default one with the last PKI left the process
// without any provider, and a later PostgreSQL login could no longer compute its SCRAM proof.
void loadProviders()
{
    // Function-local statics load each provider once, however many authorities are created.
    static OSSL_PROVIDER* const standard = OSSL_PROVIDER_load(nullptr, "default");
    static OSSL_PROVIDER* const legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    (void)standard;
    (void)legacy;
}

}  // namespace

TestPki::TestPki(const QString& commonName) : impl_(std::make_unique<Impl>())
{
    loadProviders();
    impl_->caKey = newKey();
    // Validity starts two days back, so that client and server certificates, which by default
    // start one day back, fall inside the authority's own period.
    impl_->caCert = impl_->newCert(impl_->caKey, {{"C", "BR"}, {"O", "ICP-Teste"}, {"CN", commonName}}, -2, 3650, true);
    addExtension(impl_->caCert, impl_->caCert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(impl_->caCert, impl_->caCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Needed by issueClient: its "keyid" extension copies this identifier from the authority's
    // certificate.
    addExtension(impl_->caCert, impl_->caCert, NID_subject_key_identifier, "hash");
    impl_->sign(impl_->caCert, impl_->caKey);
    impl_->keepCaBytes();
}

TestPki::TestPki(const QByteArray& caCertPem, const QByteArray& caKeyPem) : impl_(std::make_unique<Impl>())
{
    loadProviders();
    BIO* bio = BIO_new_mem_buf(caCertPem.constData(), static_cast<int>(caCertPem.size()));
    impl_->caCert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    check(impl_->caCert != nullptr, "authority certificate");
    bio = BIO_new_mem_buf(caKeyPem.constData(), static_cast<int>(caKeyPem.size()));
    impl_->caKey = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // Both halves come from the caller, so they are compared here; a key of another authority
    // would otherwise produce certificates that fail verification.
    check(impl_->caKey != nullptr && X509_check_private_key(impl_->caCert, impl_->caKey) == 1, "authority key");
    impl_->keepCaBytes();
}

// Keeps the encoded forms so that caPem() and caDer() can return references without encoding
// again.
void TestPki::Impl::keepCaBytes()
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, caCert);
    caPem = bioBytes(bio);
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself and the caller must release it
    // with OPENSSL_free.
    const int length = i2d_X509(caCert, &der);
    caDer = QByteArray(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
}

TestPki::~TestPki() = default;

const QByteArray& TestPki::caPem() const { return impl_->caPem; }
const QByteArray& TestPki::caDer() const { return impl_->caDer; }

// With no cipher given, the key is written as unencrypted PKCS#8. Together with caPem() it is the
// input of the constructor that restores an authority.
QByteArray TestPki::caKeyPem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, impl_->caKey, nullptr, nullptr, 0, nullptr, nullptr);
    return bioBytes(bio);
}

// Encodes an already signed certificate. It only borrows cert, key and ca, which the caller still
// frees; ca may be null, and then the PFX carries no chain.
static TestPki::Issued finish(X509* cert, EVP_PKEY* key, const QByteArray& password, bool legacy, X509* ca)
{
    TestPki::Issued out;
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    out.certPem = bioBytes(bio);
    unsigned char* der = nullptr;
    const int length = i2d_X509(cert, &der);
    out.certDer = QByteArray(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    out.keyPem = bioBytes(bio);
    STACK_OF(X509)* chain = sk_X509_new_null();
    if (ca)
        sk_X509_push(chain, ca);
    // The old algorithms protect the key with 3DES and the certificates with 40-bit RC2, which is
    // why the legacy provider is loaded. A value of 0 leaves the choice to OpenSSL's defaults.
    const int keyNid = legacy ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : 0;
    const int certNid = legacy ? NID_pbe_WithSHA1And40BitRC2_CBC : 0;
    PKCS12* p12 = PKCS12_create(password.constData(), "quelvar", key, cert, chain, keyNid, certNid, 0, 0, 0);
    // Frees the list only and not the certificate in it, which still belongs to Impl.
    sk_X509_free(chain);
    check(p12 != nullptr, "PKCS12_create");
    // Replaces the MAC made by PKCS12_create with a SHA-1 one of 2048 iterations, so that the
    // integrity check is of the old kind too and not only the encryption.
    if (legacy)
        PKCS12_set_mac(p12, password.constData(), -1, nullptr, 0, 2048, EVP_sha1());
    unsigned char* p12der = nullptr;
    const int p12len = i2d_PKCS12(p12, &p12der);
    out.pfx = QByteArray(reinterpret_cast<const char*>(p12der), p12len);
    OPENSSL_free(p12der);
    PKCS12_free(p12);
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
    // BN_bn2hex writes whole bytes, so a serial may begin with a zero digit, as in 010200001000.
    char* hex = BN_bn2hex(bn);
    out.serial = QString::fromLatin1(hex).toUpper();
    OPENSSL_free(hex);
    BN_free(bn);
    return out;
}

TestPki::Issued TestPki::issueClient(const ClientRequest& request)
{
    EVP_PKEY* key = newKey();
    // The default request gives the common name "EMPRESA TESTE LTDA:11222333000181".
    X509* cert = impl_->newCert(key,
                                {{"C", "BR"}, {"O", "ICP-Teste"}, {"OU", "Certificado PJ A1"},
                                 {"CN", request.holder + QLatin1Char(':') + request.cnpj}},
                                request.validFromDays, request.validToDays, false);
    addExtension(cert, impl_->caCert, NID_basic_constraints, "CA:FALSE");
    addExtension(cert, impl_->caCert, NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment");
    addExtension(cert, impl_->caCert, NID_ext_key_usage, "clientAuth,emailProtection");
    addExtension(cert, impl_->caCert, NID_authority_key_identifier, "keyid");
    impl_->sign(cert, impl_->caKey);
    Issued out = finish(cert, key, request.password, request.legacyPfx, impl_->caCert);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

TestPki::Issued TestPki::issueServer(const QStringList& dnsNames, const QStringList& ipAddresses, bool selfSigned,
                                     int validToDays)
{
    EVP_PKEY* key = newKey();
    // The first DNS name doubles as common name; with IP addresses alone a fixed name stands in.
    const QString cn = dnsNames.isEmpty() ? QStringLiteral("servidor") : dnsNames.first();
    X509* cert = impl_->newCert(key, {{"C", "BR"}, {"O", "Servidor Teste"}, {"CN", cn}}, -1, validToDays, selfSigned);
    QStringList san;
    for (const QString& dns : dnsNames)
        san << QStringLiteral("DNS:") + dns;
    for (const QString& ip : ipAddresses)
        san << QStringLiteral("IP:") + ip;
    // A self-signed certificate is its own issuer, so it goes into the extension context in place
    // of the authority and is signed below with its own key.
    X509* issuer = selfSigned ? cert : impl_->caCert;
    addExtension(cert, issuer, NID_basic_constraints, "CA:FALSE");
    addExtension(cert, issuer, NID_ext_key_usage, "serverAuth");
    if (!san.isEmpty())
        addExtension(cert, issuer, NID_subject_alt_name, san.join(QLatin1Char(',')).toLatin1().constData());
    impl_->sign(cert, selfSigned ? key : impl_->caKey);
    Issued out = finish(cert, key, "1234", false, selfSigned ? nullptr : impl_->caCert);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

// Replaces an existing file and treats a short write as a failure. Returning the path lets callers
// write and use the file in one expression.
QString TestPki::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("TestPki: cannot write " + path.toStdString());
    return path;
}

}  // namespace quelvar::testsupport
