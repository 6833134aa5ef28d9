/*
 * Copies a folder's schemas into a temporary directory, passing one of them through the caller's
 * function, and remembers the copy by folder and file name. The static map owns the directories,
 * which are deleted when it is destroyed.
 */
#include "platform/crypto/SchemaCopy.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace quelvar::crypto {

QString schemaCopy(const QString& folder, const QString& file, const std::function<QByteArray(QByteArray)>& adjust)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<QTemporaryDir>> copies;
    const QString key = folder + QLatin1Char('\n') + file;
    QMutexLocker guard(&lock);
    // The function is not part of the key: a later call with the same folder and file gets the
    // first copy, and its adjust does not run.
    if (auto c = copies.value(key))
        return c->path();
    auto copy = std::make_shared<QTemporaryDir>();
    const QDir source(folder);
    for (const QString& name : source.entryList({QStringLiteral("*.xsd")}, QDir::Files)) {
        QFile f(source.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("esquema ilegível: " + name.toStdString());
        QByteArray text = f.readAll();
        if (name == file)
            text = adjust(text);
        QFile target(QDir(copy->path()).filePath(name));
        if (!target.open(QIODevice::WriteOnly) || target.write(text) != text.size())
            throw std::runtime_error("cópia do esquema não gravada");
    }
    // Stored only once every file is written. If something throws earlier, the half-made directory
    // is deleted and the next call starts afresh.
    copies.insert(key, copy);
    return copy->path();
}

}  // namespace quelvar::crypto
