#pragma once

#include "platform/crypto/Certificate.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quelvar::crypto {

// Asks the user for a token's PIN; no value means the user cancelled.
using PinCallback = std::function<std::optional<QString>(const QString& tokenLabel)>;

struct TokenCertificate {
    Certificate certificate;  // public part only
    QString module;
    QString tokenLabel;
    QByteArray objectId;      // CKA_ID shared by the certificate and its private key
};

// Certificates of every token present in the slots of a PKCS#11 module (A3 cards and tokens).
QList<TokenCertificate> listTokenCertificates(const QString& modulePath);

// The certificate with its private key, which stays on the token and is used through OpenSSL's
// pkcs11 engine. The PIN is asked through the callback.
Certificate openTokenCertificate(const TokenCertificate& entry, const PinCallback& askPin,
                                 const QString& enginePath = QString());

}  // namespace quelvar::crypto
