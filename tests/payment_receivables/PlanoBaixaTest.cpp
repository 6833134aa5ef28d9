// The settlement's re-selection, checks and plan of rows, without the database.
#include <gtest/gtest.h>

#include "payment/receivables/PlanoBaixa.h"
#include "payment/receivables/Reselecao.h"

namespace {

Currency R(const char* t) { return *Currency::fromString(QString::fromUtf8(t)); }

// Balance and full value are equal, so nothing has been paid on the line yet.
LinhaParcela linha(const char* lanc, const char* saldo, bool marcada = false) {
  LinhaParcela l;
  l.lancamento = QString::fromLatin1(lanc);
  l.documento = l.lancamento + QStringLiteral("/1");
  l.saldo = l.valor = R(saldo);
  l.status = QStringLiteral("N");
  l.vendedor = QStringLiteral("3");
  l.marcada = marcada;
  l.emissao = QDate(2026, 11, 1);
  l.vencimento = QDate(2026, 12, 1);
  return l;
}

// One character per line, "x" for marked and "." for unmarked, which makes the marks comparable
// with the table's text.
QString marcas(const LinhasParcela& ls) {
  QString s;
  for (const auto& l : ls) s += l.marcada ? QLatin1Char('x') : QLatin1Char('.');
  return s;
}

// valor is the amount to settle and selecao the sum selected before the call. The two mark strings
// need one character for each balance.
struct CasoReselecao {
  const char* nome;
  std::vector<const char*> saldos;
  const char* marcadasAntes;
  const char* valor;
  const char* selecao;
  const char* marcadasDepois;
  const char* selecaoDepois;
  int cont;
  bool avisar;
};

class ReselecaoTest : public ::testing::TestWithParam<CasoReselecao> {};

TEST_P(ReselecaoTest, MatchesTheMarksToTheAmount) {
  const CasoReselecao& c = GetParam();
  LinhasParcela ls;
  // The lines all share one name, so marks are matched by position.
  for (std::size_t i = 0; i < c.saldos.size(); ++i) ls.push_back(linha("L", c.saldos[i], c.marcadasAntes[i] == 'x'));
  const Reselecao r = reselecionarParcelas(ls, R(c.valor), R(c.selecao), false);
  EXPECT_EQ(marcas(ls), QString::fromLatin1(c.marcadasDepois));
  EXPECT_EQ(r.selecao, R(c.selecaoDepois));
  EXPECT_EQ(r.cont, c.cont);
  EXPECT_EQ(r.avisar, c.avisar);
}

// Marks go from the top while balances fit: 150,00 takes the 100,00 and the remaining 50,00 does
// not cover 80,00. A single marked line larger than the amount stays marked for a partial payment,
// with selection 0,00 and cont 1. If several are marked and the first does not fit, no mark is
// left. avisar is set in the rows where the selection ends up different from the amount.
INSTANTIATE_TEST_SUITE_P(
    Casos, ReselecaoTest,
    ::testing::Values(
        CasoReselecao{"fromTheTop", {"100,00", "80,00", "60,00"}, "...", "150,00", "0,00", "x..", "100,00", 0, true},
        CasoReselecao{"singleLargerThanAmount", {"100,00", "80,00"}, ".x", "40,00", "80,00", ".x", "0,00", 1, true},
        CasoReselecao{"singleSmallerThanAmountGoesFromTop", {"100,00", "80,00"}, ".x", "180,00", "80,00", "xx", "180,00", 0, false},
        CasoReselecao{"equalChangesNothing", {"100,00", "80,00"}, "x.", "100,00", "100,00", "x.", "100,00", 0, false},
        CasoReselecao{"afterUnmarkingAll", {"100,00", "80,00"}, "..", "180,00", "0,00", "xx", "180,00", 0, false},
        CasoReselecao{"firstDoesNotFit", {"100,00", "80,00"}, "xx", "30,00", "180,00", "..", "0,00", 0, true}),
    [](const auto& info) { return std::string(info.param.nome); });

EntradaBaixa entrada(LinhasParcela ls, const char* valor, const char* selecao) {
  EntradaBaixa e;
  e.cliente = 9;
  e.linhas = std::move(ls);
  e.valor = R(valor);
  e.selecao = R(selecao);
  // Sums e.linhas because ls has already been moved from. The total takes in unmarked lines too:
  // the 150,00 settled in the next test exceeds the marked 100,00 but not the 180,00.
  e.total = somaSaldos(e.linhas, false);
  e.dataBaixa = QDate(2026, 12, 16);
  return e;
}

TEST(PlanoBaixaTest, OneFullAndOnePartialGiveOneReceiptOfTheAmount) {
  // The marked 100,00 is settled in full and the 50,00 left goes to the unmarked B, which keeps
  // 30,00 open.
  EntradaBaixa e = entrada({linha("A", "100,00", true), linha("B", "80,00")}, "150,00", "100,00");
  e.meios[MeioBaixa::Dinheiro] = R("150,00");
  ASSERT_FALSE(validarBaixa(e));
  const PlanoBaixa p = planejarBaixa(e);
  EXPECT_EQ(p.valorRecibo, R("150,00"));
  ASSERT_EQ(p.itens.size(), 2u);
  EXPECT_TRUE(p.itens[0].quitar);
  EXPECT_EQ(p.itens[0].amortizar, R("100,00"));
  EXPECT_FALSE(p.itens[1].quitar);
  EXPECT_EQ(p.itens[1].amortizar, R("50,00"));
  EXPECT_EQ(p.obsBaixaParcial, "Quitado parcialmente. Documento: B- Resta :30,00");
  ASSERT_EQ(p.caixa.size(), 1u);
  EXPECT_EQ(p.caixa[0].extenso, "Dinheiro");
}

TEST(PlanoBaixaTest, TheDiscountIsSplitInCentsSoTheSharesAddUpToIt) {
  // Shares follow the balances, and the cents that do not divide go to the front: 10,00 over three
  // equal lines is 3,33 each with one cent left, so the first gets 3,34. A discount of one cent
  // goes whole to the larger first line.
  for (const auto& [saldos, desconto, esperado] :
       std::vector<std::tuple<std::vector<const char*>, const char*, std::vector<const char*>>>{
           {{"100,00", "100,00"}, "10,00", {"5,00", "5,00"}},
           {{"100,00", "100,00", "100,00"}, "10,00", {"3,34", "3,33", "3,33"}},
           {{"10,00", "0,01"}, "0,01", {"0,01", "0,00"}},
           {{"50,00"}, "0,00", {"0,00"}}}) {
    std::vector<Currency> s, esp;
    for (const char* v : saldos) s.push_back(R(v));
    for (const char* v : esperado) esp.push_back(R(v));
    EXPECT_EQ(partilharDesconto(s, R(desconto)), esp) << desconto;
  }
}

TEST(PlanoBaixaTest, ThreeHundredToTwoNinetyAmortisesWhatWasReceived) {
  // The selection is already the discounted 290,00, while the lines still add up to 300,00; the
  // difference of 10,00 is the discount.
  EntradaBaixa e = entrada({linha("A", "100,00", true), linha("B", "100,00", true), linha("C", "100,00", true)},
                           "290,00", "290,00");
  e.modoDesconto = true;
  e.meios[MeioBaixa::Dinheiro] = R("290,00");
  const PlanoBaixa p = planejarBaixa(e);
  // Only the sums are checked, so the result does not depend on which line takes the odd cent.
  Currency amortizado, desconto;
  for (const auto& it : p.itens) {
    amortizado += it.amortizar;
    desconto += it.somarDesconto;
  }
  EXPECT_EQ(amortizado, R("290,00"));
  EXPECT_EQ(desconto, R("10,00"));
}

TEST(PlanoBaixaTest, RefusalsOfTheChecks) {
  struct Caso {
    const char* nome;
    // Changes a common entry just enough to reach one refusal; the expected text shows which check
    // answered.
    std::function<void(EntradaBaixa&)> ajuste;
    const char* mensagem;
  };
  const std::vector<Caso> casos = {
      {"zero", [](EntradaBaixa& e) { e.valor = e.selecao = Currency(); }, "Digite um valor naior que 0 (zero) para a baixa"},
      {"aboveAll", [](EntradaBaixa& e) { e.valor = R("180,01"); }, "O valor da baixa é maior que a soma de todas as parcelas!"},
      {"additionWithoutFullLine",
       [](EntradaBaixa& e) {
         e.linhas[0].marcada = true;
         e.cont = 1;
         // 40,00 pays only part of the marked 100,00, so no line is settled in full to carry the
         // addition.
         e.valor = R("40,00");
         e.selecao = Currency();
         e.acrescimo = R("5,00");
       },
       "Para lançar um acréscimo é preciso selecionar pelo menos uma parcela!"},
      {"partialAboveItsLine",
       [](EntradaBaixa& e) {
         e.linhas[1].saldo = R("10,00");
         // The total is lowered along with the balance, to 100,00 + 10,00. The 105,00 stays below
         // it, so the check against all instalments does not answer first.
         e.total = R("110,00");
         e.valor = R("105,00");
         e.selecao = Currency();
       },
       "O valor da baixa parcial é maior que o saldo da parcela!"},
      {"creditAboveTheCustomers",
       [](EntradaBaixa& e) {
         e.baixaAutomaticaCredito = true;
         e.creditoCliente = R("20,00");
         // One cent above the customer's 20,00, to test the limit itself.
         e.meios[MeioBaixa::Credito] = R("20,01");
       },
       "O valor do crédito digitado é maior que o do cliente!"},
  };
  for (const Caso& c : casos) {
    // Built anew for each case, so one adjustment does not reach the next.
    EntradaBaixa e = entrada({linha("A", "100,00", true), linha("B", "80,00")}, "100,00", "100,00");
    c.ajuste(e);
    const auto r = validarBaixa(e);
    // Stops here when there is no refusal, because the next line reads its text.
    ASSERT_TRUE(r) << c.nome;
    EXPECT_EQ(r->texto, QString::fromUtf8(c.mensagem)) << c.nome;
  }
  EntradaBaixa e = entrada({linha("A", "100,00", true)}, "100,00", "100,00");
  e.controleBancario = true;
  // With bank control on, a deposit needs an account, and none was chosen.
  e.meios[MeioBaixa::Deposito] = R("50,00");
  ASSERT_TRUE(recusaConta(e));
  EXPECT_EQ(recusaConta(e)->texto, "É obrigado selecionar uma conta bancária.");
  // 50,00 + 40,00 is 90,00, not the 100,00 to be settled.
  e.meios[MeioBaixa::Dinheiro] = R("40,00");
  EXPECT_EQ(recusaSoma(e)->texto, "A soma dos valores digitados divergem do valor para baixa!");
}

}  // namespace
