/*
 * Packs and unpacks byte strings with zlib, choosing the container by the window bits. Unpacking
 * looks at the first bytes to tell ZIP, gzip and zlib apart and treats the rest as raw deflate;
 * inflar then grows the output block by block up to the caller's limit. A stored ZIP entry is the
 * exception: it is cut out without zlib. Failures raise EFxErroConversao.
 */
#include "dfe/util/FxCompactacao.h"

#include "dfe/util/FxErros.h"

#include <zlib.h>

namespace {

[[noreturn]] void danificado()
{
    throw EFxErroConversao(QStringLiteral("Dados compactados inválidos ou danificados"));
}

// windowBits: 15 zlib, 31 gzip, -15 raw deflate.
QByteArray inflar(const char *dados, qsizetype tamanho, int windowBits, qsizetype limite)
{
    // Zeroed fields make zlib use its own allocator. After a successful init, each way out must
    // pass inflateEnd or the stream's memory leaks.
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        danificado();
    QByteArray saida;
    char buffer[64 * 1024];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados));
    z.avail_in = uInt(tamanho);
    int rc = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR also ends here: it appears when the input ran out just as the buffer filled,
        // so the next call can make no progress.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            danificado();
        }
        saida.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        // A fiscal document is a few megabytes at most: anything past the limit is a compression bomb.
        if (saida.size() > limite) {
            inflateEnd(&z);
            throw EFxErroConversao(QStringLiteral("Dados descompactados maiores que o limite de %1 MiB").arg(limite >> 20));
        }
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            danificado();  // truncated stream
        }
    } while (rc != Z_STREAM_END);
    inflateEnd(&z);
    return saida;
}

quint32 le32(const QByteArray &d, qsizetype p)
{
    // Through uchar because a signed char would spread its sign over the higher bytes. Bytes 50 4B
    // 03 04 read as 04034B50.
    return quint32(uchar(d[p])) | quint32(uchar(d[p + 1])) << 8 | quint32(uchar(d[p + 2])) << 16 |
           quint32(uchar(d[p + 3])) << 24;
}
quint16 le16(const QByteArray &d, qsizetype p) { return quint16(uchar(d[p]) | uchar(d[p + 1]) << 8); }

QByteArray primeiraEntradaZip(const QByteArray &d, qsizetype limite)
{
    // Local file header of the first entry.
    if (d.size() < 30)
        danificado();
    const quint16 metodo = le16(d, 8);
    const quint16 flags = le16(d, 6);
    quint32 compactado = le32(d, 18);
    const quint16 nomeLen = le16(d, 26), extraLen = le16(d, 28);
    // Name and extra field follow the 30 fixed bytes: a 9-letter name and no extra put the data at
    // 39.
    const qsizetype inicio = 30 + qsizetype(nomeLen) + extraLen;
    if (inicio > d.size())
        danificado();
    if (flags & 0x08)  // sizes only in the data descriptor: read to the end of the stream
        compactado = quint32(d.size() - inicio);
    if (inicio + qsizetype(compactado) > d.size())
        danificado();
    if (metodo == 0) {
        if (qsizetype(compactado) > limite)
            throw EFxErroConversao(QStringLiteral("Dados descompactados maiores que o limite de %1 MiB").arg(limite >> 20));
        return d.mid(inicio, compactado);
    }
    if (metodo != 8)
        danificado();
    return inflar(d.constData() + inicio, compactado, -15, limite);
}

}  // namespace

QByteArray CompactarTexto(const QByteArray &dados, FormatoCompactacao formato, int nivel)
{
    const int bits = formato == FormatoCompactacao::ZLib ? 15 : formato == FormatoCompactacao::GZip ? 31 : -15;
    z_stream z{};
    if (deflateInit2(&z, nivel, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EFxErroConversao(QStringLiteral("Nível de compactação inválido"));
    // deflateBound gives room for the worst case, so one deflate call with Z_FINISH can complete
    // the stream.
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    const int rc = deflate(&z, Z_FINISH);
    const qsizetype tamanho = qsizetype(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw EFxErroConversao(QStringLiteral("Erro ao compactar os dados"));
    saida.resize(tamanho);
    return saida;
}

QByteArray DescompactarTexto(const QByteArray &dados, qsizetype limite)
{
    if (dados.size() >= 4 && dados.startsWith("PK\x03\x04"))
        return primeiraEntradaZip(dados, limite);
    if (dados.size() >= 2 && uchar(dados[0]) == 0x1F && uchar(dados[1]) == 0x8B)
        return inflar(dados.constData(), dados.size(), 31, limite);
    // A zlib header has method 8 in the low nibble, and its two bytes, high one first, form a
    // multiple of 31: 78 9C is 30876, or 31 * 996.
    if (dados.size() >= 2 && (uchar(dados[0]) & 0x0F) == 8 && ((uchar(dados[0]) << 8) | uchar(dados[1])) % 31 == 0)
        return inflar(dados.constData(), dados.size(), 15, limite);
    if (dados.isEmpty())
        danificado();
    // Raw deflate has no signature, so it can only be tried last; data in no known format normally
    // fails inside inflar.
    return inflar(dados.constData(), dados.size(), -15, limite);
}
