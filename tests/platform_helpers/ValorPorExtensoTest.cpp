/*
 * Checks amounts written out in Portuguese words, from text with a decimal comma and from
 * Currency, and the inputs that must throw. Both overloads share the range up to 999999999,99.
 */
#include <gtest/gtest.h>

#include "platform/helpers/ValorPorExtenso.h"

#include <stdexcept>

namespace {

// The rows cover the joints of the wording: a lone one is HUM before REAL, MIL or MILHAO but UM in
// cents, and DE comes before REAIS when nothing follows the millions.
TEST(EscreverValorPorExtenso, KnownAnswers) {
  struct Caso {
    const char *valor, *extenso;
  } casos[] = {
      {"        0,01", "UM CENTAVO"},
      {"  1000000,00", "HUM MILHAO DE REAIS"},
      {"        1,50", "HUM REAL E CINQUENTA CENTAVOS"},
      {"     2000,00", "DOIS MIL REAIS"},
      {"      121,00", "CENTO E VINTE E UM REAIS"},
      {"      100,00", "CEM REAIS"},
      {"     1000,00", "HUM MIL REAIS"},
      {"        1,00", "HUM REAL"},
      {"        2,00", "DOIS REAIS"},
      {"        0,10", "DEZ CENTAVOS"},
      {"        0,05", "CINCO CENTAVOS"},
      {"        0,15", "QUINZE CENTAVOS"},
      {"     2500,25", "DOIS MIL QUINHENTOS REAIS E VINTE E CINCO CENTAVOS"},
      {" 21000000,00", "VINTE E UM MILHOES DE REAIS"},
      {"  1234567,89",
       "HUM MILHAO DUZENTOS E TRINTA E QUATRO MIL QUINHENTOS E SESSENTA E SETE REAIS E OITENTA E NOVE CENTAVOS"},
      {"  2001000,00", "DOIS MILHOES UM MIL REAIS"},
      {"999999999,99",
       "NOVECENTOS E NOVENTA E NOVE MILHOES NOVECENTOS E NOVENTA E NOVE MIL NOVECENTOS E NOVENTA E NOVE REAIS E "
       "NOVENTA E NOVE CENTAVOS"},
      {"1,50", "HUM REAL E CINQUENTA CENTAVOS"}, // aligned first
  };
  for (const auto &c : casos) EXPECT_EQ(EscreverValorPorExtenso(QString::fromUtf8(c.valor)), c.extenso) << c.valor;
}

TEST(EscreverValorPorExtenso, FromCurrency) {
  // The raw value counts ten-thousandths: 15000 is 1,50 and 100 is 0,01.
  EXPECT_EQ(EscreverValorPorExtenso(Currency::fromRaw(15000)), "HUM REAL E CINQUENTA CENTAVOS");
  EXPECT_EQ(EscreverValorPorExtenso(Currency::fromRaw(100)), "UM CENTAVO");
  EXPECT_EQ(EscreverValorPorExtenso(Currency::fromInt(1000000)), "HUM MILHAO DE REAIS");
  EXPECT_THROW(EscreverValorPorExtenso(Currency::fromInt(-1)), std::invalid_argument);
  // One past the nine integer digits that the text form can hold.
  EXPECT_THROW(EscreverValorPorExtenso(Currency::fromInt(1000000000)), std::invalid_argument);
}

TEST(EscreverValorPorExtenso, RejectsOtherTexts) {
  // Refused in turn: letters, a decimal point, ten integer digits, a single decimal, a space
  // between digits, and empty text.
  for (const char *ruim : {"abc", "1.50", "1234567890,00", "1,5", " 1 2,00", ""}) {
    EXPECT_THROW(EscreverValorPorExtenso(QString::fromUtf8(ruim)), std::invalid_argument) << ruim;
  }
}

} // namespace
