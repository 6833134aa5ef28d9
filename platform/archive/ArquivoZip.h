#pragma once
// A ZIP archive written in-process with libarchive: the plain files of one folder, by name, each
// stored under its own name (no folder part). The archive is written beside its name and renamed
// when whole, so a failed run leaves no half archive. Failures raise std::runtime_error with
// libarchive's or the file system's words.
#include <QString>

// Writes `destino` with every plain file of `pasta` but `destino` itself; answers how many went in.
int compactarPastaZip(const QString& pasta, const QString& destino);
