/*
 * Writes the bytes to a temporary file in the destination's directory, sets its mode and syncs it,
 * and then gives it the final name by link or rename. Until automatic removal is switched off, an
 * early return lets QTemporaryFile delete the file; after that the function removes the temporary
 * name itself.
 */
#include "platform/core/GravacaoArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString motivo(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

} // namespace

QString gravarArquivoInteiro(const QString &caminho, const QByteArray &dados, SeArquivoExistir existente) {
  const QFileInfo destino(caminho);
  const QString falha = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho);
  if (caminho.isEmpty()) return falha.arg(QStringLiteral("nome vazio"));
  // An early answer only: the link below settles the case of a file created in the meantime.
  if (existente == SeArquivoExistir::Recusar && destino.exists())
    return QStringLiteral("O arquivo %1 já existe e não será substituído.").arg(caminho);
  // The same directory keeps both names on one file system, which link and rename need.
  QTemporaryFile novo(QDir(destino.absolutePath()).filePath(QLatin1Char('.') + destino.fileName() + QStringLiteral(".XXXXXX")));
  if (!novo.open()) return falha.arg(novo.errorString());
  const int fd = novo.handle();
  qint64 escritos = 0;
  // write may take only part of the data, so each round continues from `escritos`.
  while (escritos < dados.size()) {
    const ssize_t n = ::write(fd, dados.constData() + escritos, size_t(dados.size() - escritos));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return falha.arg(n < 0 ? motivo(errno) : QStringLiteral("disco cheio"));
    escritos += n;
  }
  // The new file keeps the mode of the one it replaces; a first one is readable by all, as the
  // files the program wrote before.
  struct stat anterior {};
  const mode_t modo = ::stat(QFile::encodeName(destino.absoluteFilePath()).constData(), &anterior) == 0
                          ? (anterior.st_mode & 07777) : mode_t(0644);
  // Synced before the final name is given, so that name does not point at data still unwritten.
  if (::fchmod(fd, modo) != 0 || ::fsync(fd) != 0) return falha.arg(motivo(errno));
  const QString temporario = novo.fileName();
  novo.setAutoRemove(false);
  novo.close();
  if (novo.error() != QFileDevice::NoError) {
    QFile::remove(temporario);
    return falha.arg(novo.errorString());
  }
  const QByteArray de = QFile::encodeName(temporario), para = QFile::encodeName(destino.absoluteFilePath());
  // A hard link takes the name only when it is free; rename replaces it in one step.
  const bool ok = existente == SeArquivoExistir::Recusar ? ::link(de.constData(), para.constData()) == 0
                                                         : ::rename(de.constData(), para.constData()) == 0;
  // Saved first, because unlink may change errno.
  const int erro = errno;
  // After a successful link the file has two names; after a successful rename the temporary one is
  // already gone.
  if (!ok || existente == SeArquivoExistir::Recusar) ::unlink(de.constData());
  if (ok) return {};
  if (erro == EEXIST) return QStringLiteral("O arquivo %1 já existe e não será substituído.").arg(caminho);
  return falha.arg(motivo(erro));
}
