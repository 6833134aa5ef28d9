#pragma once

#include <QString>
#include <stdexcept>

namespace quelvar::crypto {

// Failure of a certificate, signature or encryption operation; the text is meant for the user.
class CryptoError : public std::runtime_error {
public:
    explicit CryptoError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Appends OpenSSL's queued errors to a message (and clears the queue).
QString withOpenSslErrors(const QString& message);

}  // namespace quelvar::crypto
