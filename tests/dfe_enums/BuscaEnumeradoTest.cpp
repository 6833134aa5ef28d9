/*
 * Pins down the lookups between texts and enumerated values, on parallel arrays and on typed
 * LinhaEnum tables. Both directions let the last matching row win, and a failed text lookup
 * returns the first row's value with ok set to false. The small tables contain repeated texts,
 * repeated values and an empty text so that these rules show. Later groups cover accented letters
 * and short codes.
 */
#include "dfe/enums/BuscaEnumerado.h"

#include <gtest/gtest.h>

namespace {

// Row i of kTextos belongs to row i of kValores. The text A stands in rows 0 and 2 with values 7
// and 5, and value 3 in rows 1 and 3.
const char *const kTextos[] = {"A", "b", "A", "c", ""};
const int kValores[] = {7, 3, 5, 3, 9};

TEST(BuscaEnumerado, UltimaLinhaVenceNosDoisSentidos)
{
    bool ok = false;
    // Lower case a matches both A rows, and the later one gives 5, not 7.
    EXPECT_EQ(BuscarEnumeradoPorTexto(ok, QStringLiteral("a"), kTextos, kValores), 5);
    EXPECT_TRUE(ok);
    // Value 3 stands in two rows: the later row's text is written.
    EXPECT_EQ(BuscarTextoDoEnumerado(3, kTextos, kValores), QStringLiteral("c"));
}

TEST(BuscaEnumerado, TextoDesconhecidoDaPrimeiroValor)
{
    // Starts as true, so the false below proves that a failed lookup clears the flag. The 7 is
    // just the first row's value, so callers must look at ok before using it.
    bool ok = true;
    EXPECT_EQ(BuscarEnumeradoPorTexto(ok, QStringLiteral("z"), kTextos, kValores), 7);
    EXPECT_FALSE(ok);
    // The empty row matches the empty text.
    EXPECT_EQ(BuscarEnumeradoPorTexto(ok, QString(), kTextos, kValores), 9);
    EXPECT_TRUE(ok);
}

TEST(BuscaEnumerado, ValorSemLinhaTemTextoVazio)
{
    // A value without a row gives an empty text and no other signal.
    EXPECT_EQ(BuscarTextoDoEnumerado(42, kTextos, kValores), QString());
}

TEST(BuscaEnumerado, TextoPorIndice)
{
    EXPECT_EQ(BuscarTextoPorIndice(1, kTextos), QStringLiteral("b"));
    // Outside the table gives the empty text rather than reading past it.
    EXPECT_EQ(BuscarTextoPorIndice(5, kTextos), QString());
    EXPECT_EQ(BuscarTextoPorIndice(-1, kTextos), QString());
}

enum class Cor : quint8 { azul, verde };
// Text and value share a row, so they cannot drift apart as two arrays could. The value verde has
// two rows, so writing it gives the later text, 3.
const LinhaEnum<Cor> kCores[] = {{"1", Cor::azul}, {"2", Cor::verde}, {"3", Cor::verde}};

TEST(BuscaEnumerado, TabelaTipada)
{
    bool ok = false;
    EXPECT_EQ(BuscarEnumerado(ok, QStringLiteral("2"), kCores), Cor::verde);
    EXPECT_TRUE(ok);
    EXPECT_EQ(BuscarTexto(Cor::verde, kCores), QStringLiteral("3"));
    EXPECT_EQ(BuscarEnumerado(ok, QStringLiteral("4"), kCores), Cor::azul);
    EXPECT_FALSE(ok);
}

} // namespace

namespace {

// Folding ASCII letters alone would not match AÇÃO with Ação, so these rows require a Unicode
// comparison.
const char *const kAcentuados[] = {"Ação", "ÉTICA"};
const int kValoresAcentuados[] = {1, 2};

TEST(BuscaEnumerado, TextosComAcentoSemDiferencaDeCaixa)
{
    bool ok = false;
    EXPECT_EQ(BuscarEnumeradoPorTexto(ok, QString::fromUtf8("AÇÃO"), kAcentuados, kValoresAcentuados), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(BuscarEnumeradoPorTexto(ok, QString::fromUtf8("ética"), kAcentuados, kValoresAcentuados), 2);
    EXPECT_TRUE(ok);
    // Case is ignored just for matching; the text returned is the one in the table.
    EXPECT_EQ(BuscarTextoDoEnumerado(1, kAcentuados, kValoresAcentuados), QString::fromUtf8("Ação"));
}

} // namespace

namespace {

const char *const kCodigos[] = {"k", "ab", "abc", "01"};
const int kValoresCodigos[] = {1, 2, 3, 4};

// Codes of one length, ignoring case; a character Qt folds into an ASCII letter still matches it.
TEST(BuscaEnumerado, CodigosPorTamanhoECaixa)
{
    // A valor of 0 marks a text that must not be found, which works because no row of
    // kValoresCodigos holds 0. The text a is only the start of ab, and "01 " has a trailing blank,
    // so both must fail.
    const struct {
        QString texto;
        int valor;
    } casos[] = {{QStringLiteral("AB"), 2}, {QStringLiteral("aBc"), 3}, {QStringLiteral("01"), 4}, {QStringLiteral("K"), 1},
                 {QStringLiteral("a"), 0}, {QStringLiteral("abcd"), 0}, {QStringLiteral("1"), 0}, {QString(), 0},
                 {QStringLiteral("01 "), 0}, {QString(QChar(0x212A)), 0}};
    for (const auto &c : casos) {
        bool ok = false;
        const int v = BuscarEnumeradoPorTexto(ok, c.texto, kCodigos, kValoresCodigos);
        // U+212A is the Kelvin sign, which Unicode folds to k. The expected result is taken from
        // QString::compare at run time, so the lookup must agree with Qt, and the 0 in this row is
        // not used.
        if (c.texto.size() == 1 && c.texto.at(0).unicode() == 0x212A) {
            const bool dobra = QString::compare(c.texto, QLatin1String("k"), Qt::CaseInsensitive) == 0;
            EXPECT_EQ(ok, dobra);
            continue;
        }
        EXPECT_EQ(ok, c.valor != 0) << c.texto.toStdString();
        // For a failed lookup the value is not compared, since it is only the first row's.
        if (c.valor != 0) {
            EXPECT_EQ(v, c.valor) << c.texto.toStdString();
        }
    }
}

} // namespace
