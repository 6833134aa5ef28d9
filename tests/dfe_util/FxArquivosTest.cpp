/*
 * Tests the path, file, log and library helpers against a temporary folder and the real system,
 * and the compression helpers against zlib itself. The compression tests share one repetitive text
 * and two thin zlib wrappers, so each direction is checked by an independent implementation and
 * not only by a round trip through the same code. Damaged, truncated and oversized input must
 * raise EFxErroConversao instead of giving partial data.
 */
#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxCompactacao.h"
#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

namespace {

// A file that cannot be opened reads as empty, the same as a file with no content.
QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FxArquivos, Paths)
{
    // Outer spaces go before the slash is added. An empty path stays empty, since adding a slash
    // would turn it into the root folder.
    EXPECT_EQ(CaminhoComBarra(" /tmp/a "), "/tmp/a/");
    EXPECT_EQ(CaminhoComBarra("/tmp/a/"), "/tmp/a/");
    EXPECT_EQ(CaminhoComBarra(""), "");
    EXPECT_EQ(CaminhoSemBarra("C:\\a\\/"), "C:\\a");
    EXPECT_EQ(CaminhoSemBarra("/tmp/a//"), "/tmp/a");
    EXPECT_TRUE(PastaDoAplicativo().endsWith('/'));
}

TEST(FxArquivos, WritingAndListing)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("sub/pasta/a.txt");
    // The three flags are append, end with CRLF, and create missing folders. This call creates
    // sub/pasta; the next one appends without a line ending, giving "um\r\ndois".
    GravarTextoEmArquivo(arq, "um", false, true, true);
    EXPECT_EQ(ler(arq), "um\r\n");
    GravarTextoEmArquivo(arq, "dois", true, false, true);
    EXPECT_EQ(ler(arq), "um\r\ndois");
    GravarTextoEmArquivo(arq, "", false, true, true);  // empty data leaves the file alone
    EXPECT_EQ(ler(arq), "um\r\ndois");
    GravarArquivo(arq, "tres");
    EXPECT_EQ(ler(arq), "tres");
    EXPECT_THROW(GravarTextoEmArquivo(dir.filePath("nao/existe.txt"), "x", false, false, false), EFxErroArquivo);
    // An empty file name is ignored without an exception, unlike the missing folder above.
    GravarTextoEmArquivo("", "x");

    // The last argument turns control bytes into names, so byte 2 is logged as [STX]. Each entry
    // ends with CRLF and is appended to the earlier ones.
    GravarLog(dir.filePath("log.txt"), QByteArray("\x02ok", 3), true);
    GravarLog(dir.filePath("log.txt"), "mais");
    EXPECT_EQ(ler(dir.filePath("log.txt")), "[STX]ok\r\nmais\r\n");
    GravarLog("/proc/nao/pode.txt", "x");  // never raises

    GravarArquivo(dir.filePath("B.xml"), "b");
    GravarArquivo(dir.filePath("a.xml"), "a");
    QStringList lista;
    ListarArquivos(dir.filePath("*.xml"), lista, false);
    // Order ignores case: by byte value "B" (0x42) would come before "a" (0x61). The list is
    // replaced on each call, and the third argument selects full paths over bare names.
    EXPECT_EQ(lista, QStringList({"a.xml", "B.xml"}));
    ListarArquivos(dir.filePath("*.xml"), lista, true, OrdenacaoArquivos::Nome, OrdemArquivos::Decrescente);
    EXPECT_EQ(lista, QStringList({dir.filePath("B.xml"), dir.filePath("a.xml")}));
    EXPECT_TRUE(ExistemArquivos(dir.filePath("*.xml")));
    EXPECT_FALSE(ExistemArquivos(dir.filePath("*.pdf")));
    EXPECT_TRUE(ExistemArquivos(dir.filePath("sub")));
}

TEST(FxArquivos, Libraries)
{
    EXPECT_NE(LocalizarFuncaoBiblioteca("libz.so.1", "zlibVersion"), nullptr);
    // A missing function and a missing library both give a null pointer, not an exception.
    EXPECT_EQ(LocalizarFuncaoBiblioteca("libz.so.1", "naoExiste"), nullptr);
    EXPECT_EQ(LocalizarFuncaoBiblioteca("libnaoexiste.so", "f"), nullptr);
    EXPECT_TRUE(DescarregarBiblioteca("libz.so.1"));
    // Unloading a library that was not loaded counts as success.
    EXPECT_TRUE(DescarregarBiblioteca("libnuncacarregada.so"));
    EXPECT_EQ(CodigoDeErroHexa(0x1F), "0000001F");
    EXPECT_EQ(VersaoDoArquivo("/bin/sh"), "");
}

// Two thousand nearly equal elements of at most 43 bytes each, so under 86,000 bytes. The
// repetition lets the size test demand a ratio better than ten to one.
QByteArray texto()
{
    QByteArray t;
    for (int i = 0; i < 2000; ++i)
        t += "<det nItem=\"" + QByteArray::number(i) + "\"><prod>Ação</prod></det>";
    return t;
}

// The window bits select the container: 31 is gzip (15 plus 16), 15 is zlib and -15 is raw deflate
// with no header.
QByteArray zlibCompactado(const QByteArray &dados, int bits)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete.
    // The buffer is then cut to the bytes really written.
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

// The bits must match the container used for compression. The output buffer is fixed at 1 MiB,
// which is ample for texto() but limits what other tests may pass.
QByteArray zlibDescompactado(const QByteArray &dados, int bits)
{
    z_stream z{};
    inflateInit2(&z, bits);
    QByteArray saida(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    inflate(&z, Z_FINISH);
    saida.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    return saida;
}

TEST(FxCompactacao, RoundTripsAgainstZlib)
{
    const QByteArray t = texto();
    // Our output inflates with zlib itself, and zlib's output inflates with ours.
    for (auto [formato, bits] : {std::pair{FormatoCompactacao::GZip, 31}, std::pair{FormatoCompactacao::ZLib, 15},
                                 std::pair{FormatoCompactacao::Deflate, -15}}) {
        const QByteArray nosso = CompactarTexto(t, formato);
        EXPECT_LT(nosso.size(), t.size() / 10);
        EXPECT_EQ(zlibDescompactado(nosso, bits), t);
        // No format is passed: DescompactarTexto has to recognise gzip, zlib and raw deflate from
        // the bytes alone.
        EXPECT_EQ(DescompactarTexto(zlibCompactado(t, bits)), t);
        EXPECT_EQ(DescompactarTexto(nosso), t);
    }
    EXPECT_TRUE(CompactarTexto("a", FormatoCompactacao::GZip).startsWith("\x1F\x8B"));
    EXPECT_EQ(DescompactarTexto(CompactarTexto("", FormatoCompactacao::GZip)), "");
}

TEST(FxCompactacao, FirstEntryOfZip)
{
    const QByteArray conteudo = texto();
    // ZIP entries hold raw deflate data, so the stream is made without a zlib header.
    const QByteArray cru = zlibCompactado(conteudo, -15);
    const QByteArray nome = "nfe.xml";
    auto le16 = [](quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
    auto le32 = [&](quint32 v) { return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16)); };
    QByteArray zip = "PK\x03\x04";
    // Little-endian header fields: version 20, no flags, method 8 (deflate), then time and date.
    // The checksum, both sizes and the name length follow, and the zero at the end means no extra
    // field.
    zip += le16(20) + le16(0) + le16(8) + le16(0) + le16(0);
    zip += le32(quint32(crc32(0, reinterpret_cast<const Bytef *>(conteudo.constData()), uInt(conteudo.size()))));
    zip += le32(quint32(cru.size())) + le32(quint32(conteudo.size())) + le16(quint16(nome.size())) + le16(0);
    zip += nome + cru + "PK\x01\x02";
    EXPECT_EQ(DescompactarTexto(zip), conteudo);
}

TEST(FxCompactacao, DamagedDataRaises)
{
    EXPECT_THROW(DescompactarTexto("texto comum"), EFxErroConversao);
    EXPECT_THROW(DescompactarTexto(""), EFxErroConversao);
    const QByteArray gz = CompactarTexto(texto(), FormatoCompactacao::GZip);
    // Half a stream must raise, not return the part that could be inflated.
    EXPECT_THROW(DescompactarTexto(gz.left(gz.size() / 2)), EFxErroConversao);
    EXPECT_THROW(DescompactarTexto("PK\x03\x04xx"), EFxErroConversao);
}

// A document from outside that inflates past what any fiscal document holds is refused.
TEST(FxCompactacao, CompressionBombIsRefused)
{
    // Sixteen MiB must still pass while 65 MiB must fail, so the limit has to lie between them.
    const QByteArray grande(16 << 20, 'a');
    EXPECT_EQ(DescompactarTexto(CompactarTexto(grande, FormatoCompactacao::GZip)).size(), grande.size());
    const QByteArray bomba = CompactarTexto(QByteArray(65 << 20, 'a'), FormatoCompactacao::GZip, 9);
    // Makes sure the input itself is small, so that the refusal comes from the inflated size.
    ASSERT_LT(bomba.size(), 1 << 20);
    try {
        DescompactarTexto(bomba);
        ADD_FAILURE() << "esperava erro";
    } catch (const EFxErroConversao &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("limite"))) << e.what();
    }
}

}  // namespace
