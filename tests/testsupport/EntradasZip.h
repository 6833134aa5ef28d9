#pragma once
// The names a ZIP archive holds, read back with libarchive (the tests that include this link it), in
// the archive's order; empty when the file is no archive.
#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QStringList>

namespace testsupport {

inline QStringList entradasZip(const QString &arquivo) {
  QStringList r;
  archive *a = archive_read_new();
  archive_read_support_format_zip(a);
  if (archive_read_open_filename(a, QFile::encodeName(arquivo).constData(), 10240) == ARCHIVE_OK) {
    archive_entry *e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) r << QString::fromUtf8(archive_entry_pathname(e));
  }
  archive_read_free(a);
  return r;
}

}  // namespace testsupport
