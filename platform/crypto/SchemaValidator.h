#pragma once

#include <QByteArray>
#include <QString>

namespace quelvar::crypto {

struct SchemaResult {
    bool valid = false;
    QString errors;  // one validator message a line
};

// Validates a document against an XSD file. Compiled schemas are kept per file (and dropped when
// the file changes), so repeated validations only pay for the document itself. Thread-safe.
SchemaResult validateAgainstSchema(const QByteArray& xml, const QString& xsdPath);

}  // namespace quelvar::crypto
