/*
 * Tests the text helpers: replacing and searching, padding and justifying, line breaking,
 * splitting, and character filters. Many cases fix behaviour at the edges, such as empty text, a
 * zero width or a search text that overlaps itself. Positions count from 1, with 0 for not found.
 */
#include "dfe/util/FxTexto.h"

#include <gtest/gtest.h>

namespace {

TEST(FxTexto, Replacing)
{
    EXPECT_EQ(SubstituirOcorrencias("aXbXc", "X", "--"), "a--b--c");
    // The first option replaces all occurrences and the second ignores case. Without options, all
    // are replaced and case matters.
    EXPECT_EQ(SubstituirOcorrencias("aXbXc", "X", "--", {false, false}), "a--bXc");
    EXPECT_EQ(SubstituirOcorrencias("aXbXc", "x", "-", {true, true}), "a-b-c");
    EXPECT_EQ(SubstituirOcorrencias("aXbXc", "x", "-"), "aXbXc");
    // Replacement resumes after each match, so "aaaa" holds two pairs. ContarOcorrencias below
    // does count overlaps and finds "aa" twice in "aaa".
    EXPECT_EQ(SubstituirOcorrencias("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(SubstituirOcorrencias("abc", "", "z"), "abc");
    EXPECT_EQ(SubstituirOcorrencias("", "a", "z"), "");
    QString longo;
    for (int i = 0; i < 100; ++i)
        longo += "ab";
    // The result outgrows the source: 100 times "xyz" plus 100 times "b" makes 400 characters.
    EXPECT_EQ(SubstituirOcorrencias(longo, "a", "xyz").size(), 400);
    EXPECT_EQ(RemoverOcorrencias("-", "1-2-3"), "123");
    EXPECT_EQ(SubstituirSeExistir("a.b", ".", ","), "a,b");
    EXPECT_EQ(ContarOcorrencias("aaa", "aa"), 2);
    EXPECT_EQ(ContarOcorrencias("aaa", ""), 0);
    EXPECT_EQ(PosicaoDaOcorrencia("a", "banana", 2), 4);
    // The last argument is the number of the occurrence; zero is treated as the first. There is no
    // fourth "a", hence 0 on the next line.
    EXPECT_EQ(PosicaoDaOcorrencia("a", "banana", 0), 2);
    EXPECT_EQ(PosicaoDaOcorrencia("a", "banana", 4), 0);
    EXPECT_EQ(PosicaoDaUltimaOcorrencia("a", "banana"), 6);
    // Here the last argument is the position to start from: the search begins at 3 and finds "an"
    // at 4.
    EXPECT_EQ(PosicaoEmBytes("an", "banana", 3), 4);
    EXPECT_TRUE(TextoEstaNaLista("b", {"a", "b"}));
    EXPECT_FALSE(TextoEstaNaLista("B", {"a", "b"}));
    EXPECT_EQ(TextoOuPadrao("  ", "x"), "x");
    EXPECT_EQ(TextoOuPadrao(" a ", "x"), " a ");
    EXPECT_TRUE(SemConteudo(""));
    EXPECT_TRUE(ComConteudo(" "));
}

TEST(FxTexto, PaddingAndJustification)
{
    EXPECT_EQ(CompletarDireita("ABCDE", 3), "ABC");
    EXPECT_EQ(CompletarDireita("AB", 4, '.'), "AB..");
    EXPECT_EQ(CompletarDireita("AB", 0), "");
    EXPECT_EQ(CompletarEsquerda("7", 3, '0'), "007");
    // Text that is too long loses its end even when padding on the left, so the last digits are
    // lost, not the first.
    EXPECT_EQ(CompletarEsquerda("12345", 3, '0'), "123");
    // Three fill characters cannot be split evenly, and the extra one goes to the right.
    EXPECT_EQ(CompletarCentro("AB", 5, '*'), "*AB**");
    EXPECT_EQ(CompletarCentroBytes("AB", 6, '*'), "**AB**");
    EXPECT_EQ(CompletarEsquerdaBytes("7", 2, '0'), "07");
    EXPECT_EQ(PreencherComZeros(" 12 ", 5), "00012");
    // The zeros go in front of the finished text, minus sign included.
    EXPECT_EQ(NumeroComZeros(-5, 4), "00-5");
    EXPECT_EQ(CodigoComZeros(42, 6), "000042");
    EXPECT_EQ(RemoverZerosEsquerda("0000"), "0");
    EXPECT_EQ(RemoverZerosEsquerda("00120"), "120");
    EXPECT_EQ(RemoverZerosEsquerda(""), "");
    EXPECT_EQ(TextoDeEspacos(3), "   ");
    EXPECT_EQ(TextoDeEspacos(-1), "");
    // Seven spaces are shared by two gaps, and the last gap takes the odd one: 3 and 4. Without a
    // separator the text is just padded on the right.
    EXPECT_EQ(JustificarTexto("A|B|C", 10, "|", ' '), "A   B    C");
    EXPECT_EQ(JustificarTexto("A|B|C", 9, "|", ' '), "A   B   C");
    EXPECT_EQ(JustificarTexto("ABC", 5, "|", ' '), "ABC  ");
    EXPECT_EQ(JustificarTexto("A B", 5, " ", ' '), "A   B");
}

TEST(FxTexto, Lines)
{
    EXPECT_EQ(NormalizarQuebrasDeLinha("a\r\nb\rc\nd", "|"), "a|b|c|d");
    EXPECT_EQ(NormalizarQuebrasDeLinha("a\r\nb", "\n"), "a\nb");
    EXPECT_EQ(NormalizarQuebrasDeLinha("  ", "|"), "  ");
    // A line breaks after a space, which stays at its end. A word longer than the width is cut, as
    // in the next case.
    EXPECT_EQ(DividirEmLinhas("aaa bbb ccc", 5), "aaa \r\nbbb \r\nccc");
    EXPECT_EQ(DividirEmLinhas("abcdefgh", 3), "abc\r\ndef\r\ngh");
    EXPECT_EQ(DividirEmLinhas("ab\r\n\r\ncd", 10), "ab\r\n\r\ncd");
    // Width zero turns wrapping off, but line breaks still become CRLF.
    EXPECT_EQ(DividirEmLinhas("a\nb", 0), "a\r\nb");
    EXPECT_EQ(QuebrarLinhasEmBytes("abcdef\r\ngh", 4), "abcd\nef\ngh\n");
    EXPECT_EQ(QuebrarLinhasEmBytes("abc<def", 4), "abc<de\nf\n");
    EXPECT_EQ(QuebrarLinhasEmBytes("ab", 4, 0, true), "ab  \n");
    // The third argument limits the number of lines, and zero means no limit. The fourth fills
    // each line up to the width.
    EXPECT_EQ(QuebrarLinhasEmBytes("a\nb\nc", 4, 2), "a\nb\n");
    EXPECT_EQ(QuebrarLinhasEmBytes("", 3, 0, true), "   \n");
    // Only one terminator is removed, even if several follow each other.
    EXPECT_EQ(RemoverTerminadorFinal("ab\r\n\r\n"), "ab\r\n");
    EXPECT_EQ(RemoverTerminadorFinal("ab;", ";"), "ab");
    QStringList l;
    // Quotes protect a separator and are dropped, spaces are kept, and the separator at the end
    // adds an empty fourth field.
    EXPECT_EQ(DividirTexto("a; b;\"c;d\";", ';', l), 4);
    EXPECT_EQ(l, QStringList({"a", " b", "c;d", ""}));
    EXPECT_EQ(DividirTexto("", ';', l), 0);
    // The semicolon wins even though the comma comes first. Without either, a space is returned.
    EXPECT_EQ(DetectarSeparador("a,b;c"), ';');
    EXPECT_EQ(DetectarSeparador("abc"), ' ');
}

TEST(FxTexto, FiltersAndTests)
{
    EXPECT_EQ(ExtrairDigitos("11.222.333/0001-81"), "11222333000181");
    EXPECT_EQ(ExtrairAlfanumericos("a-b_1 ç"), "ab1");
    EXPECT_EQ(ExtrairCaracteresDoConjunto("a1b2€", "12"), "12");
    EXPECT_EQ(RemoverMascaraDocumento("(11) 2345-6789 x/."), "1123456789x");
    EXPECT_EQ(TextoSemAcentos("São Paulo – ÇÃO"), "Sao Paulo   CAO");
    // Some symbols get a lookalike instead of being dropped: "ß" becomes B, "Ø" becomes 0 and "÷"
    // becomes a slash. The tab turns into a space.
    EXPECT_EQ(TextoSemAcentos("Ação\tß×Øø÷ÿ"), "Acao Bx00/y");
    EXPECT_EQ(TextoSemAcentos("日本"), "??");
    EXPECT_EQ(LetraSemAcento(199), 'C');
    EXPECT_EQ(LetraSemAcento(150), char(150));
    EXPECT_FALSE(TextoEhNumerico(""));
    EXPECT_TRUE(TextoEhNumerico("0123"));
    // Empty text passes as hexadecimal, though it is neither numeric nor Base64.
    EXPECT_TRUE(TextoEhHexadecimal(""));
    EXPECT_TRUE(TextoEhHexadecimal("aF09"));
    EXPECT_FALSE(TextoEhHexadecimal("g"));
    EXPECT_TRUE(TextoEhBinario("0101"));
    EXPECT_TRUE(TextoEhAlfanumerico("ab12"));
    EXPECT_FALSE(TextoEhAlfanumerico("ã"));
    EXPECT_TRUE(TextoEhBase64("QQ=="));
    // Base64 needs a length that is a multiple of four, with at most two padding signs.
    EXPECT_FALSE(TextoEhBase64("QQ="));
    EXPECT_FALSE(TextoEhBase64("Q==="));
    EXPECT_FALSE(TextoEhBase64(""));
    EXPECT_TRUE(TextoEhBase64("ab+/"));
    EXPECT_FALSE(CaractereEhLetra(QChar(0xE3)));
    EXPECT_TRUE(CaractereEhBase64('+'));
    EXPECT_EQ(Aparar(QString("\t a \r\n")), "a");
    // A non-breaking space is not trimmed.
    EXPECT_EQ(Aparar(QString(QChar(0xA0)) + "a"), QString(QChar(0xA0)) + "a");
}

}  // namespace
