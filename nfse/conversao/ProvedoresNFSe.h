#pragma once

// The municipal NFS-e providers, the name a municipality file gives each one, and the XML layout family
// and version each one speaks. One table indexed by the provider's ordinal; the order is the contract.

#include "nfse/conversao/OperacoesNFSe.h"

#include <QString>

#include <cstdint>

namespace quelvar::nfse {

enum class TnfseProvedor : std::uint8_t {
    proNenhum, proTiplan, proISSNet, proWebISS, proWebISSv2, proGINFES, proIssDSF, proProdemge, proAbaco,
    proBetha, proEquiplano, proISSIntel, proProdam, proGovBR, proRecife, proSimplISS, proThema, proRJ,
    proPublica, profintelISS, proDigifred, proBetim, proSaatri, proFISSLex, proGoiania, proIssCuritiba,
    proBHISS, proNatal, proISSDigital, proISSe, pro4R, proGovDigital, proFiorilli, proCoplan, proProdata,
    proAgili, proVirtual, proPVH, proFreire, proLink3, proSpeedGov, proVitoria, proMitra, ProTecnos, proPronim,
    proActcon, proEL, proEgoverneISS, proSisPMJP, proSystemPro, proInfisc, proSalvador, proDBSeller, proLexsom,
    proABRASFv1, proABRASFv2, proNFSeBrasil, proTinus, proSJP, proCONAM, proEReceita, proGoverna,
    proNEAInformatica, proNotaInteligente, proSP, proPronimv2, proABase, proVersaTecnologia, proCIGA, proSiam,
    proAgiliv2, proBethav2, proActconv2, proInfiscv11, proFriburgo, proCTA, proNotaBlu, proSMARAPD,
    proSmarAPDABRASF, proActconv201, proActconv202, proActconv204, proSigep, proSafeWeb, proSH3, proSIAPNet,
    proIPM, proBelford, proISSJoinville, proAsten, proELv2, proTiplanv2, proGiss, proDeISS, proTcheInfov2,
    proDataSmart, proMetropolisWeb, proDesenvolve, proCenti, proRLZ, proSigCorp, proGiap, proAssessorPublico,
    proSigIss, proElotech, proSilTecnologia, proiiBrasilv2, proWebFisco, proDSFSJC, proSimplISSv2, proLencois,
    progeNFe, proMegaSoft, proModernizacaoPublica, proSiat, proSmarAPDv1, proFuturize, proGeisWeb, proAEG,
    proSiapSistemas, proDSFv2, proAdm, proSmarAPDv23, proAbacov2
};
inline constexpr int kQuantidadeProvedores = 124;
static_assert(static_cast<int>(TnfseProvedor::proAbacov2) + 1 == kQuantidadeProvedores);

enum class TLayOutXML : std::uint8_t {
    loNone, loABRASFv1, loABRASFv2, loEGoverneISS, loEL, loEquiplano, loInfisc, loISSDSF, loGoverna, loSP,
    loCONAM, loAgili, loSMARAPD, loIPM, loGiap, loAssessorPublico, loSigIss, loElotech, loWebFisco, loLencois,
    loSiat, loGeisWeb
};
inline constexpr int kQuantidadeLayouts = 22;
static_assert(static_cast<int>(TLayOutXML::loGeisWeb) + 1 == kQuantidadeLayouts);

// The provider whose name equals the text, case ignored, nothing trimmed; proNenhum and ok false otherwise.
TnfseProvedor TextoParaNfseProvedor(bool &ok, const QString &nome);
// The name a municipality file holds for the provider.
QString NfseProvedorParaTexto(TnfseProvedor provedor);
// A value outside the enumeration gives loNone and ve100.
TLayOutXML NfseProvedorParaLayOutXML(TnfseProvedor provedor);
TVersaoNFSe NfseProvedorParaVersaoNFSe(TnfseProvedor provedor);

} // namespace quelvar::nfse
