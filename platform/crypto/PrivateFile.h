#pragma once

#include <QByteArray>
#include <QString>

namespace quelvar::crypto {

// Writes a file that only its owner may read or write (certificates and other secrets), replacing
// it atomically; the folder is created when missing. Returns an error text, empty on success.
QString writePrivateFile(const QString& path, const QByteArray& data);

}  // namespace quelvar::crypto
