/*
 * Checks the weighted-sum calculator behind the check digits. A case sets the document, the weight
 * cycle and the formula, calls Calcular, and then reads the sum, the remainder and the digit.
 * Weights are dealt out from the rightmost character and start over when the cycle ends. Further
 * tests cover the default settings, the return to them, and repeated use of one object.
 */
#include "dfe/validators/FxCalcDigito.h"

#include <gtest/gtest.h>

namespace {

struct CasoCalculo {
    const char *documento;
    int inicial;
    int final;
    // Weight for the rightmost digit; 0 leaves the start to inicial. With 5 in a 2 to 9 cycle,
    // 1234 gives 4*5 + 3*6 + 2*7 + 1*8 = 60. In the row that runs from 9 down to 2, the 5 has no
    // effect and the sum stays 80.
    int atual;
    TFxCalcDigFormula formula;
    // A negative soma or modulo means that the row does not check that value.
    int soma;
    int modulo;
    int digito;
};

class CalcDigitoConhecido : public ::testing::TestWithParam<CasoCalculo> {};

TEST_P(CalcDigitoConhecido, CalculaSomaModuloEDigito)
{
    const CasoCalculo &c = GetParam();
    TFxCalcDigito calc;
    calc.SetDocumento(QString::fromLatin1(c.documento));
    calc.SetMultiplicadorInicial(c.inicial);
    calc.SetMultiplicadorFinal(c.final);
    calc.SetMultiplicadorAtual(c.atual);
    calc.SetFormulaDigito(c.formula);
    calc.Calcular();
    if (c.soma >= 0)
        EXPECT_EQ(calc.SomaDigitos(), c.soma);
    if (c.modulo >= 0)
        EXPECT_EQ(calc.ModuloFinal(), c.modulo);
    EXPECT_EQ(calc.DigitoFinal(), c.digito);
}

using F = TFxCalcDigFormula;
// In the first row 1234 with weights 9 down to 2 gives 4*9 + 3*8 + 2*7 + 1*6 = 80; the remainder
// by 11 is 3 and the digit 8. In the third the sum is 210 and the remainder 1, so 11 - 1 = 10 is
// written as 0. Modulo 10 adds the digits of a two-digit product, so 6*2 = 12 counts 3.
INSTANTIATE_TEST_SUITE_P(
    Casos, CalcDigitoConhecido,
    ::testing::Values(
        CasoCalculo{"1234", 9, 2, 0, F::frModulo11, 80, 3, 8},
        CasoCalculo{"123456", 2, 1, 0, F::frModulo10, 24, 4, 6},
        CasoCalculo{"123456789", 2, 11, 0, F::frModulo11, -1, 1, 0},
        CasoCalculo{"1234567890", 2, 11, 0, F::frModulo11, -1, -1, 9},
        CasoCalculo{"1234", 2, 9, 5, F::frModulo11, 60, 5, 6},
        CasoCalculo{"1234", 9, 2, 5, F::frModulo11, 80, 3, 8},
        CasoCalculo{"", 2, 9, 0, F::frModulo11, 0, 0, 0},
        CasoCalculo{"", 2, 9, 0, F::frModulo10PIS, 0, 0, 0},
        CasoCalculo{"", 2, 9, 0, F::frModulo10, 0, 0, 0},
        // CNPJ 11.222.333/0001-81: first digit over twelve digits.
        CasoCalculo{"112223330001", 2, 9, 0, F::frModulo11, -1, -1, 8},
        CasoCalculo{"1122233300018", 2, 9, 0, F::frModulo11, -1, -1, 1},
        // Non-digits weigh nothing but still move the weight.
        CasoCalculo{"1a2", 2, 9, 0, F::frModulo11, 8, 8, 3},
        // PIS variant: remainder 0 gives 11 and remainder 1 gives 10, both become 0.
        CasoCalculo{"11", 2, 9, 0, F::frModulo10PIS, 5, 5, 6},
        CasoCalculo{"0", 2, 9, 0, F::frModulo10PIS, 0, 0, 0},
        // Modulo 10 with a bank-style 2,1 cycle: 9*2=18 counts 9.
        CasoCalculo{"79", 2, 1, 0, F::frModulo10, 16, 6, 4},
        // Start weight outside the cycle is ignored.
        CasoCalculo{"1234", 2, 9, 12, F::frModulo11, 30, 8, 3}));

TEST(CalcDigito, ValoresIniciais)
{
    TFxCalcDigito calc;
    EXPECT_TRUE(calc.Documento().isEmpty());
    EXPECT_EQ(calc.MultiplicadorInicial(), 2);
    EXPECT_EQ(calc.MultiplicadorFinal(), 9);
    EXPECT_EQ(calc.MultiplicadorAtual(), 0);
    EXPECT_EQ(calc.FormulaDigito(), TFxCalcDigFormula::frModulo11);
    EXPECT_EQ(calc.DigitoFinal(), 0);
    EXPECT_EQ(calc.SomaDigitos(), 0);
    EXPECT_EQ(calc.ModuloFinal(), 0);
}

TEST(CalcDigito, CalculoPadraoMantemDocumentoEResultados)
{
    TFxCalcDigito calc;
    calc.SetDocumento(QStringLiteral("1234"));
    calc.SetMultiplicadorInicial(9);
    calc.SetMultiplicadorFinal(2);
    // Values other than the defaults are set first, so that the reset below can be seen.
    calc.SetMultiplicadorAtual(4);
    calc.SetFormulaDigito(TFxCalcDigFormula::frModulo10);
    calc.Calcular();
    const int soma = calc.SomaDigitos();
    const int modulo = calc.ModuloFinal();
    const int digito = calc.DigitoFinal();

    // Puts back the weights and the formula but leaves the document and the last results alone.
    calc.CalculoPadrao();
    EXPECT_EQ(calc.Documento(), QStringLiteral("1234"));
    EXPECT_EQ(calc.SomaDigitos(), soma);
    EXPECT_EQ(calc.ModuloFinal(), modulo);
    EXPECT_EQ(calc.DigitoFinal(), digito);
    EXPECT_EQ(calc.MultiplicadorInicial(), 2);
    EXPECT_EQ(calc.MultiplicadorFinal(), 9);
    EXPECT_EQ(calc.MultiplicadorAtual(), 0);
    EXPECT_EQ(calc.FormulaDigito(), TFxCalcDigFormula::frModulo11);
}

TEST(CalcDigito, ResultadosRecomecamACadaCalculo)
{
    TFxCalcDigito calc;
    calc.SetDocumento(QStringLiteral("987654321"));
    // A first run leaves non-zero results, which the empty document must then clear.
    calc.Calcular();
    calc.SetDocumento(QString());
    calc.Calcular();
    EXPECT_EQ(calc.SomaDigitos(), 0);
    EXPECT_EQ(calc.ModuloFinal(), 0);
    EXPECT_EQ(calc.DigitoFinal(), 0);
}

} // namespace
