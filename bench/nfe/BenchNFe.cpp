// Writing, reading and the round trip of a note with the layout's maximum of 990 items.
#include "nfe_writer/ApoioNFe.h"

#include "dfe/validators/FusoHorario.h"
#include "nfe/reader/NFeR.h"
#include "nfe/writer/NFeW.h"

#include <benchmark/benchmark.h>

namespace {
// The 990-item note feeds the writer directly and, written once as XML, the reader and the round
// trip. It is built before the timed loops, so the figures leave its construction out.
std::unique_ptr<TNFe> notaGrande()
{
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    auto nfe = apoio::NotaBase();
    // Items already in the base note count towards the 990, so the loop adds only the difference.
    while (nfe->Det.Count() < 990)
        apoio::NovoItem(*nfe);
    apoio::AssinaturaFicticia(*nfe);
    return nfe;
}

QString xmlGrande()
{
    // Filled on the first call only; later calls return the same text, so both reading benchmarks
    // parse identical input.
    static const QString xml = [] {
        auto nfe = notaGrande();
        TNFeW w(*nfe);
        w.GerarXml();
        return w.Gerador().ArquivoFormatoXML;
    }();
    return xml;
}
} // namespace

static void Escrever990Itens(benchmark::State &state)
{
    auto nfe = notaGrande();
    TNFeW w(*nfe);
    for (auto _ : state) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador().ArquivoFormatoXML.size());
    }
}
BENCHMARK(Escrever990Itens)->Unit(benchmark::kMillisecond);

static void Ler990Itens(benchmark::State &state)
{
    const QString xml = xmlGrande();
    for (auto _ : state) {
        // A new note and reader each pass, so no items carry over; creating and destroying them is
        // part of the time.
        TNFe nfe;
        TNFeR r(nfe);
        r.Arquivo = xml;
        r.LerXml();
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
}
BENCHMARK(Ler990Itens)->Unit(benchmark::kMillisecond);

static void IdaEVolta990Itens(benchmark::State &state)
{
    const QString xml = xmlGrande();
    for (auto _ : state) {
        TNFe nfe;
        TNFeR r(nfe);
        r.Arquivo = xml;
        r.LerXml();
        TNFeW w(nfe);
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador().ArquivoFormatoXML.size());
    }
}
BENCHMARK(IdaEVolta990Itens)->Unit(benchmark::kMillisecond);
