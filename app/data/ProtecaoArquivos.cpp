/*
 * Narrows access in two steps: process mask and folder first, then the SQLite files once the
 * connection can name them.
 */
#include "app/data/ProtecaoArquivos.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "platform/db/Connection.h"

namespace {
constexpr auto kSomenteDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

void protegerPastaDeDados(const QString& pasta) {
  ::umask(077);
  // The folder needs the execute bit too, or its owner could not enter it.
  if (QFileInfo(pasta).isDir())
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void protegerArquivosDoBanco(const db::Connection& c) {
  if (c.driver() != db::Driver::SQLite) return;
  const QString arquivo = db::ConnectionString::parse(c.connectionString()).database();
  // An in-memory database has no files.
  if (arquivo.isEmpty() || arquivo == QLatin1String(":memory:")) return;
  for (const char* lado : {"", "-wal", "-shm", "-journal"}) {
    const QString f = arquivo + QLatin1String(lado);
    if (QFileInfo::exists(f)) QFile::setPermissions(f, kSomenteDono);
  }
}
