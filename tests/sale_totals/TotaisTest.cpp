// Note totals, sums, spreads and the typed totals of complement and credit notes.
#include <gtest/gtest.h>

#include "sale/totals/SomasItens.h"
#include "sale/totals/TotaisNota.h"
#include "sale_taxes/VendaDeTeste.h"

using namespace testtributos;

namespace {
Currency c(double v) { return Currency::fromDouble(v); }
}  // namespace

TEST(TotalProdutos, CadaLinhaArredondadaAntesDeSomar) {
  // Two lines of 0.005 each round up to 0.01 and give 0.02, where rounding the raw sum would give
  // 0.01. In the last row the 0.004 line rounds away to nothing.
  struct Caso { std::vector<std::pair<double, double>> linhas; double esperado; };
  const Caso casos[] = {{{{1, 0.005}, {1, 0.005}}, 0.02}, {{{3, 0.3333}}, 1.00}, {{{2, 10.125}, {1, 0.004}}, 20.25}};
  for (const auto& k : casos) {
    Venda v;
    int n = 0;
    for (auto [q, p] : k.linhas) v.item(QString::number(++n), q, p);
    EXPECT_DOUBLE_EQ(somas::getValorTotalProdutos(*v.listas.listaDeItensNF), k.esperado);
  }
}

TEST(Somas, FcpComSomaCorrenteEDescontos) {
  Venda v;
  for (int k = 1; k <= 3; ++k) {
    v.item(QString::number(k), 1, 1)._vFCP = c(0.333);
    v.listas.listaDeItensNF->back()->_vDesconto = 0.005;
  }
  const auto& l = *v.listas.listaDeItensNF;
  // A running sum rounded at each step goes 0.33, 0.66, 0.99, whereas rounding once at the end
  // would turn 0.999 into 1.00.
  EXPECT_DOUBLE_EQ(somas::getFCP(l), 0.99);
  EXPECT_DOUBLE_EQ(somas::getValorDescontoItens(l), 0.015);
  // Here each 0.005 becomes 0.01 before it is added, unlike the plain sum above, which keeps
  // 0.015.
  EXPECT_DOUBLE_EQ(somas::getValorDescontoItensArredondado(l), 0.03);
}

TEST(Totais, NotaComImpostosFreteEDescontoNegativo) {
  Venda v;
  TItemNF& a = v.item("1", 2, 50);
  TItemNF& b = v.item("2", 1, 100, "010");
  v.produto("2").MVAST = 40;
  TItemNF& s = v.item("3", 1, 80);
  s._isProduto = false;
  v.produto("3").aliquotaICMS_ISSQN = 5;
  v.ctx.vlFrete.texto = "10,00";
  v.motor.recalcularPrecoUnitarioItens();
  TotaisNota t(v.motor);
  // A negative percentage counts as zero: it gives no discount and does not turn into an
  // _vAcrescimo either.
  t.calcularTotaisNF(-5);
  const TImpostosNF& n = *v.totais;
  EXPECT_DOUBLE_EQ(n._pDesconto, 0);
  EXPECT_EQ(n._vAcrescimo, Currency());
  EXPECT_EQ(n._vTotalProdutos, c(280));
  EXPECT_EQ(n._vFrete, c(10));
  // The shares must add up to the typed freight exactly, and the service line takes none of it.
  EXPECT_DOUBLE_EQ(a._vFrete + b._vFrete + s._vFrete, 10.0);
  EXPECT_DOUBLE_EQ(s._vFrete, 0);
  // 5 percent of the service's 80. This tax is not part of the note total checked below.
  EXPECT_EQ(n._vIssqnServicos, c(4));
  EXPECT_GT(n._vIcmsSTProdutos, Currency());
  // The ST amount is only required to be above zero, but whatever it is, it must enter the total
  // along with the freight.
  EXPECT_EQ(n._vTotalNF, n._vTotalProdutos + n._vIcmsSTProdutos + n._vFrete);
  const ExibicaoTotais e = t.exibicao();
  EXPECT_EQ(e.EdtSubTotal, "280,00");
  EXPECT_EQ(e.edtSubTotalC, "R$ " + e.EdtTotal);
}

TEST(Totais, ComplementoDeImpostoNaoRecalcula) {
  Venda v;
  v.ctx.natureza = 8;
  v.item("1", 1, 100);
  TotaisNota t(v.motor);
  t.calcularTotaisNF(0);
  // For natureza 8 the calculation leaves before creating the totals, so the pointer stays null;
  // callers cannot count on it after this call.
  EXPECT_FALSE(v.totais);
}

TEST(Rateio, FreteRestoNoPrimeiroProduto) {
  Venda v;
  TItemNF& s = v.item("9", 1, 0);
  s._isProduto = false;
  TItemNF& a = v.item("1", 1, 10);
  TItemNF& b = v.item("2", 1, 10);
  TItemNF& d = v.item("3", 1, 10);
  v.ctx.vlFrete.texto = "10,00";
  TotaisNota t(v.motor);
  // Each product has 10 of the 30, so its share of the freight is 3.33. The three make 9.99, and
  // the missing cent goes to the first product, not to the service line that stands before it in
  // the list.
  t.ratearFrete(30);
  EXPECT_DOUBLE_EQ(s._vFrete, 0);
  EXPECT_DOUBLE_EQ(a._vFrete, 3.34);
  EXPECT_DOUBLE_EQ(b._vFrete, 3.33);
  EXPECT_DOUBLE_EQ(d._vFrete, 3.33);
  v.ctx.tipoFrete = 5;  // "Sem frete": shares set, no ICMS base
  // A nonzero rate is needed here, otherwise the zero ICMS expected below would prove nothing.
  a._pAliquota_ICMS = 18;
  t.ratearFrete(30);
  EXPECT_DOUBLE_EQ(a._vBC_ICMS_Frete, 0);
  EXPECT_DOUBLE_EQ(a._vICMS_Frete, 0);
  t.ratearFrete(0);  // a products total of 0 gives every share 0 but the remainder
  EXPECT_DOUBLE_EQ(b._vFrete, 0);
}

TEST(Rateio, ImportacaoGrossUpEArmazenagem) {
  Venda v;
  v.ctx.importacao = true;
  v.ctx.outrasDesp.texto = "82,00";
  v.ctx.armazenagem.texto = "10,00";
  v.ctx.capatazia.texto = "10,00";
  TItemNF& a = v.item("1", 1, 100);
  a._pAliquota_ICMS = 18;
  TotaisNota t(v.motor);
  t.ratearOutrasDespesas(100);
  EXPECT_DOUBLE_EQ(a._vOutro, 82);
  // On an import the base includes the tax itself: 82 / (1 - 0.18) = 100, and 18 percent of that
  // is 18.
  EXPECT_DOUBLE_EQ(a._vBC_ICMS_Outro, 100);
  EXPECT_DOUBLE_EQ(a._vICMS_Outro, 18);
  // With the recipient in "EX" the base stays at the plain 82, even though the note is still an
  // import.
  v.ctx.dest.UF = "EX";
  t.ratearOutrasDespesas(100);
  EXPECT_DOUBLE_EQ(a._vBC_ICMS_Outro, 82);
  // Added only now, so that the first item took the whole 82 above. With three equal items, 10
  // splits into 3.34, 3.33 and 3.33.
  TItemNF& b = v.item("2", 1, 100);
  TItemNF& d = v.item("3", 1, 100);
  t.ratearCustosImportacao(300);
  EXPECT_EQ(a._armazenagem, c(3.34));
  EXPECT_EQ(b._armazenagem, c(3.33));
  EXPECT_EQ(d._capatazia, c(3.33));
  // With this flag the insurance is still shared out, 1 for each item, but it no longer enters the
  // ICMS base.
  v.ctx.bcIcmsSoItens = true;
  a._vBC_ICMS_Seg = 0;
  v.ctx.vlSeguro.texto = "3,00";
  t.ratearSeguro(300);
  EXPECT_DOUBLE_EQ(a._vSeg, 1);
  EXPECT_DOUBLE_EQ(a._vBC_ICMS_Seg, 0);
}

TEST(Peso, DistribuidoPorItemEQuantidadeZero) {
  Venda v;
  v.item("1", 2, 10);
  v.item("2", 1, 10);
  v.item("3", 0, 10);
  v.item("4", 4, 10);
  TotaisNota t(v.motor);
  // The weight is split evenly per item, 10 / 4 = 2.5, and then divided by the quantity: 2.5 / 2 =
  // 1.25 for the first. The item with quantity 0 still counts among the four but gets 0 instead of
  // a division by zero.
  t.distribuirPesoNosItens(1, Currency::fromInt(10));
  const auto& l = *v.listas.listaDeItensNF;
  EXPECT_DOUBLE_EQ(l[0]->_pesoBruto, 1.25);
  EXPECT_DOUBLE_EQ(l[1]->_pesoBruto, 2.5);
  EXPECT_DOUBLE_EQ(l[2]->_pesoBruto, 0);
  EXPECT_DOUBLE_EQ(l[3]->_pesoBruto, 0.625);
  EXPECT_EQ(v.totais->_vPesoBruto, Currency::fromInt(10));
  // A marker value: a total weight of 0 must leave the item weights as they were.
  l[0]->_pesoBruto = 9;
  t.distribuirPesoNosItens(1, Currency::fromInt(0));
  EXPECT_DOUBLE_EQ(l[0]->_pesoBruto, 9);
}

TEST(NotasDigitadas, ComplementoRessarcimentoECredito) {
  Venda v;
  v.ctx.natureza = 8;
  for (int k = 1; k <= 3; ++k) v.item(QString::number(k), 1, 10);
  v.ctx.valorIcms.texto = "30,00";
  // Unreadable text in one box must not keep the ICMS typed in another from being split, 30 / 3 =
  // 10 per item.
  v.ctx.baseCalculoICMS.texto = "abc";
  TotaisNota t(v.motor);
  t.distribuirTotaisNotaComplementar();
  for (const auto& i : *v.listas.listaDeItensNF) EXPECT_DOUBLE_EQ(i->_vICMS, 10);
  EXPECT_EQ(v.totais->_vIcmsProdutos, Currency::fromInt(30));

  Venda r;
  r.ctx.natureza = 8;
  // With this CFOP the ST boxes are split instead, 9 / 3 = 3 per item, and the ST amount also
  // becomes the note total.
  for (int k = 1; k <= 3; ++k) r.item(QString::number(k), 1, 10)._CFOP = "5603";
  r.ctx.icmsSub.texto = "9,00";
  r.ctx.baseCalcIcmsSub.texto = "90,00";
  TotaisNota tr(r.motor);
  tr.distribuirTotaisNotaComplementar();
  for (const auto& i : *r.listas.listaDeItensNF) EXPECT_DOUBLE_EQ(i->_vICMS_ST, 3);
  EXPECT_EQ(r.totais->_vIcmsSTProdutos, Currency::fromInt(9));
  EXPECT_EQ(r.totais->_vTotalNF, Currency::fromInt(9));

  Venda cr;
  cr.ctx.natureza = 12;
  cr.item("1", 2, 10);
  cr.item("2", 1, 10, "260");
  cr.ctx.valorIcms.texto = "50,00";
  TotaisNota tc(cr.motor);
  // The 50 is split by item count, not by value, so each gets 25. The CST keeps its first digit
  // and ends in 90, so "260" becomes "290". Quantities and prices drop to zero, leaving a note
  // total of 0 that still carries the ICMS.
  tc.distribuirTotaisNotaCreditoICMS();
  const auto& l = *cr.listas.listaDeItensNF;
  EXPECT_DOUBLE_EQ(l[0]->_vICMS, 25);
  EXPECT_EQ(l[0]->_CST_ICMS, "090");
  EXPECT_EQ(l[1]->_CST_ICMS, "290");
  EXPECT_DOUBLE_EQ(l[1]->_quantidade, 0);
  EXPECT_EQ(l[1]->_precoTotal, Currency());
  EXPECT_EQ(cr.totais->_vIcmsProdutos, Currency::fromInt(50));
  EXPECT_EQ(cr.totais->_vTotalNF, Currency());
}
