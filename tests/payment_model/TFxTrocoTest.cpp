/*
 * Checks how an amount of change is broken into notes and coins and worded as text. Each amount
 * goes through a new TFxTroco, so no lines carry over between checks.
 */
#include <gtest/gtest.h>

#include "platform/troco/TFxTroco.h"

namespace {

QStringList linhas(const char* valor) {
  TFxTroco t;
  t.setValor(*Currency::fromString(QString::fromLatin1(valor)));
  return t.linhas();
}

TEST(TFxTroco, ChangeIsBrokenLargestFirstOneLinePerDenomination) {
  // 100 + 50 + 20 + 10 + 5 + 2 makes 187, and 0,25 + 0,10 the cents.
  EXPECT_EQ(linhas("187,35"),
            QStringList({"1 Cédula de Cem Reais", "1 Cédula de Cinquenta Reais", "1 Cédula de Vinte Reais",
                         "1 Cédula de Dez Reais", "1 Cédula de Cinco Reais", "1 Cédula de Dois Reais",
                         "1 Moeda de Vinte e Cinco Centavos", "1 Moeda de Dez Centavos"}));
  // More than one piece takes the plural and still fills one line.
  EXPECT_EQ(linhas("405,04"), QStringList({"2 Cédulas de Duzentos Reais", "1 Cédula de Cinco Reais",
                                           "4 Moedas de Um Centavo"}));
  EXPECT_EQ(linhas("1,50"), QStringList({"1 Moeda de Um Real", "1 Moeda de Cinquenta Centavos"}));
  EXPECT_EQ(linhas("7,70"), QStringList({"1 Cédula de Cinco Reais", "1 Cédula de Dois Reais",
                                         "1 Moeda de Cinquenta Centavos", "2 Moedas de Dez Centavos"}));
  EXPECT_TRUE(linhas("0,00").isEmpty());
  EXPECT_TRUE(linhas("-3,00").isEmpty());
  // The tie goes up here, whereas rounding to even would give zero and no line.
  EXPECT_EQ(linhas("0,005"), QStringList({"1 Moeda de Um Centavo"}));  // rounded to the cent first
}

}  // namespace
