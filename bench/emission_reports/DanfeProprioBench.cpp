// The program's own DANFE of a large note: the XML read once, fifteen items a page, every page a
// PDF file, preview off. Target: a 1,000-item note (67 pages) under 1 s, linear in the items. The
// files are written on several threads: the time is the operator's wait (wall clock), the CPU
// column that of every thread.
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

#include "emission/reports/ImprimirDanfeDoXML.h"
#include "layouts/NotasDeTeste.h"

namespace {

int argc = 1;
char nome[] = "bench_emission_reports";
char* argv[] = {nome, nullptr};
QGuiApplication* const aplicacao = new QGuiApplication(argc, argv);

// The writer's note of `itens` items; past the layout's 990 the last item is repeated with the next
// numbers (the DANFE reads the XML as it is, without the schema's limit).
QString notaDeItens(int itens) {
  auto nota = notas::autorizada(std::min(itens, 990));
  QString xml = notas::nfeProc(*nota);
  const qsizetype inicio = xml.lastIndexOf(QStringLiteral("<det nItem=")), fim = xml.indexOf(QStringLiteral("</det>"), inicio) + 6;
  const QString ultimo = xml.mid(inicio, fim - inicio);
  QString mais;
  for (int i = 991; i <= itens; ++i) mais += QString(ultimo).replace(QStringLiteral("nItem=\"990\""), QStringLiteral("nItem=\"%1\"").arg(i));
  return xml.insert(fim, mais);
}

void DanfeProprioPdf(benchmark::State& estado) {
  const QString xml = notaDeItens(static_cast<int>(estado.range(0)));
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
BENCHMARK(DanfeProprioPdf)->Arg(100)->Arg(1000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
