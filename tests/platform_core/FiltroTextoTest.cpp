/*
 * Checks that filtering keeps the accepted characters in their order, with only ASCII 0 to 9
 * counting as digits.
 */
#include <gtest/gtest.h>

#include "platform/core/FiltroTexto.h"

namespace {

// Superscript, Arabic and full-width digits are dropped; leading zeros stay.
TEST(FiltroTexto, KeepsOnlyAsciiDigits) {
  struct Caso {
    const char *texto, *esperado;
  } casos[] = {
      {"11.222.333/0001-81", "11222333000181"}, {"", ""}, {"abc", ""},
      {"1²3", "13"}, {"٣4５", "4"}, {" 0 9 ", "09"},
  };
  for (const auto &c : casos)
    EXPECT_EQ(somenteDigitos(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;
  EXPECT_EQ(filtrarCaracteres(QStringLiteral("R$ 1.234,56"), [](QChar c) { return ehDigitoAscii(c) || c == u','; }),
            QStringLiteral("1234,56"));
}

}  // namespace
