#include "platform/crypto/CertificateStore.h"

#include "platform/crypto/CryptoError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>

#include <mutex>
#include <optional>

namespace quelvar::crypto {

namespace {

// Opening a PKCS#12 file is slow by design (its key derivation), and the folder is searched for every
// note: each file's bytes under each password are opened once per process, refusals included. A file
// rewritten or another password is another key, opened afresh.
std::optional<Certificate> openPkcs12Once(const QByteArray& data, const QByteArray& password)
{
    static std::mutex lock;
    // Never freed: the keys must not outlive OpenSSL's own clean-up at exit.
    static auto& opened = *new QHash<QByteArray, std::optional<Certificate>>;
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QCryptographicHash::hash(password, QCryptographicHash::Sha256));
    h.addData(data);
    const QByteArray key = h.result();
    {
        const std::lock_guard<std::mutex> held(lock);
        const auto it = opened.constFind(key);
        if (it != opened.cend())
            return *it;
    }
    std::optional<Certificate> result;
    try {
        result = Certificate::fromPkcs12(data, password);
    } catch (const CryptoError&) {
        // Files that this password does not open are not part of the store.
    }
    const std::lock_guard<std::mutex> held(lock);
    // Bounded: a folder that keeps changing cannot grow it without end.
    if (opened.size() >= 1024)
        opened.clear();
    opened.insert(key, result);
    return result;
}

}  // namespace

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
        const std::optional<Certificate> result = openPkcs12Once(file.readAll(), config_.pfxPassword);
        if (!result)
            continue;
        Entry entry;
        entry.certificate = *result;
        entry.kind = CertificateKind::A1;
        entry.source = file.fileName();
        entries << entry;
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
