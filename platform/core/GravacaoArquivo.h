#pragma once
// The one way the program writes a whole file it must not lose half of (notes, events, remittances,
// exports): the bytes go to a new file beside the final name, are written whole, synced and closed,
// and only then take the final name. A failure at any step removes the new file and leaves what was
// under the final name as it was.

#include <QByteArray>
#include <QString>

enum class SeArquivoExistir { Substituir, Recusar };

// Empty when written; otherwise why not, in Portuguese, naming the file. `Recusar` never replaces a
// file already under the final name.
QString gravarArquivoInteiro(const QString &caminho, const QByteArray &dados,
                             SeArquivoExistir existente = SeArquivoExistir::Substituir);
