/*
 * Checks how store credit becomes instalments: dividirValor splits the amount, the vencimentos
 * functions produce the due dates, and montarParcelas joins the two. None of it needs a database,
 * since the customer's rule and today's date are passed in. The due-date table covers the kinds of
 * rule, month ends, the turn of the year and the two keys that change the meaning of the days.
 */
#include <gtest/gtest.h>

#include "payment/model/Parcelas.h"

namespace {

Currency R(const char* t) { return *Currency::fromString(QString::fromLatin1(t)); }

TEST(TPagamentoEmCrediario, AmountSplitToTheCentWithTiesToEvenAndTheRestOnTheFirst) {
  // The share is rounded to the cent and the first instalment takes the difference, which can be
  // negative. 100,00 / 3 gives 33,33, three of them make 99,99, so the first becomes 33,34. 0,25 /
  // 2 is 0,125, which ties to 0,12, and the first becomes 0,13.
  const struct {
    const char* valor;
    int n;
    QList<const char*> partes;
  } casos[] = {
      {"100,00", 3, {"33,34", "33,33", "33,33"}},
      {"0,25", 2, {"0,13", "0,12"}},
      {"0,35", 2, {"0,17", "0,18"}},  // 0,175 ties to 0,18, the first gives back the cent
      {"10,00", 1, {"10,00"}},
      {"1,00", 3, {"0,34", "0,33", "0,33"}},
  };
  for (const auto& c : casos) {
    QList<Currency> esperado;
    for (const char* p : c.partes) esperado << R(p);
    EXPECT_EQ(dividirValor(R(c.valor), c.n), esperado) << c.valor << " / " << c.n;
  }
  // Zero instalments give an empty list and no division by zero.
  EXPECT_TRUE(dividirValor(R("10,00"), 0).isEmpty());
}

QList<QDate> datas(std::initializer_list<QDate> l) { return QList<QDate>(l); }

struct CasoVencimento {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* nome;
  RegraVencimento regra;
  QDate hoje;
  int n, intervalo;
  QList<QDate> esperado;
};

// Without a key the rule is Geral; dia1 and dia2 change their meaning with the kind and the key.
RegraVencimento regra(const char* tipo, int d1, int d2, RegraVencimento::Chave chave = RegraVencimento::Chave::Geral) {
  RegraVencimento r;
  r.tipo = QString::fromLatin1(tipo);
  r.dia1 = d1;
  r.dia2 = d2;
  r.chave = chave;
  return r;
}

class Vencimentos : public ::testing::TestWithParam<CasoVencimento> {};

TEST_P(Vencimentos, DueDatesFollowTheCustomersRule) {
  const CasoVencimento& c = GetParam();
  EXPECT_EQ(vencimentosDoCliente(c.regra, c.hoje, c.n, c.intervalo), c.esperado);
}

// Twelve instalments from 10 December 2024 start in January, so the year must advance once and the
// months must not skip.
QList<QDate> dia15DeJaneiroADezembro() {
  QList<QDate> l;
  for (int m = 1; m <= 12; ++m) l << QDate(2025, m, 15);
  return l;
}

// Kind "2" with day 10 still uses May when today is the 3rd, 7 days ahead, but moves to June from
// the 6th, 4 days ahead. Day 31 is cut to 29 February and returns to 31 in March. The kind "4"
// rows without a key start next month on dia1. Key A reads the days as counts: 20 days to the
// first date, then 30 between dates. Key B uses both days in each month, the lower first.
INSTANTIATE_TEST_SUITE_P(
    Regras, Vencimentos,
    ::testing::Values(
        CasoVencimento{"normal30", regra("I", 0, 0), {2024, 5, 3}, 3, 30, datas({{2024, 6, 2}, {2024, 7, 2}, {2024, 8, 1}})},
        CasoVencimento{"dias15", regra("3", 0, 0), {2024, 5, 3}, 2, 15, datas({{2024, 5, 18}, {2024, 6, 2}})},
        CasoVencimento{"base10cedo", regra("2", 10, 0), {2024, 5, 3}, 2, 0, datas({{2024, 5, 10}, {2024, 6, 10}})},
        CasoVencimento{"base10tarde", regra("2", 10, 0), {2024, 5, 6}, 1, 0, datas({{2024, 6, 10}})},
        CasoVencimento{"base31", regra("2", 31, 0), {2024, 1, 20}, 3, 0, datas({{2024, 1, 31}, {2024, 2, 29}, {2024, 3, 31}})},
        CasoVencimento{"dois15", regra("4", 25, 10), {2024, 5, 15}, 1, 0, datas({{2024, 6, 25}})},
        CasoVencimento{"dois05", regra("4", 10, 25), {2024, 5, 5}, 2, 0, datas({{2024, 6, 10}, {2024, 7, 10}})},
        CasoVencimento{"dois28", regra("4", 10, 25), {2024, 5, 28}, 1, 0, datas({{2024, 6, 10}})},
        CasoVencimento{"doisDoze", regra("4", 15, 25), {2024, 12, 10}, 12, 0, dia15DeJaneiroADezembro()},
        CasoVencimento{"chaveA", regra("4", 20, 30, RegraVencimento::Chave::A), {2024, 5, 1}, 3, 0,
                       datas({{2024, 5, 21}, {2024, 6, 20}, {2024, 7, 20}})},
        CasoVencimento{"chaveB", regra("4", 25, 10, RegraVencimento::Chave::B), {2024, 5, 15}, 4, 0,
                       datas({{2024, 6, 10}, {2024, 6, 25}, {2024, 7, 10}, {2024, 7, 25}})}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(TPagamentoEmCrediario, TwelveDayCountsThenThirtyDaysMoreEach) {
  // The counts run from today, not from the previous due date. Past the twelfth, 30 days are added
  // to the last count: 120 + 30 = 150, then 180.
  const std::vector<int> dias = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  const QDate hoje(2024, 5, 3);
  const QList<QDate> l = vencimentosPorDias(hoje, 14, dias);
  ASSERT_EQ(l.size(), 14);
  EXPECT_EQ(l[0], hoje.addDays(10));
  EXPECT_EQ(l[11], hoje.addDays(120));
  EXPECT_EQ(l[12], hoje.addDays(150));
  EXPECT_EQ(l[13], hoje.addDays(180));
}

TEST(TPagamentoEmCrediario, UnknownDueDateKindGeneratesNothingAndSaysSo) {
  try {
    vencimentosDoCliente(regra("X", 0, 0), QDate(2024, 5, 3), 3, 30);
    // Reached only if nothing was thrown; without it the test would pass in silence.
    FAIL() << "an unknown kind was accepted";
  } catch (const ErroRegraVencimento& e) {
    // The message must quote the refused kind, so that the user can tell which setting is at
    // fault.
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("\"X\"")), -1);
  }
}

TEST(TPagamentoEmCrediario, InstalmentsCarryTheirDatesAndNoFee) {
  // The number of instalments comes from the number of dates, here three.
  const QList<TParcelaPgto> p = montarParcelas(R("100,00"), datas({{2024, 6, 2}, {2024, 7, 2}, {2024, 8, 1}}));
  ASSERT_EQ(p.size(), 3);
  EXPECT_EQ(p[0].valor, R("33,34"));
  EXPECT_EQ(p[2].dataVencimento, QDate(2024, 8, 1));
  EXPECT_EQ(p[1].desconto, Currency());
}

}  // namespace
