/*
 * Times the three municipality lookups: IBGE code to name, IBGE code to Siafi text and Siafi text
 * to IBGE code. Three of the benchmarks walk a fixed table of inputs in a circle, so their time is
 * an average over mixed cases, while the fourth repeats one code to show a single path.
 */
#include "tables/Municipios.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

using quelvar::tables::MunicipioIBGEToNome;
using quelvar::tables::MunicipioIBGEToSiafi;
using quelvar::tables::MunicipioSiafiToIBGE;

namespace {

// Codes from many states, the ends of the range chain, the fallback and unlisted values.
constexpr std::array<std::int32_t, 16> kCodes = {
    1100015, 2933604, 3550308, 3106200, 4314902, 5300108, 5222302, 3200103,
    25300,   4323804, 2304400, 5208707, 1101808, 3557303, -1,      3304557,
};

// Mostly four-digit texts, plus a shorter one and one with a character that is no digit, so the
// irregular inputs are timed too.
const std::array<QString, 12> kSiafiTexts = {
    QStringLiteral("0033"), QStringLiteral("7107"), QStringLiteral("9701"), QStringLiteral("4123"),
    QStringLiteral("6001"), QStringLiteral("9997"), QStringLiteral("0319"), QStringLiteral("1060"),
    QStringLiteral("89"),   QStringLiteral("8801"), QStringLiteral("9373"), QStringLiteral("$21"),
};

void BM_MunicipioIBGEToNome(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        // The index only grows and the remainder wraps it: with 16 codes, pass 16 uses entry 0
        // again.
        QString text = MunicipioIBGEToNome(kCodes[i++ % kCodes.size()]);
        benchmark::DoNotOptimize(text);
    }
}

void BM_MunicipioIBGEToSiafi(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        QString text = MunicipioIBGEToSiafi(kCodes[i++ % kCodes.size()]);
        benchmark::DoNotOptimize(text);
    }
}

void BM_MunicipioSiafiToIBGE(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        QString text = MunicipioSiafiToIBGE(kSiafiTexts[i++ % kSiafiTexts.size()]);
        benchmark::DoNotOptimize(text);
    }
}

// The worst case of the range chain: the last state's range.
void BM_MunicipioIBGEToNomeLastRange(benchmark::State& state) {
    for (auto _ : state) {
        // One constant input, so the result can be set against the mixed average of
        // BM_MunicipioIBGEToNome.
        QString text = MunicipioIBGEToNome(5222302);
        benchmark::DoNotOptimize(text);
    }
}

}  // namespace

BENCHMARK(BM_MunicipioIBGEToNome);
BENCHMARK(BM_MunicipioIBGEToNomeLastRange);
BENCHMARK(BM_MunicipioIBGEToSiafi);
BENCHMARK(BM_MunicipioSiafiToIBGE);
