#pragma once

#include <QByteArray>

namespace quelvar::crypto {

enum class DigestKind { Md5, Sha1, Sha256, Sha512 };

// Binary digest of the bytes.
QByteArray digest(const QByteArray& data, DigestKind kind);

// Cryptographically secure random bytes (OpenSSL's generator).
QByteArray randomBytes(int count);

// A uniformly drawn integer in [0, bound) from the secure generator; bound must be positive.
quint32 randomBelow(quint32 bound);

}  // namespace quelvar::crypto
