#pragma once

// Named sets of providers that switch one detail of a request, and the namespace addresses the
// answer clean-up strips. A set is a bit per provider ordinal.

#include "nfse/conversao/ProvedoresNFSe.h"

#include <bitset>
#include <initializer_list>

namespace quelvar::nfse {

class ConjuntoProvedores {
public:
    ConjuntoProvedores(std::initializer_list<TnfseProvedor> lista)
    {
        for (TnfseProvedor p : lista)
            m_bits.set(static_cast<std::size_t>(p));
    }
    bool contem(TnfseProvedor p) const { return m_bits.test(static_cast<std::size_t>(p)); }

private:
    std::bitset<kQuantidadeProvedores> m_bits;
};

namespace provedores {
// The version attribute is always emptied.
const ConjuntoProvedores &SemAtributoVersao();
// The namespace attribute of the body is written.
const ConjuntoProvedores &ComNameSpaceDados();
// The batch identifier attribute is never written.
const ConjuntoProvedores &SemIdentificadorLote();
// No body for a batch sent synchronously.
const ConjuntoProvedores &SemEnvioSincrono();
// No body for NFS-e generation.
const ConjuntoProvedores &SemGerarNFSe();
// No batch-situation consultation.
const ConjuntoProvedores &SemConsultaSituacao();
// No cancellation, RPS or NFS-e consultation (nor batch result, Siam aside).
const ConjuntoProvedores &SemRequisicoesDeNota();
// The NFS-e consultation asks for a number range, and for a result page.
const ConjuntoProvedores &FaixaNaConsulta();
const ConjuntoProvedores &PaginaNaConsulta();
// Cancellations written without opening and closing texts.
const ConjuntoProvedores &CancelamentoSemAbertura();
} // namespace provedores

} // namespace quelvar::nfse
