/*
 * Answers what is known about a municipal provider: its name, its XML layout family and its layout
 * version. The facts sit in one constant table whose row number is the provider's ordinal, so
 * going from provider to facts is a bounds check and an index. The way back, from name to
 * provider, hands the name column and the matching ordinals to a shared text search. Nothing
 * changes after the name and ordinal arrays are built on first use.
 */
#include "nfse/conversao/ProvedoresNFSe.h"

#include "dfe/enums/BuscaEnumerado.h"

#include <array>

namespace quelvar::nfse {
namespace {

// The version is kept apart from the layout because the layout alone doesn't settle it: proAgili
// and proAgiliv2 both have loAgili, with ve100 and ve200, and proInfisc and proInfiscv11 share
// loInfisc with ve100 and ve110. The name is matched against outside text and need not follow the
// enumerator, as "Infisc-v11" for proInfiscv11 shows, so renaming one stops existing files from
// matching.
struct LinhaProvedor {
    const char *nome;
    TLayOutXML layout;
    TVersaoNFSe versao;
};

using L = TLayOutXML;
using V = TVersaoNFSe;
// One row per provider, in declaration order; no row gives loElotech (Elotech speaks ABRASF 2).
constexpr LinhaProvedor kProvedores[] = {
    {"Nenhum", L::loNone, V::ve100}, // proNenhum
    {"Tiplan", L::loABRASFv1, V::ve100}, // proTiplan
    {"ISSNet", L::loABRASFv1, V::ve100}, // proISSNet
    {"WebISS", L::loABRASFv1, V::ve100}, // proWebISS
    {"WebISSv2", L::loABRASFv2, V::ve200}, // proWebISSv2
    {"Ginfes", L::loABRASFv1, V::ve100}, // proGINFES
    {"IssDSF", L::loISSDSF, V::ve100}, // proIssDSF
    {"Prodemge", L::loABRASFv1, V::ve100}, // proProdemge
    {"Abaco", L::loABRASFv1, V::ve100}, // proAbaco
    {"Betha", L::loABRASFv1, V::ve100}, // proBetha
    {"Equiplano", L::loEquiplano, V::ve100}, // proEquiplano
    {"ISSIntel", L::loABRASFv1, V::ve100}, // proISSIntel
    {"Prodam", L::loNone, V::ve100}, // proProdam
    {"GovBR", L::loABRASFv1, V::ve100}, // proGovBR
    {"Recife", L::loABRASFv1, V::ve100}, // proRecife
    {"SimplISS", L::loABRASFv1, V::ve100}, // proSimplISS
    {"Thema", L::loABRASFv1, V::ve100}, // proThema
    {"RJ", L::loABRASFv1, V::ve100}, // proRJ
    {"Publica", L::loABRASFv1, V::ve100}, // proPublica
    {"fintelISS", L::loABRASFv2, V::ve200}, // profintelISS
    {"Digifred", L::loABRASFv2, V::ve200}, // proDigifred
    {"Betim", L::loNone, V::ve100}, // proBetim
    {"Saatri", L::loABRASFv2, V::ve200}, // proSaatri
    {"FISSLex", L::loABRASFv1, V::ve100}, // proFISSLex
    {"Goiania", L::loABRASFv2, V::ve200}, // proGoiania
    {"ISSCuritiba", L::loABRASFv1, V::ve100}, // proIssCuritiba
    {"BHISS", L::loABRASFv1, V::ve100}, // proBHISS
    {"Natal", L::loABRASFv1, V::ve100}, // proNatal
    {"ISSDigital", L::loABRASFv2, V::ve200}, // proISSDigital
    {"ISSe", L::loABRASFv2, V::ve200}, // proISSe
    {"4R", L::loABRASFv2, V::ve200}, // pro4R
    {"GovDigital", L::loABRASFv2, V::ve200}, // proGovDigital
    {"Fiorilli", L::loABRASFv2, V::ve200}, // proFiorilli
    {"Coplan", L::loABRASFv2, V::ve200}, // proCoplan
    {"Prodata", L::loABRASFv2, V::ve200}, // proProdata
    {"Agili", L::loAgili, V::ve100}, // proAgili
    {"Virtual", L::loABRASFv2, V::ve200}, // proVirtual
    {"PVH", L::loABRASFv2, V::ve200}, // proPVH
    {"Freire", L::loNone, V::ve100}, // proFreire
    {"Link3", L::loABRASFv2, V::ve200}, // proLink3
    {"SpeedGov", L::loABRASFv1, V::ve100}, // proSpeedGov
    {"Vitoria", L::loABRASFv2, V::ve200}, // proVitoria
    {"Mitra", L::loABRASFv2, V::ve200}, // proMitra
    {"Tecnos", L::loABRASFv2, V::ve200}, // ProTecnos
    {"Pronim", L::loABRASFv1, V::ve100}, // proPronim
    {"Actcon", L::loABRASFv1, V::ve100}, // proActcon
    {"EL", L::loEL, V::ve100}, // proEL
    {"EgoverneISS", L::loEGoverneISS, V::ve100}, // proEgoverneISS
    {"SisPMJP", L::loABRASFv2, V::ve200}, // proSisPMJP
    {"SystemPro", L::loABRASFv2, V::ve200}, // proSystemPro
    {"Infisc", L::loInfisc, V::ve100}, // proInfisc
    {"Salvador", L::loABRASFv1, V::ve100}, // proSalvador
    {"DBSeller", L::loABRASFv1, V::ve100}, // proDBSeller
    {"Lexsom", L::loABRASFv1, V::ve100}, // proLexsom
    {"ABRASFv1", L::loABRASFv1, V::ve100}, // proABRASFv1
    {"ABRASFv2", L::loABRASFv2, V::ve200}, // proABRASFv2
    {"NFSeBrasil", L::loABRASFv1, V::ve200}, // proNFSeBrasil
    {"Tinus", L::loABRASFv1, V::ve100}, // proTinus
    {"SJP", L::loABRASFv1, V::ve100}, // proSJP
    {"CONAM", L::loCONAM, V::ve100}, // proCONAM
    {"EReceita", L::loABRASFv2, V::ve200}, // proEReceita
    {"Governa", L::loGoverna, V::ve100}, // proGoverna
    {"NEAInformatica", L::loABRASFv2, V::ve200}, // proNEAInformatica
    {"NotaInteligente", L::loABRASFv2, V::ve200}, // proNotaInteligente
    {"SP", L::loSP, V::ve100}, // proSP
    {"Pronimv2", L::loABRASFv2, V::ve200}, // proPronimv2
    {"ABase", L::loABRASFv2, V::ve200}, // proABase
    {"VersaTecnologia", L::loABRASFv2, V::ve200}, // proVersaTecnologia
    {"CIGA", L::loABRASFv1, V::ve100}, // proCIGA
    {"Siam", L::loABRASFv2, V::ve200}, // proSiam
    {"Agiliv2", L::loAgili, V::ve200}, // proAgiliv2
    {"Bethav2", L::loABRASFv2, V::ve200}, // proBethav2
    {"Actconv2", L::loABRASFv2, V::ve200}, // proActconv2
    {"Infisc-v11", L::loInfisc, V::ve110}, // proInfiscv11
    {"Friburgo", L::loABRASFv2, V::ve200}, // proFriburgo
    {"CTA", L::loISSDSF, V::ve100}, // proCTA
    {"NotaBlu", L::loSP, V::ve100}, // proNotaBlu
    {"Smarapd", L::loSMARAPD, V::ve100}, // proSMARAPD
    {"SmarAPDABRASF", L::loABRASFv2, V::ve200}, // proSmarAPDABRASF
    {"Actconv201", L::loABRASFv2, V::ve200}, // proActconv201
    {"Actconv202", L::loABRASFv2, V::ve200}, // proActconv202
    {"Actconv204", L::loABRASFv2, V::ve200}, // proActconv204
    {"Sigep", L::loABRASFv2, V::ve200}, // proSigep
    {"SafeWeb", L::loABRASFv2, V::ve200}, // proSafeWeb
    {"SH3", L::loABRASFv2, V::ve200}, // proSH3
    {"SIAPNet", L::loABRASFv2, V::ve200}, // proSIAPNet
    {"IPM", L::loIPM, V::ve100}, // proIPM
    {"Belford", L::loABRASFv2, V::ve200}, // proBelford
    {"ISSJoinville", L::loABRASFv2, V::ve200}, // proISSJoinville
    {"Asten", L::loABRASFv2, V::ve200}, // proAsten
    {"ELv2", L::loABRASFv2, V::ve200}, // proELv2
    {"Tiplanv2", L::loABRASFv2, V::ve200}, // proTiplanv2
    {"Giss", L::loABRASFv2, V::ve200}, // proGiss
    {"DeISS", L::loABRASFv2, V::ve200}, // proDeISS
    {"TcheInfov2", L::loABRASFv2, V::ve200}, // proTcheInfov2
    {"DataSmart", L::loABRASFv2, V::ve200}, // proDataSmart
    {"MetropolisWeb", L::loABRASFv1, V::ve100}, // proMetropolisWeb
    {"Desenvolve", L::loABRASFv2, V::ve200}, // proDesenvolve
    {"Centi", L::loABRASFv2, V::ve200}, // proCenti
    {"RLZ", L::loABRASFv2, V::ve200}, // proRLZ
    {"SigCorp", L::loABRASFv2, V::ve200}, // proSigCorp
    {"Giap", L::loGiap, V::ve200}, // proGiap
    {"AssessorPublico", L::loAssessorPublico, V::ve100}, // proAssessorPublico
    {"SigIss", L::loSigIss, V::ve100}, // proSigIss
    {"Elotech", L::loABRASFv2, V::ve200}, // proElotech
    {"SilTecnologia", L::loABRASFv1, V::ve100}, // proSilTecnologia
    {"iiBrasilv2", L::loABRASFv2, V::ve100}, // proiiBrasilv2
    {"WEBFISCO", L::loWebFisco, V::ve100}, // proWebFisco
    {"DSFSJC", L::loABRASFv1, V::ve100}, // proDSFSJC
    {"SimplISSv2", L::loABRASFv2, V::ve200}, // proSimplISSv2
    {"Lencois", L::loLencois, V::ve110}, // proLencois
    {"geNFe", L::loABRASFv1, V::ve100}, // progeNFe
    {"MegaSoft", L::loABRASFv2, V::ve200}, // proMegaSoft
    {"ModernizacaoPublica", L::loABRASFv2, V::ve200}, // proModernizacaoPublica
    {"Siat", L::loSiat, V::ve100}, // proSiat
    {"SmarAPDv1", L::loABRASFv1, V::ve100}, // proSmarAPDv1
    {"Futurize", L::loABRASFv2, V::ve200}, // proFuturize
    {"GeisWeb", L::loGeisWeb, V::ve100}, // proGeisWeb
    {"AEG", L::loABRASFv2, V::ve200}, // proAEG
    {"SiapSistemas", L::loABRASFv2, V::ve200}, // proSiapSistemas
    {"DSFv2", L::loABRASFv2, V::ve200}, // proDSFv2
    {"Adm", L::loABRASFv2, V::ve200}, // proAdm
    {"SmarAPDv23", L::loABRASFv2, V::ve200}, // proSmarAPDv23
    {"Abacov2", L::loABRASFv2, V::ve200}, // proAbacov2
};
// Catches a provider added to the enum and its count without a row here, or the reverse. It
// compares sizes only: two rows in swapped places still compile and give each provider the other's
// name, layout and version, so the order has to be checked by eye against the enum.
static_assert(std::size(kProvedores) == kQuantidadeProvedores);

// Gives the provider's row, or nullptr for a value past the last one. The enum is stored in eight
// bits, so a cast can produce ordinals up to 255, while the last row is 123, proAbacov2. The
// pointer leads into the constant table: it stays valid for the whole run and must not be freed.
const LinhaProvedor *linha(TnfseProvedor provedor)
{
    const auto i = static_cast<std::size_t>(provedor);
    return i < std::size(kProvedores) ? &kProvedores[i] : nullptr;
}

} // namespace

// The table itself contains "Nenhum", so that text finds proNenhum with ok true, while an unknown
// name gives the same provider with ok false. A caller that has to tell the two apart must look at
// ok and not at the result.
TnfseProvedor TextoParaNfseProvedor(bool &ok, const QString &nome)
{
    // The search takes names and values as two parallel arrays, so the name column is copied out
    // of the table. Being static, the array is built once, on the first call, and the language
    // makes that initialization safe between threads. Just the pointers are copied; the texts are
    // literals that live as long as the program.
    static const auto nomes = [] {
        std::array<const char *, kQuantidadeProvedores> r{};
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = kProvedores[i].nome;
        return r;
    }();
    // Each value is its own index, because row i of kProvedores belongs to the provider with
    // ordinal i. "WebISSv2", for example, is at index 4 in the names, finds 4 here and becomes
    // proWebISSv2. Both arrays have to keep the same length and order.
    static const auto valores = [] {
        std::array<int, kQuantidadeProvedores> r{};
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = static_cast<int>(i);
        return r;
    }();
    // The search works with plain integers, so its result is turned back into the enum here; the
    // values it can find are the ordinals listed above.
    return static_cast<TnfseProvedor>(BuscarEnumeradoPorTexto(ok, nome, nomes, valores));
}

QString NfseProvedorParaTexto(TnfseProvedor provedor)
{
    const LinhaProvedor *l = linha(provedor);
    // Latin-1 is enough because the names in the table are plain ASCII; an accented name, in a
    // UTF-8 source, would need fromUtf8. A value without a row gives the empty text.
    return l ? QString::fromLatin1(l->nome) : QString();
}

TLayOutXML NfseProvedorParaLayOutXML(TnfseProvedor provedor)
{
    const LinhaProvedor *l = linha(provedor);
    // loNone isn't proof of a bad value, since real rows such as proProdam, proBetim and proFreire
    // hold it too.
    return l ? l->layout : TLayOutXML::loNone;
}

TVersaoNFSe NfseProvedorParaVersaoNFSe(TnfseProvedor provedor)
{
    const LinhaProvedor *l = linha(provedor);
    // The fallback is also the version of many real rows, so it can't be used to detect a value
    // outside the enumeration.
    return l ? l->versao : TVersaoNFSe::ve100;
}

} // namespace quelvar::nfse
