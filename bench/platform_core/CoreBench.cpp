// Rounding and money conversions run for every item on every recalculation; ini reads at every setting use.
#include <benchmark/benchmark.h>

#include "platform/core/ArquivoIni.h"
#include "platform/core/Arredondamento.h"
#include "platform/core/Currency.h"
#include "platform/core/NumeroBr.h"
#include "platform/core/PaginaCodigo.h"

#include <QFile>
#include <QTemporaryDir>

// Small conversions are timed one call per iteration, the numeric ones on a value that moves a
// little each time so that no two neighbouring calls get the same argument. The text and ini cases
// prepare their input before the loop.
static void BM_ArredondarCasas(benchmark::State &state) {
  double v = 0.125;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ArredondarCasas(2, v));
    v += 0.001;
  }
}
BENCHMARK(BM_ArredondarCasas);

static void BM_CurrencyFromDoubleToText(benchmark::State &state) {
  double v = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Currency::fromDouble(v).toString(2));
    v += 0.01;
  }
}
BENCHMARK(BM_CurrencyFromDoubleToText);

static void BM_FormatarNumeroBr(benchmark::State &state) {
  // The third decimal starts at 5 and the 0.01 step keeps it there (1234.565, 1234.575), so the
  // values stay close to a rounding tie.
  double v = 1234.565;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatarNumeroBr(v, 2));
    v += 0.01;
  }
}
BENCHMARK(BM_FormatarNumeroBr);

static void BM_Windows1252RoundTrip(benchmark::State &state) {
  // The dash and curly quotes exist in Windows-1252 but not in Latin-1, so the text needs more
  // than a plain byte copy.
  const QString texto = QString::fromUtf8("Ação – café “fiscal” ").repeated(64);
  for (auto _ : state) benchmark::DoNotOptimize(deWindows1252(paraWindows1252(texto)));
}
BENCHMARK(BM_Windows1252RoundTrip);

static void BM_IniRead(benchmark::State &state) {
  QTemporaryDir pasta;
  QFile f(pasta.filePath("Vandrel.ini"));
  f.open(QIODevice::WriteOnly);
  for (int i = 0; i < 40; ++i) f.write(QStringLiteral("[SECAO_%1]\nflag=valor %1\n").arg(i).toUtf8());
  f.close();
  // File name, section and key differ in letter case from those written, and the section is the
  // last of the 40. The object is built in the loop, so its construction is timed too.
  for (auto _ : state) benchmark::DoNotOptimize(ArquivoIni(pasta.filePath("vandrel.ini")).lerTexto("secao_39", "FLAG"));
}
BENCHMARK(BM_IniRead);
