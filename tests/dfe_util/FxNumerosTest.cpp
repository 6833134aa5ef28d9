/*
 * Tests rounding, number formatting, tolerant number reading, bit helpers and version comparison.
 * Several rounding rules exist side by side and differ on exact halves, so the tables choose
 * values that tell them apart. The fast fixed-decimal formatter is also compared with the slower
 * mask formatter over many generated values.
 */
#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"

#include "platform/core/NumeroBr.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(FxNumeros, AbntRounding)
{
    struct Caso {
        double valor;
        int casas;
        double esperado;
    };
    // An exact half goes to the even digit: 2.345 gives 2.34 and 2.355 gives 2.36. Anything above
    // the half goes up, as 2.3451 does. The last case shows that the sign of the number of places
    // is ignored.
    const Caso casos[] = {{2.345, 2, 2.34},   {2.355, 2, 2.36},  {2.3451, 2, 2.35},       {2.3449, 2, 2.34},
                          {-2.345, 2, -2.34}, {12345.675, 2, 12345.68}, {1.0, 2, 1.0},  {0.125, 2, 0.12},
                          {0.135, 2, 0.14},   {2.5, 0, 2.0},     {3.5, 0, 4.0},           {10.005, -2, 10.0}};
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(ArredondarNormaABNT(c.valor, c.casas), c.esperado) << c.valor;
}

TEST(FxNumeros, RoundingAndTruncation)
{
    // The first argument is a power of ten: -2 rounds to hundredths and 2 to hundreds. Halves move
    // away from zero, so 1250 gives 1300 and not the even 1200.
    EXPECT_DOUBLE_EQ(ArredondarPara(-2, 1.235), 1.24);
    EXPECT_DOUBLE_EQ(ArredondarPara(-2, -1.235), -1.24);
    EXPECT_DOUBLE_EQ(ArredondarPara(-2, 1.005), 1.0);  // stored below the half
    EXPECT_DOUBLE_EQ(ArredondarPara(2, 1250.0), 1300.0);
    // A value within a tiny distance of the next integer is taken as that integer. A gap of 1e-10
    // is bridged, one of 1e-8 is not.
    EXPECT_EQ(TruncarCorrigido(2.9999999999), 3);
    EXPECT_EQ(TruncarCorrigido(2.99999999), 2);
    EXPECT_EQ(TruncarCorrigido(2.5), 2);
    EXPECT_DOUBLE_EQ(TruncarDecimais(5.0, 2), 5.0);
    EXPECT_DOUBLE_EQ(TruncarDecimais(1.239, 2), 1.23);
    EXPECT_DOUBLE_EQ(TruncarDecimais(-1.239, -2), -1.23);
}

TEST(FxNumeros, BrazilianAndXmlFormats)
{
    EXPECT_EQ(FormatarNumeroBrasileiro(1234.5), "1.234,50");
    EXPECT_EQ(FormatarNumeroBrasileiro(-0.5, ",0.000"), "-0,500");
    EXPECT_EQ(MascaraDecimais(3, true), ",0.000");
    EXPECT_EQ(MascaraDecimais(0, true), "0");
    EXPECT_EQ(MascaraDecimais(2, false), "0.00");
    EXPECT_EQ(FormatarValorPorMascara(1234567.891, 1), "1.234.567,89");
    EXPECT_EQ(FormatarValorPorMascara(1.5, 7), "1,5000");
    // The percent sign is only appended: the value is not multiplied by 100, and 1234.5 is rounded
    // up to 1235.
    EXPECT_EQ(FormatarValorPorMascara(1234.5, 8), "1235%");
    EXPECT_EQ(FormatarValorPorMascara(3.14159, 99), "3,14");
    EXPECT_EQ(NumeroParaTextoComSeparador(1234.5, '.', "0.00"), "1234.50");
    // The grouping comma in the mask has no effect here, so the result has no thousands separator.
    EXPECT_EQ(NumeroParaTextoComSeparador(1234567.5, '.', ",0.00"), "1234567.50");
    // Halves go up in this function, whereas the ABNT rule gives 0.12 for the same value.
    EXPECT_EQ(NumeroParaTextoComSeparador(0.125, '.', "0.00"), "0.13");
    EXPECT_EQ(NumeroParaTextoComSeparador(12.5, ',', "0.000"), "12,500");
    EXPECT_EQ(NumeroParaTextoComSeparador(0.1, '.'), "0.1");
}

TEST(FxNumeros, FixedDecimalsAgreeWithTheMaskFormatter)
{
    // The fixed seed repeats the same sequence, so a failure can be reproduced.
    std::mt19937_64 gerador(42);
    std::uniform_real_distribution<double> faixa(-1e9, 1e9);
    // Chosen for edge cases: negative zero, halves that binary cannot store exactly, and values so
    // small that they round to zero.
    std::vector<double> valores = {0.0, -0.0, 0.125, 2.675, 1.005, -3.005, 0.5, 9.995, 99999999.995, 1e-9, -1e-9,
                                   123456789012.345, 0.1, 1.0 / 3.0};
    for (int i = 0; i < 2000; ++i)
        valores.push_back(faixa(gerador) / double(1 + i % 1000));
    for (double v : valores) {
        for (int casas : {0, 2, 3, 4, 6, 8, 10}) {
            QString rapido;
            ASSERT_TRUE(formatarCasasFixas(v, casas, QLatin1Char(','), rapido));
            EXPECT_EQ(rapido, formatarNumeroBr(v, casas, false)) << v << " " << casas;
        }
    }
    QString r;
    // The fast formatter declines very large values by returning false, so a caller needs another
    // route. NumeroParaTextoComSeparador still writes all digits.
    EXPECT_FALSE(formatarCasasFixas(1e16, 2, QLatin1Char('.'), r));
    EXPECT_EQ(NumeroParaTextoComSeparador(1e16, '.', "0.00"), "10000000000000000.00");
}

TEST(FxNumeros, TolerantReading)
{
    EXPECT_DOUBLE_EQ(TextoParaNumero("1.234.567,8"), 1234567.8);
    EXPECT_DOUBLE_EQ(TextoParaNumero("1.234,56"), 1234.56);
    // When both separators occur, the last one is the decimal mark, so Brazilian and English
    // notation both read correctly.
    EXPECT_DOUBLE_EQ(TextoParaNumero("1,234.56"), 1234.56);
    EXPECT_DOUBLE_EQ(TextoParaNumero(" 1234.56 "), 1234.56);
    EXPECT_DOUBLE_EQ(TextoParaNumero("-3"), -3.0);
    EXPECT_THROW(TextoParaNumero("abc"), EFxErroConversao);
    EXPECT_THROW(TextoParaNumero("inf"), EFxErroConversao);
    EXPECT_THROW(TextoParaNumero(""), EFxErroConversao);
    EXPECT_DOUBLE_EQ(TextoParaNumeroOuPadrao("", 7), 7);
    EXPECT_DOUBLE_EQ(TextoParaNumeroOuPadrao("x1", 7), 7);
    EXPECT_TRUE(ValorZerado(0.0));
    // The test for zero has no tolerance; even 1e-300 counts as a value.
    EXPECT_TRUE(ValorNaoZerado(1e-300));
    EXPECT_TRUE(InteiroZerado(0));
}

TEST(FxNumeros, BitsAndBinary)
{
    EXPECT_TRUE(TestarBit(5, 2));
    EXPECT_FALSE(TestarBit(5, 1));
    EXPECT_TRUE(TestarBit(1, 32));  // taken modulo 32
    qint64 v = 0;
    LigarBit(v, 3);
    EXPECT_EQ(v, 8);
    EXPECT_EQ(InteiroParaBinario(5, 8), "00000101");
    EXPECT_EQ(BinarioParaInteiro("000101"), 5);
    // A character other than 0 or 1 counts as a zero bit, so "1x1" reads as 101.
    EXPECT_EQ(BinarioParaInteiro("1x1"), 5);
    EXPECT_EQ(InteiroParaBytesLE(0x0102, 3), QByteArray("\x02\x01\x00", 3));
}

TEST(FxNumeros, VersionComparison)
{
    EXPECT_EQ(CompararVersoes("1.2.10", "1.2.9"), 1);
    // Parts compare as numbers, so 2 is below 10. Rely on the sign only, since the result is not
    // limited to -1, 0 and 1.
    EXPECT_EQ(CompararVersoes("2.0", "10.0"), -10);
    EXPECT_EQ(CompararVersoes(" 1.0 ", "1.0"), 0);
    EXPECT_GT(CompararVersoes("1.0.1", "1.0"), 0);
    EXPECT_EQ(NormalizarParteVersao(""), "000000000");
    EXPECT_EQ(NormalizarParteVersao("12"), "000000012");
    EXPECT_EQ(NormalizarParteVersao("b1"), "b1");
}

}  // namespace
