// The tax engine over a sale of 500 items: adding the 500th item (its steps, the DIFAL of every
// item and the totals), recalculating every item with the totals, and the discount that brings
// the note to an imported order's value.
#include <benchmark/benchmark.h>

#include "sale/totals/Descontos.h"
#include "tests/sale_taxes/VendaDeTeste.h"

namespace {

using testtributos::Venda;

// Builds the sale the benchmarks share: destination, freight, insurance, n varied items and the
// totals object they later read through v.totais.
void preencher(Venda& v, int n) {
  v.ctx.vEstado = "BA";
  v.ctx.dest.UF = "SP";
  v.ctx.dest.idDest = 2;
  v.ctx.dest.indFinal = 1;
  v.ctx.dest.indIEDest = "9";
  v.ctx.vlFrete.texto = "150,00";
  v.ctx.vlSeguro.texto = "20,00";
  v.ctx.aliqFCP.texto = "2";
  const char* csts[] = {"000", "010", "020", "060", "0102", "090"};
  for (int k = 1; k <= n; ++k) {
    // The remainders vary the items yet give the same sale on every run. For k = 97 the code is
    // "1", the two numbers are 2 and 14.96 and the last argument is "010". Codes start again after
    // 97 items, so 500 items use 97 codes.
    TItemNF& i = v.item(QString::number(k % 97 + 1), 1 + k % 4, 3.5 + (k % 13) * 1.91, csts[k % 6]);
    v.produto(i._codigo).MVAST = 30;
    v.produto(i._codigo).MVASTRET = 25;
    i._precoCompra = 2;
    i._calcularFundoCombPobreza = true;
    i._pFCPUFDest = 2;
  }
  v.totais = std::make_unique<TImpostosNF>();
}

// Grants every right and release and drops the audit entries, so the discount is measured without
// an operator's answer.
class DireitosTodos : public DireitosDesconto {
 public:
  bool temDireito(int) override { return true; }
  bool liberar(int) override { return true; }
  void auditarDesconto(const QString&, double) override {}
};

void BM_AdicionarItem500(benchmark::State& st) {
  Venda v;
  preencher(v, 499);
  // The first 499 items are priced and totalled before the loop, outside the measured time.
  v.motor.recalcularPrecoUnitarioItens();
  TotaisNota totais(v.motor);
  totais.calcularTotaisNF(0);
  for (auto _ : st) {
    TItemNF& i = v.item("7", 2, 12.34, "020");
    v.motor.recalcularTodosTributos(i);
    v.motor.recalcularDifal();
    totais.calcularTotaisNF(0);
    benchmark::DoNotOptimize(v.totais->_vTotalNF);
    // Taking the item off again starts each pass from 499 items; otherwise the sale would grow and
    // later passes would cost more. The clock is stopped so the removal is not counted.
    st.PauseTiming();
    v.listas.listaDeItensNF->pop_back();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_AdicionarItem500)->Unit(benchmark::kMicrosecond);

void BM_RecalcularTudo500(benchmark::State& st) {
  Venda v;
  preencher(v, 500);
  TotaisNota totais(v.motor);
  for (auto _ : st) {
    v.motor.recalcularPrecoUnitarioItens();
    totais.calcularTotaisNF(0);
    benchmark::DoNotOptimize(v.totais->_vTotalNF);
  }
}
BENCHMARK(BM_RecalcularTudo500)->Unit(benchmark::kMillisecond);

void BM_DescontoPedido500(benchmark::State& st) {
  Venda v;
  preencher(v, 500);
  v.ctx.vlFrete.texto.clear();
  v.ctx.vlSeguro.texto.clear();
  // Drops the destination set by preencher and puts the customer in the same state as vEstado,
  // "BA".
  v.ctx.dest = {};
  v.ctx.dest.existe = true;
  v.ctx.dest.UF = "BA";
  TotaisNota(v.motor).calcularTotaisNF(0);
  auto p = std::make_unique<TPedido>();
  // The order is worth 90% of the products: products of 1000,00 give an order of 900,00.
  p->_valor = Currency::fromDouble(v.totais->_vTotalProdutos.toDouble() * 0.9);
  TListasVenda::garantir(v.listas.listaDePedidos).push_back(std::move(p));
  DireitosTodos direitos;
  int execucoes = 0, avaliacoes = 0;
  for (auto _ : st) {
    Descontos d(v.motor, direitos, 5);
    d.calcularDescontoPrevendaPedido();
    // Overwritten in each pass, so the counters report the last pass and not a sum.
    execucoes = d.execucoesDeTotais();
    avaliacoes = d.avaliacoesDoTotal();
    benchmark::DoNotOptimize(v.totais->_vTotalNF);
  }
  st.counters["totais"] = execucoes;
  st.counters["so_total"] = avaliacoes;
}
BENCHMARK(BM_DescontoPedido500)->Unit(benchmark::kMillisecond);

}  // namespace
