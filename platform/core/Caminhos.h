#pragma once
// Where the program keeps what it found beside its executable, and file names looked up the way
// Windows did (without regard to case).

#include <QString>

// The program's folder: QUELVAR_HOME when set, otherwise the executable's folder. No trailing separator.
QString PastaDoPrograma();

// The existing file or folder whose path matches `caminho` without regard to case (each component
// compared case-insensitively where the exact name is missing); `caminho` itself when none matches.
QString localizarSemCaixa(const QString &caminho);

// A file of the program's folder by name, looked up without regard to case.
QString arquivoDoPrograma(const QString &nome);
