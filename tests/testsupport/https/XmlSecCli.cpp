/*
 * Writes the document and the CA into a temporary directory, runs xmlsec1 on them and reports its
 * verdict with its output. A rejected signature and a failed run both come back as ok = false,
 * while failing to write the input files throws.
 */
#include "XmlSecCli.h"

#include "TestPki.h"

#include <QProcess>
#include <QTemporaryDir>

namespace quelvar::testsupport {

CliResult xmlsecVerify(const QByteArray& xml, const QByteArray& trustedCaPem, const QString& idNode, const QString& idAttr)
{
    QTemporaryDir dir;
    const QString doc = TestPki::write(dir.filePath(QStringLiteral("doc.xml")), xml);
    const QString ca = TestPki::write(dir.filePath(QStringLiteral("ca.pem")), trustedCaPem);
    QProcess process;
    // Merging stderr into stdout keeps the tool's diagnostics in result.output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Without a DTD the parser does not know which attribute is an ID; --id-attr declares it so
    // that the "#..." reference can be resolved.
    process.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), ca,
                                              QStringLiteral("--id-attr:") + idAttr, idNode, doc});
    CliResult result;
    if (!process.waitForFinished(60000)) {
        result.output = QStringLiteral("xmlsec1 did not finish");
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return result;
}

}  // namespace quelvar::testsupport
