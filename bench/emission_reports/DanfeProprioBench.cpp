// The program's own DANFE of a large note: the XML read once, fifteen items a page, every page a
// PDF file, preview off. Target: a 1,000-item note (67 pages) under 1 s, linear in the items.
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "emission/reports/ImprimirDanfeDoXML.h"
#include "layouts/NotasDeTeste.h"

namespace {

int argc = 1;
char nome[] = "bench_emission_reports";
char* argv[] = {nome, nullptr};
QGuiApplication* const aplicacao = new QGuiApplication(argc, argv);

void DanfeProprioPdf(benchmark::State& estado) {
  auto nota = notas::autorizada(static_cast<int>(estado.range(0)));
  const QString xml = notas::nfeProc(*nota);
  QTemporaryDir dir;
  ConfiguracaoDanfe c;
  c.pastaDoPrograma = dir.path();
  PedidoDanfe p;
  p.textoXML = xml;
  p.visualizar = false;
  qsizetype arquivos = 0;
  for (auto _ : estado) {
    ImpressaoDanfe r(c);
    arquivos = r.imprimir(p).size();
  }
  estado.counters["paginas"] = static_cast<double>(arquivos);
  estado.counters["itens_por_s"] = benchmark::Counter(static_cast<double>(estado.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(DanfeProprioPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
