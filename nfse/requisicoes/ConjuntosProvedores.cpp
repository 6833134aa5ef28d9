/*
 * Groups providers by the request detail they share, so that a writer asks a set whether it
 * contains the current provider instead of carrying its own list. Each set is a function-local
 * constant, built from its list on the first call and then handed out by reference to every later
 * caller. Nothing changes a set after that, so an answer depends on the provider alone.
 */
#include "nfse/requisicoes/ConjuntosProvedores.h"

namespace quelvar::nfse::provedores {

using P = TnfseProvedor;

const ConjuntoProvedores &SemAtributoVersao()
{
    // The order of a list carries no meaning, and a repeated provider only sets the same bit
    // again.
    static const ConjuntoProvedores c{P::proTiplan, P::proISSNet, P::proWebISS, P::proGINFES, P::proAbaco,
        P::proBetha, P::proGovBR, P::proRecife, P::proThema, P::proRJ, P::proFISSLex, P::proGoiania,
        P::proIssCuritiba, P::proNatal, P::proSpeedGov, P::proPronim, P::proSalvador, P::proDBSeller,
        P::proLexsom, P::proTinus, P::proSJP, P::proAgiliv2, P::proMetropolisWeb, P::progeNFe,
        P::proSiapSistemas};
    return c;
}

const ConjuntoProvedores &ComNameSpaceDados()
{
    static const ConjuntoProvedores c{P::proSimplISS, P::proEL, P::proSimplISSv2};
    return c;
}

const ConjuntoProvedores &SemIdentificadorLote()
{
    static const ConjuntoProvedores c{P::proGovBR, P::proPronim, P::proElotech, P::proSiapSistemas};
    return c;
}

const ConjuntoProvedores &SemEnvioSincrono()
{
    // proNenhum is listed here, so a request with no provider chosen counts as not offered; the
    // sets without it need that case handled by their callers.
    static const ConjuntoProvedores c{P::proNenhum, P::proTiplan, P::proISSNet, P::proWebISS, P::proGINFES,
        P::proProdemge, P::proAbaco, P::proBetha, P::proEquiplano, P::proISSIntel, P::proGovBR, P::proRecife,
        P::proSimplISS, P::proThema, P::proRJ, P::proPublica, P::proBetim, P::proFISSLex, P::proGoiania,
        P::proIssCuritiba, P::proBHISS, P::proNatal, P::proProdata, P::proAgili, P::proFreire, P::proSpeedGov,
        P::proPronim, P::proSalvador, P::proDBSeller, P::proLexsom, P::proABRASFv1, P::proABRASFv2,
        P::proNFSeBrasil, P::proTinus};
    return c;
}

const ConjuntoProvedores &SemGerarNFSe()
{
    static const ConjuntoProvedores c{P::proNenhum, P::proTiplan, P::proISSNet, P::proGINFES, P::proIssDSF,
        P::proProdemge, P::proAbaco, P::proBetha, P::proEquiplano, P::proISSIntel, P::proGovBR, P::proSimplISS,
        P::proThema, P::proRJ, P::proBetim, P::proFISSLex, P::proIssCuritiba, P::proNatal, P::proSpeedGov,
        P::proPronim, P::proActcon, P::proInfisc, P::proSalvador, P::proDBSeller, P::proLexsom, P::proABRASFv1,
        P::proABRASFv2, P::proNFSeBrasil, P::proTinus, P::proSiam, P::proInfiscv11, P::proDSFSJC, P::proSiat,
        // the providers whose own form is empty
        P::proEL};
    return c;
}

const ConjuntoProvedores &SemConsultaSituacao()
{
    // The request for the address of an NFS-e tests this set too, so adding a provider here
    // withdraws both operations from it.
    static const ConjuntoProvedores c{P::proNenhum, P::profintelISS, P::proSaatri, P::proGoiania,
        P::proISSDigital, P::proISSe, P::pro4R, P::proGovDigital, P::proFiorilli, P::proCoplan, P::proProdata,
        P::proAgili, P::proVirtual, P::proPVH, P::proFreire, P::proVitoria, P::ProTecnos, P::proSisPMJP,
        P::proSystemPro, P::proABRASFv1, P::proABRASFv2, P::proSiam, P::proFriburgo, P::proIssDSF, P::proSiat};
    return c;
}

const ConjuntoProvedores &SemRequisicoesDeNota()
{
    // Siam is a member, yet the batch result request lets it through before looking here.
    // Cancellation and substitution have no such exception.
    static const ConjuntoProvedores c{P::proNenhum, P::proABRASFv1, P::proABRASFv2, P::proSiam};
    return c;
}

const ConjuntoProvedores &FaixaNaConsulta()
{
    // The range and the page are independent choices: proPublica is only in this set, proFiorilli
    // only in the page set, and proRLZ in both.
    static const ConjuntoProvedores c{P::proWebISSv2, P::proPublica, P::proPVH, P::ProTecnos, P::proSisPMJP,
        P::proSystemPro, P::proRLZ};
    return c;
}

// (The ABRASF 2.03 schema of DSF and the 2.02 schema of Betha require the page too.)
const ConjuntoProvedores &PaginaNaConsulta()
{
    static const ConjuntoProvedores c{P::proWebISSv2, P::profintelISS, P::proDigifred, P::proFiorilli,
        P::proPVH, P::ProTecnos, P::proSisPMJP, P::proSystemPro, P::proPronimv2, P::proRLZ, P::proDSFv2, P::proBethav2};
    return c;
}

const ConjuntoProvedores &CancelamentoSemAbertura()
{
    // A member gets empty opening and closing texts, so its own routine in the cancellation table
    // must write every element the request needs, the outer one included. Without such a routine
    // it would fall back to the standard fields with nothing around them.
    static const ConjuntoProvedores c{P::proGINFES, P::proIssDSF, P::proEquiplano, P::proEL,
        P::proEgoverneISS, P::proInfisc, P::proCONAM, P::proGoverna, P::proSP, P::proInfiscv11, P::proCTA,
        P::proNotaBlu, P::proSMARAPD, P::proIPM, P::proGiap, P::proAssessorPublico, P::proSigIss,
        P::proWebFisco, P::proSiat, P::proGeisWeb};
    return c;
}

} // namespace quelvar::nfse::provedores
