/*
 * Packs the plain files of a folder into a ZIP through libarchive, one entry at a time. The output
 * goes to a working file ending in .parcial, which takes the target's name after the archive has
 * been closed without error. The two deleters free the libarchive handles on every way out,
 * exceptions included, and falhar turns a libarchive error into such an exception.
 */
#include "platform/archive/ArquivoZip.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace {

struct FecharArquivo {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct FecharEntrada {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// The reason is read from the archive itself, so it must not have been freed yet; a null one gives
// "erro desconhecido".
[[noreturn]] void falhar(archive* a, const QString& oque) {
  const char* motivo = a ? archive_error_string(a) : nullptr;
  throw std::runtime_error(QStringLiteral("%1: %2").arg(oque, motivo ? QString::fromUtf8(motivo) : QStringLiteral("erro desconhecido")).toStdString());
}

}  // namespace

int compactarPastaZip(const QString& pasta, const QString& destino) {
  const QString parcial = destino + QStringLiteral(".parcial");
  QFile::remove(parcial);
  std::unique_ptr<archive, FecharArquivo> a(archive_write_new());
  if (!a || archive_write_set_format_zip(a.get()) != ARCHIVE_OK) falhar(a.get(), QStringLiteral("Formato ZIP indisponível"));
  if (archive_write_open_filename(a.get(), QFile::encodeName(parcial).constData()) != ARCHIVE_OK)
    falhar(a.get(), QStringLiteral("Não foi possível criar o arquivo %1").arg(destino));
  const QString alvo = QFileInfo(destino).absoluteFilePath();
  int n = 0;
  for (const QFileInfo& f : QDir(pasta).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
    // The target may lie in the folder being packed, and the working file already exists when the
    // folder is listed.
    if (f.absoluteFilePath() == alvo || f.absoluteFilePath() == QFileInfo(parcial).absoluteFilePath()) continue;
    QFile entrada(f.absoluteFilePath());
    if (!entrada.open(QIODevice::ReadOnly))
      throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(f.absoluteFilePath(), entrada.errorString()).toStdString());
    // Read whole, because the entry header carries the size and is written before the data.
    const QByteArray dados = entrada.readAll();
    std::unique_ptr<archive_entry, FecharEntrada> e(archive_entry_new());
    archive_entry_set_pathname_utf8(e.get(), f.fileName().toUtf8().constData());
    archive_entry_set_size(e.get(), dados.size());
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    archive_entry_set_mtime(e.get(), f.lastModified().toSecsSinceEpoch(), 0);
    if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK) falhar(a.get(), f.fileName());
    if (archive_write_data(a.get(), dados.constData(), static_cast<size_t>(dados.size())) != dados.size()) falhar(a.get(), f.fileName());
    ++n;
  }
  // Closing writes the ZIP's central directory, so an error here still means an unusable archive.
  if (archive_write_close(a.get()) != ARCHIVE_OK) falhar(a.get(), QStringLiteral("Não foi possível concluir o arquivo %1").arg(destino));
  a.reset();
  // QFile::rename refuses an existing target, so the old archive has to go first.
  QFile::remove(destino);
  if (!QFile::rename(parcial, destino)) throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(destino).toStdString());
  return n;
}
