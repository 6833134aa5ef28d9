#pragma once

#include "platform/crypto/Digest.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace quelvar::crypto {

enum class CertificateKind { Unknown, A1, A3 };

// An X.509 certificate, with its private key when one came with it (PKCS#12 file or token).
// Copies share the same OpenSSL objects; the class is immutable once built.
class Certificate {
public:
    Certificate() = default;

    // Opens PKCS#12 bytes; old files protected with RC2/3DES open through the legacy provider.
    static Certificate fromPkcs12(const QByteArray& data, const QByteArray& password);
    // True when the bytes are a PKCS#12 structure, whatever its password.
    static bool isPkcs12(const QByteArray& data);
    static Certificate fromDer(const QByteArray& der);
    static Certificate fromPem(const QByteArray& pem);
    // Takes ownership of both references; keepAlive holds whatever the key needs (a token engine).
    static Certificate adopt(X509* cert, EVP_PKEY* key, CertificateKind kind,
                             std::shared_ptr<void> keepAlive = {});

    bool isNull() const { return !impl_; }
    bool hasPrivateKey() const;
    CertificateKind kind() const;

    QString serialNumber() const;  // upper-case hexadecimal, no separators
    QString subjectName() const;   // "CN=..., OU=..., O=..., C=BR", most specific part first
    QString issuerName() const;
    QDateTime notBefore() const;   // UTC
    QDateTime notAfter() const;    // UTC
    QByteArray der() const;
    QByteArray pem() const;
    QString thumbprint() const;    // SHA-1 of the DER, upper-case hexadecimal

    // RSA (PKCS#1 v1.5) signature of the data with the private key.
    QByteArray sign(const QByteArray& data, DigestKind kind) const;
    bool verify(const QByteArray& data, const QByteArray& signature, DigestKind kind) const;

    X509* x509() const;
    EVP_PKEY* privateKey() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace quelvar::crypto
