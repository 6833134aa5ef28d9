#include <gtest/gtest.h>

#include "platform/core/Arredondamento.h"

#include <cmath>

namespace {

struct Caso {
  int casas;
  double valor;
  double esperado;
};

TEST(ArredondarCasas, KnownAnswers) {
  const Caso casos[] = {
      {2, 0.125, 0.13},  {2, -0.125, -0.13}, {2, 2.675, 2.67},  {0, 2.5, 3.0},     {0, -2.5, -3.0},
      {0, 2.4999, 2.0},  {2, 1.005, 1.0},    {2, 1.015, 1.01},  {3, 1.0005, 1.0}, {2, 0.0, 0.0},
      {4, 1.23455, 1.2346}, {2, 123456.785, 123456.79}, {1, -0.05, -0.1}, {2, 10.0, 10.0},
  };
  for (const auto &c : casos) {
    EXPECT_DOUBLE_EQ(ArredondarCasas(c.casas, c.valor), c.esperado) << c.casas << " " << c.valor;
  }
}

TEST(ArredondarCasas, ResultIsTheExtendedProductNarrowedToDouble) {
  // 0.13 must come out as the same double the literal gives, so sums over items agree.
  EXPECT_EQ(ArredondarCasas(2, 0.125), 0.13);
  EXPECT_EQ(ArredondarCasas(2, 19.999), 20.0);
}

// Money goes through Currency: a share that the double holds just below the half still rounds up, as the
// note's writer rounds it; amounts Currency cannot hold give 0.
TEST(ArredondarMoeda, RoundsAsCurrencyDoes) {
  EXPECT_EQ(ArredondarMoeda(1.3949999999999998), 1.40);  // 5 % of 27,90 as the sale's double held it
  EXPECT_EQ(ArredondarCasas(2, 1.3949999999999998), 1.39);
  EXPECT_EQ(ArredondarMoeda(1.385), 1.39);
  EXPECT_EQ(ArredondarMoeda(2.675), 2.68);
  EXPECT_EQ(ArredondarMoeda(-1.395), -1.40);
  EXPECT_EQ(ArredondarMoeda(37.50 * 0.05), 1.88);
  EXPECT_EQ(ArredondarMoeda(std::nan("")), 0.0);
  EXPECT_EQ(ArredondarMoeda(HUGE_VAL), 0.0);
  EXPECT_EQ(ArredondarMoeda(1e300), 0.0);
}

TEST(TruncarCasasDecimais, KnownAnswers) {
  const Caso casos[] = {
      {2, 1.999, 1.99}, {0, -1.5, -1.0}, {2, 2.675, 2.67}, {2, -1.999, -1.99},
      {3, 0.0001, 0.0}, {2, 5.0, 5.0},   {0, 0.9, 0.0},    {2, 1.1, 1.1},
  };
  for (const auto &c : casos) {
    EXPECT_DOUBLE_EQ(TruncarCasasDecimais(c.casas, c.valor), c.esperado) << c.casas << " " << c.valor;
  }
}

} // namespace
