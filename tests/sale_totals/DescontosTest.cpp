// Discounts: rights and release, the item price check, the imported documents' value, and the
// confirmation-time discounts.
#include <gtest/gtest.h>

#include <QSet>
#include <numeric>

#include "sale/totals/Descontos.h"
#include "sale/totals/SomasItens.h"
#include "sale_taxes/VendaDeTeste.h"

using namespace testtributos;

namespace {
// Answers rights from a set and every release from one flag, and records the calls so a test can
// check what was asked for and in which order.
class DireitosDeTeste : public DireitosDesconto {
 public:
  QSet<int> direitos;
  bool concede = true;
  QList<int> liberacoes;
  QStringList auditorias;
  bool temDireito(int nrTag) override { return direitos.contains(nrTag); }
  bool liberar(int acao) override {
    // Recorded before the answer is given, so a refused release shows up in the list as well.
    liberacoes << acao;
    return concede;
  }
  void auditarDesconto(const QString& texto, double) override { auditorias << texto; }
};
}  // namespace

TEST(DescontoNota, DireitosLimiteELiberacao) {
  // The typed text uses a decimal comma. With 613 held and a limit of 5, "5" needs no release and
  // "5,01" asks for action 5, which is an action code and not the limit. With no rights, "3" asks
  // for action 0, while "8" asks for action 5 alone and not for both.
  struct Caso { QSet<int> direitos; const char* digitado; QList<int> liberacoes; int auditorias; bool concede, aplicado; };
  const Caso casos[] = {
      {{613}, "5", {}, 0, true, true},          {{613}, "5,01", {5}, 0, true, true},
      {{}, "3", {0}, 0, true, true},            {{}, "8", {5}, 0, true, true},
      {{613, 615}, "12,5", {}, 1, true, true},  {{}, "3", {0}, 0, false, false},
      {{613}, "abc", {}, 0, true, true},
  };
  for (const auto& c : casos) {
    Venda v;
    v.item("1", 1, 100);
    DireitosDeTeste d;
    d.direitos = c.direitos;
    d.concede = c.concede;
    Descontos descontos(v.motor, d, 5);
    EXPECT_EQ(descontos.verificarPossibilidadeDesconto(c.digitado), c.aplicado) << c.digitado;
    EXPECT_EQ(d.liberacoes, c.liberacoes) << c.digitado;
    EXPECT_EQ(d.auditorias.size(), c.auditorias) << c.digitado;
    // The expected value goes through the same box type as typed input, so the "abc" row follows
    // that parser instead of a fixed number. A refused discount must leave the price at 100.
    const double esperado = c.aplicado ? CaixaDigitada{c.digitado, true}.valor() : 0.0;
    EXPECT_DOUBLE_EQ(v.listas.listaDeItensNF->front()->_precoUnitario, 100 - esperado) << c.digitado;
  }
  Venda v;
  v.item("1", 1, 100);
  DireitosDeTeste d;
  d.direitos = {613, 615};
  Descontos(v.motor, d, 5).verificarPossibilidadeDesconto("12,5");
  // The whole text is compared, down to the four decimals and the comma, so a change of format
  // fails here.
  EXPECT_EQ(d.auditorias, QStringList{"Deu um desconto de 12,5000 %, (DENTRO do limite)"});
  EXPECT_EQ(v.totais->_vDesconto, Currency::fromDouble(12.5));
}

TEST(DescontoItem, CustoLimiteERecusa) {
  // Here digitado is the item's new price, not a discount. Against 100, a price of 96 is 4 percent
  // off and passes with 613, while 90 is 10 percent off and asks for action 9. A price of 3 lies
  // under the cost of 4 and asks for action 10 alone.
  struct Caso { QSet<int> direitos; double digitado; bool concede; QList<int> liberacoes; bool entra; };
  const Caso casos[] = {
      {{}, 100, true, {}, true},          {{613, 615, 631}, 1, true, {}, true},
      {{613}, 3, true, {10}, true},       {{613}, 3, false, {10}, false},
      {{}, 97, true, {8}, true},          {{615}, 80, true, {}, true},
      {{613}, 90, false, {9}, false},     {{613}, 96, true, {}, true},
  };
  for (const auto& c : casos) {
    Venda v;
    DireitosDeTeste d;
    d.direitos = c.direitos;
    d.concede = c.concede;
    ProdutoTributario p;
    p.nrCustofinal_v = 4;
    Descontos descontos(v.motor, d, 5);
    EXPECT_EQ(descontos.verificarPossibilidadeDescontoItem(Currency::fromDouble(c.digitado), Currency::fromInt(100), p),
              c.entra)
        << c.digitado;
    EXPECT_EQ(d.liberacoes, c.liberacoes) << c.digitado;
  }
}

namespace {
// The answer of plain stepping by 0.005, as the screen did it.
double passoAPasso(double alvo, double inicial, Venda& v) {
  double p = inicial;
  // The percentage is stored first, then each item is recalculated, and the totals come last so
  // that they add up the items as they stand at x. It writes through v.totais, so the caller must
  // have created it.
  auto aplicar = [&](double x) {
    v.totais->_pDesconto = x;
    for (auto& i : *v.listas.listaDeItensNF) v.motor.recalcularTodosTributos(*i);
    TotaisNota(v.motor).calcularTotaisNF(x);
  };
  aplicar(p);
  // Stops at the first step whose total is at or below the target. The target must be reachable by
  // a discount, since nothing else ends the loop.
  while (alvo < v.totais->_vTotalNF.toDouble()) {
    p += 0.005;
    aplicar(p);
  }
  return p;
}

}  // namespace

TEST(DescontoImportado, PedidosDe90ContraItensDe100) {
  // Each price list adds up to 100, so the starting percentage is simply 100 minus the target: 10
  // for 90, and 28.97 for 71.03. Rounding of the single lines decides whether further steps
  // follow.
  struct Caso { std::vector<double> precos; double alvo; };
  const Caso casos[] = {{{33.33, 33.33, 33.34}, 90}, {{10, 20, 30, 40}, 90}, {{0.99, 7.77, 91.24}, 90},
                        {{19.99, 19.99, 19.99, 19.99, 20.04}, 71.03}};
  for (const auto& c : casos) {
    Venda v, ref;
    int n = 0;
    for (double p : c.precos) {
      v.item(QString::number(++n), 1, p);
      ref.item(QString::number(n), 1, p);
    }
    pedido(v, c.alvo);
    // Only v receives the order; ref just needs a totals object for passoAPasso to write into.
    ref.totais = std::make_unique<TImpostosNF>();
    DireitosDeTeste d;
    Descontos descontos(v.motor, d, 5);
    ASSERT_TRUE(descontos.calcularDescontoPrevendaPedido());
    const double total = std::accumulate(c.precos.begin(), c.precos.end(), 0.0);
    const double esperado = passoAPasso(c.alvo, (total - c.alvo) / total * 100.0, ref);
    EXPECT_NEAR(descontos.percentualAplicado(), esperado, 1e-9) << c.alvo;
    EXPECT_LE(v.totais->_vTotalNF.toDouble(), c.alvo);
    EXPECT_EQ(v.totais->_vTotalNF, ref.totais->_vTotalNF);
    // Plain stepping runs the totals once per 0.005, or 200 times for one percentage point. This
    // bound makes sure the same answer is found with far fewer runs.
    EXPECT_LT(descontos.execucoesDeTotais(), 20);
  }
}

TEST(DescontoImportado, ParaEm100PorCento) {
  Venda v;
  TItemNF& i = v.item("1", 1, 100);
  i._vIPI = 0;
  v.ctx.vlFrete.texto = "50,00";  // the freight alone is above the order
  pedido(v, 10);
  DireitosDeTeste d;
  Descontos descontos(v.motor, d, 5);
  // With 50 of freight, no discount on the item can bring the note down to 10. The search ends at
  // 100 percent, returns false and leaves one warning.
  EXPECT_FALSE(descontos.calcularDescontoPrevendaPedido());
  EXPECT_DOUBLE_EQ(descontos.percentualAplicado(), 100);
  EXPECT_GE(i._precoUnitario, 0);
  EXPECT_EQ(v.avisos.avisos.size(), 1);
}

TEST(Confirmacao, ConsumidorPadraoPassaOPercentual) {
  TChavesInstalacao chaves;
  chaves.definirChaveCliente("6", "LOJA6");
  Venda v;
  v.ctx.chaves = &chaves;
  v.ctx.vEmpresa = "LOJA6";
  v.ctx.dest.CODIGO = "1";
  v.consultas.consumidorPadrao = 10;
  v.item("1", 1, 100)._temDesconto = false;
  v.item("2", 1, 50)._temDesconto = false;
  v.motor.recalcularPrecoUnitarioItens();
  TotaisNota(v.motor).calcularTotaisNF(0);
  DireitosDeTeste d;
  Descontos(v.motor, d, 5).aplicarDescontoConsumidorPadrao();
  EXPECT_DOUBLE_EQ(v.totais->_pDesconto, 10);
  // The totals were first computed at 0 percent, giving 150, so the drop to 135 comes from the 10
  // percent of the standard consumer, although both items have _temDesconto false.
  EXPECT_EQ(v.totais->_vTotalNF, Currency::fromInt(135));
}

TEST(Confirmacao, DiferencaDeDescontoFicaEntreZeroEOValor) {
  Venda v;
  TItemNF& a = v.item("1", 1, 10);
  TItemNF& b = v.item("2", 1, 10);
  v.totais = std::make_unique<TImpostosNF>();
  // Products of 20 less a total of 19.01 call for a discount of 0.99, but 1.00 is recorded. The
  // item at 0 cannot go below zero, so the second one gives up the cent.
  v.totais->_vTotalProdutos = Currency::fromInt(20);
  v.totais->_vTotalNF = Currency::fromDouble(19.01);
  v.totais->_vDesconto = Currency::fromDouble(1.00);
  a._vDesconto = 0;
  b._vDesconto = 1.0;
  DireitosDeTeste d;
  Descontos(v.motor, d, 5).ajustarDiferencaDescontoItens();  // difference -0.01
  EXPECT_DOUBLE_EQ(a._vDesconto, 0);
  EXPECT_DOUBLE_EQ(b._vDesconto, 0.99);
  EXPECT_EQ(v.totais->_vDesconto, Currency::fromDouble(0.99));
  // Now 20 less -30 calls for a discount of 50, and each item stops at its own value of 10.
  v.totais->_vTotalNF = Currency::fromDouble(-30);  // a difference beyond the items' values
  Descontos(v.motor, d, 5).ajustarDiferencaDescontoItens();
  EXPECT_DOUBLE_EQ(a._vDesconto, 10);
  EXPECT_DOUBLE_EQ(b._vDesconto, 10);
}
