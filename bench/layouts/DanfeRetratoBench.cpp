// The portrait DANFE of a large note to PDF: time per note and the process's peak memory, for 100
// and 990 items (the time should grow about linearly with the items); the receipt-printer
// DANFC-e's markup of a 500-item NFC-e.
// Release, 17 Dec 2026, one core of a shared machine (load 5 to 16), least of five or six runs: 990
// items, 35 pages, 49 MiB, 204 ms with the texts painted as glyph runs (212 ms shaped by the painter,
// its median about a tenth slower); 100 items 32 ms; the layout alone 23 ms; the markup 2.1 ms. Most
// of the PDF is Qt's PDF engine: a position and a show operator for every glyph, then each page's
// content stream (about 170 KB) deflated.
// Release, 28 Dec 2026, one core of a shared machine (load 10 to 14), medians of nine in three rounds
// alternated with the earlier code: 990 items 67-80 ms before, 42-43 ms now (processor 40 ms), the
// layout alone 22-36 ms before, 12-18 ms now. The masks are read once, the page stream written into one
// buffer, bands measured once; of what is left, a fifth is the deflate of the page streams.
#include "layouts/DANFeRL.h"
#include "layouts/FxNFeDANFeESCPOS.h"
#include "layouts/NotasDeTeste.h"
#include "platform/posprinter/TFxPosPrinter.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

int argc = 1;
char nome[] = "layouts_bench";
char* argv[] = {nome, nullptr};
QGuiApplication* const aplicacao = new QGuiApplication(argc, argv);

void DanfeRetratoPdf(benchmark::State& estado) {
  auto nota = notas::autorizada(static_cast<int>(estado.range(0)));
  TFxNFeDANFeRL danfe;
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("danfe.pdf"));
  for (auto _ : estado) TfrlDANFeRL::SalvarPDF(danfe, *nota, arquivo);
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  estado.counters["pico_MiB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
  estado.counters["paginas"] = static_cast<double>(danfe.PrepararPaginas({nota.get()}).size());
}
BENCHMARK(DanfeRetratoPdf)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond);

// The layout alone, without painting: where the time goes.
void DanfeRetratoPaginas(benchmark::State& estado) {
  auto nota = notas::autorizada(static_cast<int>(estado.range(0)));
  TFxNFeDANFeRL danfe;
  for (auto _ : estado) benchmark::DoNotOptimize(danfe.PrepararPaginas({nota.get()}));
}
BENCHMARK(DanfeRetratoPaginas)->Arg(990)->Unit(benchmark::kMillisecond);

void DanfceImpressoraRecibos(benchmark::State& estado) {
  auto nota = notas::autorizada(static_cast<int>(estado.range(0)));
  nota->Ide.modelo = 65;
  posprinter::TFxPosPrinter impressora;
  TFxNFeDANFeESCPOS danfce;
  danfce.PosPrinter = &impressora;
  for (auto _ : estado) benchmark::DoNotOptimize(danfce.MontarDANFCe(*nota));
}
BENCHMARK(DanfceImpressoraRecibos)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
