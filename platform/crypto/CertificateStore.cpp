#include "platform/crypto/CertificateStore.h"

#include "platform/crypto/CryptoError.h"

#include <QDir>
#include <QFile>

namespace quelvar::crypto {

QString CertificateStore::normalizedSerial(const QString& serial)
{
    QString out;
    for (QChar c : serial)
        if (!c.isSpace())
            out += c.toUpper();
    // Serial numbers are compared as numbers: leading zeros do not matter.
    while (out.size() > 1 && out.startsWith(QLatin1Char('0')))
        out.remove(0, 1);
    return out;
}

QList<CertificateStore::Entry> CertificateStore::pfxEntries() const
{
    QList<Entry> entries;
    if (config_.pfxFolder.isEmpty())
        return entries;
    const QDir dir(config_.pfxFolder);
    const QStringList files =
        dir.entryList({QStringLiteral("*.pfx"), QStringLiteral("*.p12")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        try {
            Entry entry;
            entry.certificate = Certificate::fromPkcs12(file.readAll(), config_.pfxPassword);
            entry.kind = CertificateKind::A1;
            entry.source = file.fileName();
            entries << entry;
        } catch (const CryptoError&) {
            // Files that this password does not open are not part of the store.
        }
    }
    return entries;
}

QList<CertificateStore::Entry> CertificateStore::list() const
{
    QList<Entry> entries = pfxEntries();
    for (const QString& module : config_.pkcs11Modules) {
        for (const TokenCertificate& token : listTokenCertificates(module)) {
            Entry entry;
            entry.certificate = token.certificate;
            entry.kind = CertificateKind::A3;
            entry.source = module + QStringLiteral(": ") + token.tokenLabel;
            entries << entry;
        }
    }
    return entries;
}

Certificate CertificateStore::findBySerial(const QString& serial) const
{
    const QString wanted = normalizedSerial(serial);
    if (wanted.isEmpty())
        throw CryptoError(QStringLiteral("Número de série do certificado não informado"));
    for (const Entry& entry : pfxEntries())
        if (normalizedSerial(entry.certificate.serialNumber()) == wanted)
            return entry.certificate;
    for (const QString& module : config_.pkcs11Modules)
        for (const TokenCertificate& token : listTokenCertificates(module))
            if (normalizedSerial(token.certificate.serialNumber()) == wanted)
                return openTokenCertificate(token, config_.askPin, config_.enginePath);
    throw CryptoError(QStringLiteral("Certificado com número de série %1 não encontrado").arg(wanted));
}

}  // namespace quelvar::crypto
