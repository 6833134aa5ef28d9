// EnviarSincrono of a batch of RPS to the municipality double: writing, signing, sending over mutual
// TLS, the double's schema and signature checks, and the notes read back and saved.
#include "nfse_component/InstalacaoNFSe.h"

#include <benchmark/benchmark.h>

namespace {

using quelvar::nfse::teste::Instalacao;

void EnviarSincrono(benchmark::State &estado)
{
    Instalacao i;
    int numero = 1;
    for (auto _ : estado) {
        i.nfse.NotasFiscais().Clear();
        for (int n = 0; n < estado.range(0); ++n)
            i.adicionarRps(numero++);
        benchmark::DoNotOptimize(i.nfse.EnviarSincrono(numero, false));
    }
    estado.SetItemsProcessed(estado.iterations() * estado.range(0));
}
BENCHMARK(EnviarSincrono)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
