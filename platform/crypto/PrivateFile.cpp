/*
 * Writes the data to a temporary file and renames it over the target on commit, so a failure
 * before that leaves the previous file as it was.
 */
#include "platform/crypto/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace quelvar::crypto {

QString writePrivateFile(const QString& path, const QByteArray& data)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("Não foi possível criar a pasta ") + info.absolutePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Permissions are set before any byte is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // After a short write nothing is committed, and QSaveFile discards the temporary file when it
    // is destroyed.
    if (file.write(data) != data.size() || !file.commit())
        return file.errorString();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

}  // namespace quelvar::crypto
