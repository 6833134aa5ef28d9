#pragma once

#include <QByteArray>
#include <QString>

namespace quelvar::crypto {

// Encrypts secrets kept in settings (certificate data and password, proxy password, CSRT) with
// AES-256-GCM under a key that is a setting of the installation. Stored form: "enc1:" + Base64 of
// nonce, cipher text and tag. A tampered value or a wrong key is refused, never returned garbled.
class SecretCipher {
public:
    explicit SecretCipher(const QByteArray& installationKey);

    bool hasKey() const { return !key_.isEmpty(); }
    QString encrypt(const QByteArray& plain) const;
    // Throws CryptoError when the value cannot be decrypted with this key.
    QByteArray decrypt(const QString& stored) const;
    static bool isEncrypted(const QString& stored);

    // A fresh random key for a new installation (64 hexadecimal digits).
    static QByteArray generateKey();

private:
    QByteArray key_;  // SHA-256 of the installation key
};

}  // namespace quelvar::crypto
