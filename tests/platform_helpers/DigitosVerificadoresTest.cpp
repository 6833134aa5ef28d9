/*
 * Checks the check-digit routines for CPF and CNPJ numbers, a general modulo 11 digit and a
 * comparison of two CNPJs. Across them, a wrong length makes the validators answer false, while a
 * non-digit character raises ErroConversao.
 */
#include <gtest/gtest.h>

#include "platform/helpers/DigitosVerificadores.h"
#include "platform/core/ErroConversao.h"

namespace {

TEST(DigitosVerificadores, CalcularDigitosCpfCnpj) {
  // Weights 10 down to 2 sum to 295, remainder 9, so the first digit is 11 - 9 = 2; weights 11
  // down to 2 then give 347, remainder 6, and the second digit 5.
  EXPECT_EQ(CalcularDigitosCpfCnpj("529982247"), "52998224725");
  EXPECT_EQ(CalcularDigitosCpfCnpj("112223330001"), "11222333000181");
  EXPECT_EQ(CalcularDigitosCpfCnpj("110704341925"), "11070434192580");
  try {
    CalcularDigitosCpfCnpj("1234567890");
    FAIL() << "no error for 10 digits";
  } catch (const ErroConversao &e) {
    EXPECT_EQ(e.mensagem(), QString::fromUtf8("Número inválido"));
  }
  EXPECT_THROW(CalcularDigitosCpfCnpj("12345678X"), ErroConversao);
}

TEST(DigitosVerificadores, Cpf) {
  EXPECT_TRUE(CpfEhValido("52998224725"));
  EXPECT_FALSE(CpfEhValido("52998224724"));
  EXPECT_FALSE(CpfEhValido("52998224715"));
  EXPECT_FALSE(CpfEhValido(""));
  EXPECT_FALSE(CpfEhValido("5299822472"));
  // Repeated digits satisfy the CPF arithmetic, so they have to be refused separately.
  for (char d = '0'; d <= '9'; ++d) EXPECT_FALSE(CpfEhValido(QString(11, QChar(d)))) << d;
  // Exactly 11 characters with the dots, so it is the content that raises the error, not the
  // length.
  EXPECT_THROW(CpfEhValido("529.982.247"), ErroConversao);
}

TEST(DigitosVerificadores, Cnpj) {
  EXPECT_TRUE(CnpjEhValido("11222333000181"));
  EXPECT_FALSE(CnpjEhValido("11222333000182"));
  EXPECT_TRUE(CnpjEhValido("11070434192580")); // second digit 0 from a remainder of 1
  EXPECT_TRUE(CnpjEhValido("41224824475740")); // second digit 0 from a remainder of 0
  EXPECT_FALSE(CnpjEhValido("1122233300018"));
  EXPECT_THROW(CnpjEhValido("11222333000/81"), ErroConversao);
}

TEST(DigitosVerificadores, Modulo11) {
  // Weights run from 2 to 9 from the right and then repeat. "261533" sums to 90, remainder 2,
  // giving 9; results of 10 ("9999999999") and 11 ("0") both become 1.
  struct Caso {
    const char *digitos, *dv;
  } casos[] = {{"0", "1"}, {"1", "9"}, {"2", "7"}, {"3", "5"}, {"261533", "9"}, {"9999999999", "1"}};
  for (const auto &c : casos) EXPECT_EQ(DigitoModulo11(c.digitos), c.dv) << c.digitos;
  EXPECT_THROW(DigitoModulo11("12a"), ErroConversao);
}

TEST(DigitosVerificadores, ClienteComRegraEspecial) {
  EXPECT_TRUE(ClienteComRegraEspecial("11222333000181", "11222333000181"));
  EXPECT_FALSE(ClienteComRegraEspecial("11222333000181", "41224824475740"));
  // Two empty texts are equal but still do not count as a match.
  EXPECT_FALSE(ClienteComRegraEspecial("", ""));
}

} // namespace
