#include "platform/crypto/CertificateStore.h"

#include "platform/crypto/CryptoError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>

#include <sys/stat.h>

#include <ctime>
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

// What a file's metadata says of its bytes: any write, truncation, rename over it or change of times moves
// its change time, which no one can set back.
struct Estado {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const Estado& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

std::optional<Estado> estadoDe(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Estado{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A file changed within the file system's clock tick may change again under the same metadata: it is only
// trusted by its metadata once its change time is safely past.
bool assentado(const Estado& e)
{
    timespec agora{};
    clock_gettime(CLOCK_REALTIME, &agora);
    return agora.tv_sec - e.ctime.tv_sec >= 2;
}

// The folder is searched for every note: a settled file whose metadata has not moved is not read again.
std::optional<Certificate> openFileOnce(const QString& path, const QByteArray& password)
{
    struct Lido {
        Estado estado;
        QByteArray senha;
        std::optional<Certificate> resultado;
    };
    static std::mutex lock;
    static auto& lidos = *new QHash<QString, Lido>;
    const std::optional<Estado> antes = estadoDe(path);
    if (!antes)
        return std::nullopt;
    const QByteArray senha = QCryptographicHash::hash(password, QCryptographicHash::Sha256);
    {
        const std::lock_guard<std::mutex> held(lock);
        const auto it = lidos.constFind(path);
        if (it != lidos.cend() && it->estado == *antes && it->senha == senha)
            return it->resultado;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<Certificate> result = openPkcs12Once(file.readAll(), password);
    file.close();
    // Kept only if nothing moved while it was read.
    if (assentado(*antes) && estadoDe(path) == antes) {
        const std::lock_guard<std::mutex> held(lock);
        if (lidos.size() >= 1024)
            lidos.clear();
        lidos.insert(path, Lido{*antes, senha, result});
    }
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
        const QString path = dir.filePath(name);
        const std::optional<Certificate> result = openFileOnce(path, config_.pfxPassword);
        if (!result)
            continue;
        Entry entry;
        entry.certificate = *result;
        entry.kind = CertificateKind::A1;
        entry.source = path;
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
