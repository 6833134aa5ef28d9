#pragma once
// A prepared model database that scratch databases are copied from: the schema steps run once per
// test program build instead of once per test (each test is its own process, and the steps cost
// seconds of disk writes). The model is named after the program file, its size and its time, so a
// rebuilt program makes a new one; it is made under a lock, under another name until complete.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QThread>

#include <functional>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace testdb {

struct Modelo {
  QString nome;                                    // what the model holds, e.g. "dominio"
  std::function<void(db::Connection&)> preparar;  // run once on the empty model
};

namespace modelo {

inline QString hash(const QByteArray& texto, int tamanho = 12) {
  return QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Sha256).toHex().left(tamanho));
}

// This test program as it is built now.
inline QFileInfo programa() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()); }

inline QString versaoDoPrograma() {
  const QFileInfo p = programa();
  return hash(p.filePath().toUtf8() + '|' + QByteArray::number(p.size()) + '|' +
              QByteArray::number(p.lastModified().toMSecsSinceEpoch()));
}

// SQLite: a file beside the program; the scratch file is a plain copy of it.
inline void copiarSQLite(const Modelo& m, const QString& destino) {
  const QFileInfo p = programa();
  const QString prefixo = QStringLiteral(".modelo-%1-").arg(m.nome);
  const QString arquivo = p.dir().filePath(prefixo + versaoDoPrograma() + QStringLiteral(".db"));
  if (!QFileInfo::exists(arquivo)) {
    QLockFile trava(arquivo + QStringLiteral(".lock"));
    trava.setStaleLockTime(0);
    if (!trava.lock()) throw std::runtime_error("model database lock not taken");
    if (!QFileInfo::exists(arquivo)) {
      for (const QString& velho : p.dir().entryList({prefixo + QStringLiteral("*.db")}, QDir::Files | QDir::Hidden))
        QFile::remove(p.dir().filePath(velho));
      const QString obra = arquivo + QStringLiteral(".obra");
      for (const char* resto : {"", "-wal", "-shm"}) QFile::remove(obra + QLatin1String(resto));
      {
        db::Connection c(db::ConnectionString::sqlite(obra).toString());
        c.open();
        m.preparar(c);
        c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        c.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        c.close();
      }
      if (!QFile::rename(obra, arquivo)) throw std::runtime_error("model database not kept");
    }
  }
  if (!QFile::copy(arquivo, destino)) throw std::runtime_error("model database not copied");
  QFile(destino).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// PostgreSQL: a database on the test server; the scratch database is created from it as template.
// `texto` gives the connection string of a database of the server by its name.
inline void copiarPostgres(const Modelo& m, db::Connection& admin, const std::function<QString(const QString&)>& texto,
                           const QString& destino) {
  const QString familia = QStringLiteral("qvt_m_%1_").arg(hash(programa().filePath().toUtf8() + '|' + m.nome.toUtf8(), 10));
  const QString nomeDoModelo = familia + versaoDoPrograma();
  const qint64 chave = static_cast<qint64>(qHash(familia) & 0x7fffffff) + 7340000000LL;
  auto existe = [&admin](const QString& nome) {
    auto q = admin.query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"));
    q.bind(QStringLiteral("n"), nome);
    return q.scalar().isValid();
  };
  admin.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(chave));
  try {
    if (!existe(nomeDoModelo)) {
      QStringList velhos;
      auto q = admin.query(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE :f"));
      q.bind(QStringLiteral("f"), familia + QLatin1Char('%'));
      q.exec();
      while (q.next()) velhos << q.text(QStringLiteral("datname"));
      for (const QString& velho : velhos) admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(velho));
      const QString obra = nomeDoModelo + QStringLiteral("_obra");
      admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(obra));
      admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(obra));
      {
        db::Connection c(texto(obra));
        c.open();
        m.preparar(c);
        c.close();
      }
      // The preparing session may take a moment to leave the server.
      admin.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' "
                                "AND pid <> pg_backend_pid()").arg(obra));
      admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(obra, nomeDoModelo));
    }
  } catch (...) {
    admin.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(chave));
    throw;
  }
  admin.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(chave));
  for (int tentativa = 0;; ++tentativa) {
    try {
      admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(destino, nomeDoModelo));
      return;
    } catch (const db::DbError&) {
      // Another copy being made from the model at this instant: wait and try again.
      if (tentativa >= 100) throw;
      QThread::msleep(100);
    }
  }
}

}  // namespace modelo
}  // namespace testdb
