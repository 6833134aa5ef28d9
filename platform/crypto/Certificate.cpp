/*
 * Holds an X.509 certificate and, when there is one, its private key behind a shared Impl, and
 * offers its names, dates, encodings, signing and signature checking through OpenSSL. The loaders
 * prepare the OpenSSL runtime, parse their input and hand the raw pointers to adopt, which takes
 * ownership. PKCS#12 files pass first through a process-wide cache of opened files and refused
 * passwords. An object without an Impl answers the getters with empty values and verify with
 * false, while sign throws. Failures of loading and signing are reported as CryptoError.
 */
#include "platform/crypto/Certificate.h"

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/DigestInternal.h"
#include "platform/crypto/OpenSslRuntime.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <QHash>
#include <QMutex>

namespace quelvar::crypto {

struct Certificate::Impl {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    CertificateKind kind = CertificateKind::Unknown;
    // Holds whatever the handles depend on. The destructor body runs before the members are
    // destroyed, so key and certificate are freed while this is still held.
    std::shared_ptr<void> keepAlive;
    ~Impl()
    {
        EVP_PKEY_free(key);
        X509_free(cert);
    }
};

namespace {

// Walks the entries backwards: a name stored as C=BR, O=X, CN=Y reads "CN=Y, O=X, C=BR". Values
// are not escaped, so a comma inside one looks like a separator; the text is for display, not for
// splitting.
QString nameText(const X509_NAME* name)
{
    // Most specific part first, as the certificate names are shown on the fiscal systems' side.
    QStringList parts;
    for (int i = X509_NAME_entry_count(name) - 1; i >= 0; --i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
        const int nid = OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry));
        QString key = nid == NID_pkcs9_emailAddress ? QStringLiteral("E")
                      : nid != NID_undef            ? QString::fromLatin1(OBJ_nid2sn(nid))
                                                    : QStringLiteral("OID");
        unsigned char* utf8 = nullptr;
        const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
        // A negative length means the conversion failed; the part is still listed, with an empty
        // value.
        QString value = length >= 0 ? QString::fromUtf8(reinterpret_cast<const char*>(utf8), length) : QString();
        OPENSSL_free(utf8);
        parts << key + QLatin1Char('=') + value;
    }
    return parts.join(QStringLiteral(", "));
}

QDateTime asn1Time(const ASN1_TIME* time)
{
    struct tm t {};
    // The null test matters because ASN1_TIME_to_tm fills in the current time when given null.
    if (!time || ASN1_TIME_to_tm(time, &t) != 1)
        return {};
    // struct tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026.
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                     QTime(t.tm_hour, t.tm_min, t.tm_sec), Qt::UTC);
}

}  // namespace

// Takes over both pointers: the caller must not free them afterwards. `key` may be null for a
// certificate alone.
Certificate Certificate::adopt(X509* cert, EVP_PKEY* key, CertificateKind kind, std::shared_ptr<void> keepAlive)
{
    Certificate result;
    result.impl_ = std::make_shared<Impl>();
    result.impl_->cert = cert;
    result.impl_->key = key;
    result.impl_->kind = kind;
    result.impl_->keepAlive = std::move(keepAlive);
    return result;
}

namespace {

// Opening a PKCS#12 file runs its key derivation several times; the program opens the same file for
// every note (signing, sending, the checks), so what was opened is kept in memory for the process.
// The key is a digest of the file and of the password with a salt drawn at start, never stored.
struct Pkcs12Opened {
    Certificate certificate;
    // Refusals are remembered too, so repeating a wrong password does not repeat the derivation.
    bool wrongPassword = false;
};

// One table for all threads. The mutex guards `opened_`; key() needs no lock because the salt
// never changes after construction.
class Pkcs12Cache {
public:
    static Pkcs12Cache& instance()
    {
        static Pkcs12Cache cache;
        return cache;
    }
    QByteArray key(const QByteArray& data, const QByteArray& password) const
    {
        // File and password are hashed separately, so the same file with another password gets
        // another entry.
        return digest(data, DigestKind::Sha256) + digest(salt_ + password, DigestKind::Sha256);
    }
    bool find(const QByteArray& key, Pkcs12Opened& out)
    {
        const QMutexLocker lock(&mutex_);
        const auto it = opened_.constFind(key);
        if (it == opened_.constEnd())
            return false;
        // Copied while the lock is held, since a later clear or insert would invalidate the
        // iterator. `out` is left alone on a miss.
        out = *it;
        return true;
    }
    void keep(const QByteArray& key, const Pkcs12Opened& opened)
    {
        const QMutexLocker lock(&mutex_);
        // A full table is emptied at once instead of dropping its oldest entry; the files are
        // simply opened again when next needed.
        if (opened_.size() >= kMostFiles)
            opened_.clear();
        opened_.insert(key, opened);
    }

private:
    // Counts pairs of file and password, so several passwords tried on one file take several
    // places.
    static constexpr qsizetype kMostFiles = 64;
    const QByteArray salt_ = randomBytes(32);
    QMutex mutex_;
    QHash<QByteArray, Pkcs12Opened> opened_;
};

const QString kWrongPassword =
    QStringLiteral("Não foi possível abrir o certificado PFX: senha incorreta ou arquivo danificado");

}  // namespace

// The lock is not held while the file is parsed, so two threads that miss together both open it
// and the later keep replaces the earlier entry.
Certificate Certificate::fromPkcs12(const QByteArray& data, const QByteArray& password)
{
    ensureOpenSslRuntime();
    if (data.isEmpty())
        throw CryptoError(QStringLiteral("Dados do certificado PFX vazios"));
    Pkcs12Cache& cache = Pkcs12Cache::instance();
    const QByteArray key = cache.key(data, password);
    Pkcs12Opened opened;
    if (cache.find(key, opened)) {
        if (opened.wrongPassword)
            throw CryptoError(kWrongPassword);
        return opened.certificate;
    }
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(data.constData());
    PKCS12* p12 = d2i_PKCS12(nullptr, &cursor, data.size());
    // Data that is not PKCS#12 at all is reported with OpenSSL's own errors and is not cached.
    if (!p12)
        throw CryptoError(withOpenSslErrors(QStringLiteral("Arquivo PFX inválido")));
    EVP_PKEY* pkey = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    const QByteArray pass = password;  // keeps a terminated copy
    const int ok = PKCS12_parse(p12, pass.constData(), &pkey, &cert, &chain);
    PKCS12_free(p12);
    // Only the main certificate is kept; the accompanying chain is released here.
    sk_X509_pop_free(chain, X509_free);
    // A parse can succeed without yielding a certificate, and then a key may have been returned
    // and must be freed. A file with a certificate but no key is accepted; hasPrivateKey tells the
    // difference.
    if (ok != 1 || !cert) {
        EVP_PKEY_free(pkey);
        X509_free(cert);
        // The fixed message does not use OpenSSL's errors, which would otherwise stay queued in
        // this thread and could surface in a later, unrelated failure.
        ERR_clear_error();
        cache.keep(key, {{}, true});
        throw CryptoError(kWrongPassword);
    }
    opened.certificate = adopt(cert, pkey, CertificateKind::A1);
    cache.keep(key, opened);
    return opened.certificate;
}

// Checks the outer structure only and needs no password, so true does not mean the file can be
// opened. A "no" is a normal answer, hence the cleared error queue.
bool Certificate::isPkcs12(const QByteArray& data)
{
    ensureOpenSslRuntime();
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(data.constData());
    PKCS12* p12 = data.isEmpty() ? nullptr : d2i_PKCS12(nullptr, &cursor, data.size());
    ERR_clear_error();
    PKCS12_free(p12);
    return p12 != nullptr;
}

Certificate Certificate::fromDer(const QByteArray& der)
{
    ensureOpenSslRuntime();
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    X509* cert = d2i_X509(nullptr, &cursor, der.size());
    if (!cert)
        throw CryptoError(withOpenSslErrors(QStringLiteral("Certificado X509 inválido")));
    return adopt(cert, nullptr, CertificateKind::Unknown);
}

// Reads the first certificate found in the text. The BIO reads straight from `pem` without copying
// it.
Certificate Certificate::fromPem(const QByteArray& pem)
{
    ensureOpenSslRuntime();
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!cert)
        throw CryptoError(withOpenSslErrors(QStringLiteral("Certificado PEM inválido")));
    return adopt(cert, nullptr, CertificateKind::Unknown);
}

bool Certificate::hasPrivateKey() const { return impl_ && impl_->key; }
CertificateKind Certificate::kind() const { return impl_ ? impl_->kind : CertificateKind::Unknown; }
// This pointer and the private key's are borrowed: they stay valid while the Impl lives and must
// not be freed by the caller.
X509* Certificate::x509() const { return impl_ ? impl_->cert : nullptr; }
EVP_PKEY* Certificate::privateKey() const { return impl_ ? impl_->key : nullptr; }

// Goes through a BIGNUM because serial numbers may be longer than any built-in integer. Hex digits
// come in pairs, so serial 10 gives "0A".
QString Certificate::serialNumber() const
{
    if (!impl_)
        return {};
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(impl_->cert), nullptr);
    char* hex = bn ? BN_bn2hex(bn) : nullptr;
    QString result = hex ? QString::fromLatin1(hex).toUpper() : QString();
    OPENSSL_free(hex);
    BN_free(bn);
    return result;
}

QString Certificate::subjectName() const { return impl_ ? nameText(X509_get_subject_name(impl_->cert)) : QString(); }
QString Certificate::issuerName() const { return impl_ ? nameText(X509_get_issuer_name(impl_->cert)) : QString(); }
QDateTime Certificate::notBefore() const { return impl_ ? asn1Time(X509_get0_notBefore(impl_->cert)) : QDateTime(); }
QDateTime Certificate::notAfter() const { return impl_ ? asn1Time(X509_get0_notAfter(impl_->cert)) : QDateTime(); }

QByteArray Certificate::der() const
{
    if (!impl_)
        return {};
    unsigned char* out = nullptr;
    // With a null `out`, OpenSSL allocates the buffer itself, so it is copied and then released
    // with OPENSSL_free.
    const int length = i2d_X509(impl_->cert, &out);
    QByteArray result = length > 0 ? QByteArray(reinterpret_cast<const char*>(out), length) : QByteArray();
    OPENSSL_free(out);
    return result;
}

QByteArray Certificate::pem() const
{
    if (!impl_)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, impl_->cert);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // `data` points into the BIO's own memory, so the copy has to be made before BIO_free.
    QByteArray result(data, static_cast<int>(length));
    BIO_free(bio);
    return result;
}

// SHA-1 over the DER bytes in upper-case hex, 40 characters.
QString Certificate::thumbprint() const
{
    return impl_ ? QString::fromLatin1(digest(der(), DigestKind::Sha1).toHex().toUpper()) : QString();
}

QByteArray Certificate::sign(const QByteArray& data, DigestKind kind) const
{
    if (!hasPrivateKey())
        throw CryptoError(QStringLiteral("Certificado sem chave privada"));
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t length = 0;
    QByteArray out;
    // The first EVP_DigestSign call, without a buffer, only asks for the largest possible
    // signature size.
    bool ok = EVP_DigestSignInit(ctx, nullptr, evpDigest(kind), nullptr, impl_->key) == 1
              && EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(data.constData()),
                                static_cast<size_t>(data.size())) == 1;
    if (ok) {
        out.resize(static_cast<int>(length));
        ok = EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                            reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size())) == 1;
        // The second call sets the real length, which for ECDSA can be below the maximum; without
        // this cut the signature would carry stray bytes at the end.
        out.resize(static_cast<int>(length));
    }
    EVP_MD_CTX_free(ctx);
    if (!ok)
        throw CryptoError(withOpenSslErrors(QStringLiteral("Falha ao assinar com a chave privada do certificado")));
    return out;
}

// Tests the signature against the certificate's public key only; validity dates and issuer are not
// looked at. A mismatch and an OpenSSL failure both return false.
bool Certificate::verify(const QByteArray& data, const QByteArray& signature, DigestKind kind) const
{
    if (!impl_)
        return false;
    // Borrowed from the certificate, so it is not freed here.
    EVP_PKEY* pub = X509_get0_pubkey(impl_->cert);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = pub && EVP_DigestVerifyInit(ctx, nullptr, evpDigest(kind), nullptr, pub) == 1
                    && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.constData()),
                                        static_cast<size_t>(signature.size()),
                                        reinterpret_cast<const unsigned char*>(data.constData()),
                                        static_cast<size_t>(data.size())) == 1;
    EVP_MD_CTX_free(ctx);
    // A failed check may leave errors queued, and they must not appear in a later message.
    ERR_clear_error();
    return ok;
}

}  // namespace quelvar::crypto
