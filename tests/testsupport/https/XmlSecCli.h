#pragma once

#include <QByteArray>
#include <QString>

namespace quelvar::testsupport {

struct CliResult {
    bool ok = false;
    QString output;
};

// Verifies a signed document with the independent `xmlsec1 --verify` command, trusting only the
// given CA. idNode is the element (with namespace) whose Id attribute the reference points at.
CliResult xmlsecVerify(const QByteArray& xml, const QByteArray& trustedCaPem,
                       const QString& idNode = QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"),
                       const QString& idAttr = QStringLiteral("Id"));

}  // namespace quelvar::testsupport
