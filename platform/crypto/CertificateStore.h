#pragma once

#include "platform/crypto/Certificate.h"
#include "platform/crypto/Pkcs11Token.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quelvar::crypto {

// Our certificate "store": the PKCS#12 files of a folder (A1) and the certificates of the
// PKCS#11 tokens of the configured modules (A3), found by serial number.
class CertificateStore {
public:
    struct Config {
        QString pfxFolder;          // *.pfx and *.p12 files
        QByteArray pfxPassword;     // tried on every file of the folder
        QStringList pkcs11Modules;  // e.g. the card's or token's vendor module
        PinCallback askPin;
        QString enginePath;         // empty = OpenSSL's engines folder
    };

    struct Entry {
        Certificate certificate;  // public data (A1 entries also carry their key)
        CertificateKind kind = CertificateKind::Unknown;
        QString source;           // file path, or module and token label
    };

    explicit CertificateStore(Config config) : config_(std::move(config)) {}

    QList<Entry> list() const;
    // The certificate with that serial (case and blanks ignored), ready to sign; A3 asks the PIN.
    Certificate findBySerial(const QString& serial) const;

    static QString normalizedSerial(const QString& serial);

private:
    QList<Entry> pfxEntries() const;
    Config config_;
};

}  // namespace quelvar::crypto
