/*
 * Tests the conversions between text and bytes: ANSI, UTF-8 and numbered code pages, hexadecimal,
 * Base64, readable names for control bytes, and key scrambling. Expected bytes are written out by
 * hand, so an error made equally in both directions would still be noticed. Text that cannot be
 * converted is reported by exception, by an empty optional or by a default value, depending on the
 * function called.
 */
#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

namespace {

TEST(FxCodificacao, AnsiAndUtf8)
{
    EXPECT_EQ(TextoParaBytesAnsi("Ação €"), QByteArray("A\xE7\xE3o \x80"));
    EXPECT_EQ(BytesAnsiParaTexto("A\xE7\xE3o \x96"), "Ação –");
    // A character with no ANSI equivalent becomes a question mark.
    EXPECT_EQ(NormalizarTextoAnsi("a日"), "a?");
    EXPECT_EQ(TextoParaBytesUTF8("ç"), QByteArray("\xC3\xA7"));
    EXPECT_EQ(BytesUTF8ParaTexto("\xC3\xA7"), "ç");
    EXPECT_EQ(BytesUTF8ParaTexto("\xE7"), "ç");  // not UTF-8: read as ANSI
    EXPECT_EQ(BytesParaTexto("\xE7", false), "ç");
    EXPECT_EQ(ByteParaCaractere(65), 'A');
    EXPECT_EQ(TextoParaPaginaDeCodigo("ç", 850), QByteArray("\x87"));
    EXPECT_EQ(PaginaDeCodigoParaTexto("\x87", 850), "ç");
    // The target page comes before the source page: byte E7 is "ç" in 1252 and becomes 87 in 850.
    EXPECT_EQ(ConverterPaginaDeCodigo("\xE7", 850, 1252), QByteArray("\x87"));
    EXPECT_EQ(TextoParaPaginaDeCodigo("ç", 65001), QByteArray("\xC3\xA7"));
    EXPECT_THROW(TextoParaPaginaDeCodigo("a", 99999), EFxErroConversao);
}

TEST(FxCodificacao, Hexadecimal)
{
    // The length is given because the leading zero byte would otherwise end the literal.
    EXPECT_EQ(BytesParaHexa(QByteArray("\x00\xAB\x10\xFF", 4)), "00AB10FF");
    EXPECT_EQ(BytesParaHexa(""), "");
    EXPECT_EQ(HexaParaBytes(" 00ab10FF "), QByteArray("\x00\xAB\x10\xFF", 4));
    // An odd last digit is dropped: 41 gives "A" and the single 4 is ignored.
    EXPECT_EQ(HexaParaBytes("414"), "A");
    EXPECT_THROW(HexaParaBytes("4G"), EFxErroConversao);
    EXPECT_FALSE(TentarHexaParaBytes("zz").has_value());
    EXPECT_EQ(HexaParaBytesOuPadrao("zz", "x"), "x");
}

TEST(FxCodificacao, Base64KnownVectors)
{
    // Lengths zero to six cover endings with no, one and two padding characters.
    const std::pair<const char *, const char *> vetores[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}};
    for (const auto &[claro, codificado] : vetores) {
        EXPECT_EQ(CodificarBase64(claro), QByteArray(codificado));
        EXPECT_EQ(DecodificarBase64(codificado).value(), QByteArray(claro));
    }
    EXPECT_FALSE(DecodificarBase64("Zm9v!").has_value());
}

TEST(FxCodificacao, UnprintableNames)
{
    // The literal is split so that the "A" is not read as a further hex digit of \x02. Bytes with
    // no name appear in decimal, C8 as 200.
    EXPECT_EQ(TraduzirNaoImprimiveis(QByteArray("\x02" "A\x04\x0D\x0A\xC8", 6)), "[STX]A[4][CR][LF][200]");
    EXPECT_EQ(TraduzirNaoImprimiveis(QByteArray(1, '\0')), "[NUL]");
}

TEST(FxCodificacao, ScramblingIsReversibleForAnyBytes)
{
    const QByteArray chave("chave\x01", 6);
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(char(i));
    // Doubling makes each byte value meet two key positions, since 256 is not a multiple of the
    // six key bytes.
    todos += todos;
    const QByteArray embaralhado = EmbaralharComChave(todos, chave);
    EXPECT_NE(embaralhado, todos);
    EXPECT_EQ(EmbaralharComChave(embaralhado, chave), todos);
    EXPECT_EQ(EmbaralharComChave(todos, ""), todos);
    EXPECT_EQ(EmbaralharComChave("", chave), "");
}

TEST(FxCodificacao, ScrambledTextOfEarlierVersionsStillReads)
{
    // Byte by byte as it was written before: equal bytes stay, others are XOR-ed with the key.
    const QByteArray chave("k3y");
    const QByteArray senha("senha k3y 123");
    QByteArray antigo = senha;
    for (int i = 0; i < antigo.size(); ++i) {
        const char c = chave.at(i % chave.size());
        // From offset 6 the text "k3y" lines up with the key and stays readable, while the first
        // byte, 73 XOR 6B, becomes 18. The sample holds no zero byte: XOR would turn that into the
        // key byte, which a second pass leaves as it is.
        if (antigo.at(i) != c)
            antigo[i] = char(antigo.at(i) ^ c);
    }
    EXPECT_EQ(EmbaralharComChave(senha, chave), antigo);
    EXPECT_EQ(EmbaralharComChave(antigo, chave), senha);
}

}  // namespace
