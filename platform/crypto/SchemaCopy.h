#pragma once
// A private copy of a schema folder with one file adjusted, made once per process and folder and kept
// until the process ends: for layouts whose published file differs from what the document must carry.
#include <QByteArray>
#include <QString>

#include <functional>

namespace quelvar::crypto {

// The copy's folder: every *.xsd of `folder`, with `file` passed through `adjust` (which may throw).
// Throws std::runtime_error when a file cannot be read or written.
QString schemaCopy(const QString& folder, const QString& file, const std::function<QByteArray(QByteArray)>& adjust);

}  // namespace quelvar::crypto
