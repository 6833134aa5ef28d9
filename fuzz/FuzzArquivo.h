#pragma once
// Readers that take a file name get the fuzzer's bytes through one file of the process's own
// temporary folder, written anew for every input.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QString gravarEntrada(const uint8_t* data, size_t size, const QString& nome) {
  static const QString pasta = [] {
    const QString p = QDir::temp().filePath(QStringLiteral("quelvar-fuzz-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(p);
    return p;
  }();
  const QString caminho = QDir(pasta).filePath(nome);
  QFile f(caminho);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  return caminho;
}

}  // namespace fuzz
