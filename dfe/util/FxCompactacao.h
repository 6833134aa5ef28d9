#pragma once

// Compression through zlib: gzip, zlib and raw deflate streams, and the first entry of a ZIP archive.

#include <QByteArray>

enum class FormatoCompactacao { ZLib, GZip, Deflate };

QByteArray CompactarTexto(const QByteArray &dados, FormatoCompactacao formato = FormatoCompactacao::GZip,
                          int nivel = 6);
// Recognises ZIP (first entry), gzip, zlib and raw deflate. Raises EFxErroConversao on data that is
// not compressed or is damaged, or that expands past `limite` bytes.
QByteArray DescompactarTexto(const QByteArray &dados, qsizetype limite = qsizetype(64) << 20);
