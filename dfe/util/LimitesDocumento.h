#pragma once
// The largest document of each kind a reader takes, checked before any parsing, so a hostile or broken
// file or answer costs neither seconds nor gigabytes. Sizes in characters of the text (bytes for
// compressed data). The authority refuses batches over 500 KB, so a note is far below its cap.
#include "dfe/util/FxErros.h"

#include <QString>

inline constexpr qsizetype kLimiteNota = qsizetype(4) << 20;                // a note, an nfeProc, an NFS-e
inline constexpr qsizetype kLimiteResposta = qsizetype(8) << 20;            // an authority's or municipality's answer
inline constexpr qsizetype kLimiteDocumentoDistribuicao = qsizetype(4) << 20;  // one decompressed DF-e document

// Raises EFxException "<o que> maior que o limite de N MiB" past the limit.
inline void conferirTamanhoDocumento(qsizetype tamanho, qsizetype limite, const QString &oque)
{
    if (tamanho > limite)
        throw EFxException(QStringLiteral("%1 maior que o limite de %2 MiB").arg(oque).arg(limite >> 20));
}
