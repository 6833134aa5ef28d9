#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace quelvar::testsupport {

// A throw-away certification authority made with OpenSSL at test time, and the certificates
// the tests need: A1 files whose subject carries "NAME:CNPJ", server certificates for the
// loopback HTTPS fixture, expired ones, self-signed ones.
class TestPki {
public:
    struct Issued {
        QByteArray certPem;
        QByteArray certDer;
        QByteArray keyPem;  // PKCS#8, unencrypted
        QByteArray pfx;     // PKCS#12 with password
        QString serial;     // upper-case hexadecimal
    };

    struct ClientRequest {
        QString holder = QStringLiteral("EMPRESA TESTE LTDA");
        QString cnpj = QStringLiteral("11222333000181");
        int validFromDays = -1;      // relative to now
        int validToDays = 365;
        QByteArray password = "1234";
        bool legacyPfx = false;      // 3DES/RC2 protected, as old A1 files are
    };

    explicit TestPki(const QString& commonName = QStringLiteral("AC TESTE QUELVAR"));
    // An authority kept from an earlier run: its certificate and its unencrypted private key, in PEM.
    TestPki(const QByteArray& caCertPem, const QByteArray& caKeyPem);
    ~TestPki();

    const QByteArray& caPem() const;
    const QByteArray& caDer() const;
    QByteArray caKeyPem() const;

    Issued issueClient(const ClientRequest& request);
    // dnsNames / ipAddresses go into the subject alternative names.
    Issued issueServer(const QStringList& dnsNames, const QStringList& ipAddresses, bool selfSigned = false,
                       int validToDays = 30);

    // Writes bytes to a file and returns its path.
    static QString write(const QString& path, const QByteArray& bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quelvar::testsupport
