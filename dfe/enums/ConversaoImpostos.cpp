/*
 * Converts the tax enumerations to and from their layout codes. Where one table serves both
 * directions, a macro line creates the function pair. ICMS situations need separate tables for
 * writing and reading, because several values are written with the same code, and further tables
 * give the layout group identifiers. In the searched tables the first row also decides what an
 * unknown text becomes, so moving it changes behaviour, while the order of the other rows matters
 * only when a text or value repeats.
 */
#include "dfe/enums/ConversaoImpostos.h"

#include "dfe/enums/BuscaEnumerado.h"

namespace {

using CRT = TpcnCRT;
// The empty text reads as the normal regime; that value is written as "3".
const LinhaEnum<CRT> kCRT[] = {
    {"", CRT::crtRegimeNormal}, {"1", CRT::crtSimplesNacional}, {"2", CRT::crtSimplesExcessoReceita},
    {"3", CRT::crtRegimeNormal}};

using OM = TpcnOrigemMercadoria;
// An empty or unknown text gives oeNacional with ok false, the same value that a genuine "0" gives
// with ok true.
const LinhaEnum<OM> kOrigem[] = {
    {"0", OM::oeNacional}, {"1", OM::oeEstrangeiraImportacaoDireta}, {"2", OM::oeEstrangeiraAdquiridaBrasil},
    {"3", OM::oeNacionalConteudoImportacaoSuperior40}, {"4", OM::oeNacionalProcessosBasicos},
    {"5", OM::oeNacionalConteudoImportacaoInferiorIgual40}, {"6", OM::oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", OM::oeEstrangeiraAdquiridaBrasilSemSimilar}, {"8", OM::oeNacionalConteudoImportacaoSuperior70}};

using CST = TpcnCSTIcms;
// Used only for writing, where texts repeat: cst90, cstICMSOutraUF and cstPart90 all become "90".
// Searching this table by text would return cstPart90, the last of them, for a plain "90".
const LinhaEnum<CST> kCSTEscrita[] = {
    {"", CST::cstVazio}, {"00", CST::cst00}, {"10", CST::cst10}, {"20", CST::cst20}, {"30", CST::cst30},
    {"40", CST::cst40}, {"41", CST::cst41}, {"45", CST::cst45}, {"50", CST::cst50}, {"51", CST::cst51},
    {"60", CST::cst60}, {"70", CST::cst70}, {"80", CST::cst80}, {"81", CST::cst81}, {"90", CST::cst90},
    {"90", CST::cstICMSOutraUF}, {"SN", CST::cstICMSSN}, {"10", CST::cstPart10}, {"90", CST::cstPart90},
    {"41", CST::cstRep41}, {"60", CST::cstRep60}};
// Used only for reading, with a distinct text per value: "90" is cst90, "91" is cstICMSOutraUF and
// "90part" is cstPart90. A round trip therefore loses the variant: cstPart10 is written as "10",
// which reads back as cst10.
const LinhaEnum<CST> kCSTLeitura[] = {
    {"", CST::cstVazio}, {"00", CST::cst00}, {"10", CST::cst10}, {"20", CST::cst20}, {"30", CST::cst30},
    {"40", CST::cst40}, {"41", CST::cst41}, {"45", CST::cst45}, {"50", CST::cst50}, {"51", CST::cst51},
    {"60", CST::cst60}, {"70", CST::cst70}, {"80", CST::cst80}, {"81", CST::cst81}, {"90", CST::cst90},
    {"91", CST::cstICMSOutraUF}, {"SN", CST::cstICMSSN}, {"10part", CST::cstPart10}, {"90part", CST::cstPart90},
    {"41rep", CST::cstRep41}, {"60rep", CST::cstRep60}};
// One-way table from value to layout identifier. Values may share one, as cst40, cst41 and cst50
// share "06". cstVazio, cst45, cstICMSOutraUF and cstICMSSN have no row and give an empty text.
const LinhaEnum<CST> kCSTIdLayout[] = {
    {"02", CST::cst00}, {"03", CST::cst10}, {"04", CST::cst20}, {"05", CST::cst30}, {"06", CST::cst40},
    {"06", CST::cst41}, {"06", CST::cst50}, {"07", CST::cst51}, {"08", CST::cst60}, {"09", CST::cst70},
    {"10", CST::cst80}, {"11", CST::cst81}, {"12", CST::cst90}, {"10a", CST::cstPart10}, {"10a", CST::cstPart90},
    {"10b", CST::cstRep41}, {"10b", CST::cstRep60}};

using CS = TpcnCSOSNIcms;
// Differs from the reading table only in the first row: csosnVazio is written as "0".
const LinhaEnum<CS> kCSOSNEscrita[] = {
    {"0", CS::csosnVazio}, {"101", CS::csosn101}, {"102", CS::csosn102}, {"103", CS::csosn103},
    {"201", CS::csosn201}, {"202", CS::csosn202}, {"203", CS::csosn203}, {"300", CS::csosn300},
    {"400", CS::csosn400}, {"500", CS::csosn500}, {"900", CS::csosn900}};
// Here the empty text is the valid form of csosnVazio. The text "0" has no row, so it also gives
// csosnVazio, but with ok false.
const LinhaEnum<CS> kCSOSNLeitura[] = {
    {"", CS::csosnVazio}, {"101", CS::csosn101}, {"102", CS::csosn102}, {"103", CS::csosn103},
    {"201", CS::csosn201}, {"202", CS::csosn202}, {"203", CS::csosn203}, {"300", CS::csosn300},
    {"400", CS::csosn400}, {"500", CS::csosn500}, {"900", CS::csosn900}};

// Pairs the group name and the layout identifier of one CSOSN value, so that both come from the
// same index.
struct GrupoCSOSN {
    const char *grupo;
    const char *idLayout;
};
// Indexed by ordinal of TpcnCSOSNIcms.
const GrupoCSOSN kCSOSNGrupos[] = {
    {"", ""}, {"101", "10c"}, {"102", "10d"}, {"102", "10d"}, {"201", "10e"}, {"202", "10f"},
    {"202", "10f"}, {"102", "10d"}, {"102", "10d"}, {"500", "10g"}, {"900", "10h"}};
// Fails to compile if the number of entries no longer fits csosn900 as the last ordinal, 10. It
// cannot detect entries in the wrong order.
static_assert(std::size(kCSOSNGrupos) == static_cast<std::size_t>(CS::csosn900) + 1);

using DB = TpcnDeterminacaoBaseIcms;
// dbiNenhum stands last on purpose of the lookup rules: the empty text reaches it with ok true,
// while an unknown text such as "8" falls back to dbiMargemValorAgregado with ok false.
const LinhaEnum<DB> kDetBase[] = {
    {"0", DB::dbiMargemValorAgregado}, {"1", DB::dbiPauta}, {"2", DB::dbiPrecoTabelado},
    {"3", DB::dbiValorOperacao}, {"", DB::dbiNenhum}};

using DS = TpcnDeterminacaoBaseIcmsST;
// Has no row for the empty text, unlike the table above: an empty field gives dbisPrecoTabelado
// with ok false.
const LinhaEnum<DS> kDetBaseST[] = {
    {"0", DS::dbisPrecoTabelado}, {"1", DS::dbisListaNegativa}, {"2", DS::dbisListaPositiva},
    {"3", DS::dbisListaNeutra}, {"4", DS::dbisMargemValorAgregado}, {"5", DS::dbisPauta},
    {"6", DS::dbisValordaOperacao}};

using MD = TpcnMotivoDesoneracaoICMS;
// The codes are not continuous: after "12" come "16" and "90". A text in the gap, such as "13",
// gives mdiTaxi with ok false, so the value means nothing until ok is tested.
const LinhaEnum<MD> kMotivoDesoneracao[] = {
    {"1", MD::mdiTaxi}, {"2", MD::mdiDeficienteFisico}, {"3", MD::mdiProdutorAgropecuario},
    {"4", MD::mdiFrotistaLocadora}, {"5", MD::mdiDiplomaticoConsular}, {"6", MD::mdiAmazoniaLivreComercio},
    {"7", MD::mdiSuframa}, {"8", MD::mdiVendaOrgaosPublicos}, {"9", MD::mdiOutros},
    {"10", MD::mdiDeficienteCondutor}, {"11", MD::mdiDeficienteNaoCondutor}, {"12", MD::mdiOrgaoFomento},
    {"16", MD::mdiOlimpiadaRio2016}, {"90", MD::mdiSolicitadoFisco}};

using IPI = TpcnCstIpi;
// The rows are not in numeric order, which does no harm because the whole table is searched; only
// "00" in first place matters, as the fallback.
const LinhaEnum<IPI> kCstIpi[] = {
    {"00", IPI::ipi00}, {"49", IPI::ipi49}, {"50", IPI::ipi50}, {"99", IPI::ipi99}, {"01", IPI::ipi01},
    {"02", IPI::ipi02}, {"03", IPI::ipi03}, {"04", IPI::ipi04}, {"05", IPI::ipi05}, {"51", IPI::ipi51},
    {"52", IPI::ipi52}, {"53", IPI::ipi53}, {"54", IPI::ipi54}, {"55", IPI::ipi55}};

// PIS and COFINS share the 33 codes, in declaration order.
#define DFE_CODIGOS_PIS_COFINS(P, T)                                                                           \
    {"01", T::P##01}, {"02", T::P##02}, {"03", T::P##03}, {"04", T::P##04}, {"05", T::P##05},                   \
        {"06", T::P##06}, {"07", T::P##07}, {"08", T::P##08}, {"09", T::P##09}, {"49", T::P##49},               \
        {"50", T::P##50}, {"51", T::P##51}, {"52", T::P##52}, {"53", T::P##53}, {"54", T::P##54},               \
        {"55", T::P##55}, {"56", T::P##56}, {"60", T::P##60}, {"61", T::P##61}, {"62", T::P##62},               \
        {"63", T::P##63}, {"64", T::P##64}, {"65", T::P##65}, {"66", T::P##66}, {"67", T::P##67},               \
        {"70", T::P##70}, {"71", T::P##71}, {"72", T::P##72}, {"73", T::P##73}, {"74", T::P##74},               \
        {"75", T::P##75}, {"98", T::P##98}, { "99", T::P##99 }
// The macro joins the prefix and the code, so pis with 01 gives the row {"01", TpcnCstPis::pis01}.
// A code added to the macro must exist in both enumerations, or one of the two tables stops
// compiling.
const LinhaEnum<TpcnCstPis> kCstPis[] = {DFE_CODIGOS_PIS_COFINS(pis, TpcnCstPis)};
const LinhaEnum<TpcnCstCofins> kCstCofins[] = {DFE_CODIGOS_PIS_COFINS(cof, TpcnCstCofins)};
#undef DFE_CODIGOS_PIS_COFINS

// Keeps an absent field apart from an explicit "0": the empty text is ispNenhum and "0" is
// ispPISSTNaoCompoe. An unknown "2" also gives ispNenhum, but with ok false.
const LinhaEnum<TIndSomaPISST> kIndSomaPISST[] = {
    {"", TIndSomaPISST::ispNenhum}, {"0", TIndSomaPISST::ispPISSTNaoCompoe}, {"1", TIndSomaPISST::ispPISSTCompoe}};
const LinhaEnum<TIndSomaCOFINSST> kIndSomaCOFINSST[] = {
    {"", TIndSomaCOFINSST::iscNenhum}, {"0", TIndSomaCOFINSST::iscCOFINSSTNaoCompoe},
    {"1", TIndSomaCOFINSST::iscCOFINSSTCompoe}};

using ST = TpcnISSQNcSitTrib;
// Letters match in either case when read, so "n" is taken as "N"; writing produces the capital.
const LinhaEnum<ST> kSitTrib[] = {
    {"", ST::ISSQNcSitTribVazio}, {"N", ST::ISSQNcSitTribNORMAL}, {"R", ST::ISSQNcSitTribRETIDA},
    {"S", ST::ISSQNcSitTribSUBSTITUTA}, {"I", ST::ISSQNcSitTribISENTA}};

using RT = TpcnRegTribISSQN;
// "0" comes first, so an unknown text reads as RTISSNenhum.
const LinhaEnum<RT> kRegTrib[] = {
    {"0", RT::RTISSNenhum}, {"1", RT::RTISSMicroempresaMunicipal}, {"2", RT::RTISSEstimativa},
    {"3", RT::RTISSSociedadeProfissionais}, {"4", RT::RTISSCooperativa}, {"5", RT::RTISSMEI},
    {"6", RT::RTISSMEEPP}};

using ISS = TpcnindISS;
// No row covers the empty text, so a missing field gives iiExigivel with ok false.
const LinhaEnum<ISS> kIndISS[] = {
    {"1", ISS::iiExigivel}, {"2", ISS::iiNaoIncidencia}, {"3", ISS::iiIsencao}, {"4", ISS::iiExportacao},
    {"5", ISS::iiImunidade}, {"6", ISS::iiExigSuspDecisaoJudicial}, {"7", ISS::iiExigSuspProcessoAdm}};

// The negative answer is "2", not "0". A "0" matches nothing and falls back to iiSim with ok
// false, the opposite of what a reader might expect, so ok must be tested.
const LinhaEnum<TpcnindIncentivo> kIndIncentivo[] = {{"1", TpcnindIncentivo::iiSim}, {"2", TpcnindIncentivo::iiNao}};

} // namespace

// The first macro argument only builds the function names: this line defines CRTParaTexto and
// TextoParaCRT.
DFE_PAR_CONVERSOR(CRT, TpcnCRT, kCRT)
DFE_PAR_CONVERSOR(OrigemMercadoria, TpcnOrigemMercadoria, kOrigem)
DFE_PAR_CONVERSOR(DeterminacaoBaseIcms, TpcnDeterminacaoBaseIcms, kDetBase)
DFE_PAR_CONVERSOR(DeterminacaoBaseIcmsST, TpcnDeterminacaoBaseIcmsST, kDetBaseST)
DFE_PAR_CONVERSOR(MotivoDesoneracaoICMS, TpcnMotivoDesoneracaoICMS, kMotivoDesoneracao)
DFE_PAR_CONVERSOR(CstIpi, TpcnCstIpi, kCstIpi)
DFE_PAR_CONVERSOR(CstPis, TpcnCstPis, kCstPis)
DFE_PAR_CONVERSOR(CstCofins, TpcnCstCofins, kCstCofins)
DFE_PAR_CONVERSOR(IndSomaPISST, TIndSomaPISST, kIndSomaPISST)
DFE_PAR_CONVERSOR(IndSomaCOFINSST, TIndSomaCOFINSST, kIndSomaCOFINSST)
DFE_PAR_CONVERSOR(ISSQNcSitTrib, TpcnISSQNcSitTrib, kSitTrib)
DFE_PAR_CONVERSOR(RegTribISSQN, TpcnRegTribISSQN, kRegTrib)
DFE_PAR_CONVERSOR(IndISS, TpcnindISS, kIndISS)
DFE_PAR_CONVERSOR(IndIncentivo, TpcnindIncentivo, kIndIncentivo)

QString CSTIcmsParaTexto(TpcnCSTIcms valor) { return BuscarTexto(valor, kCSTEscrita); }
TpcnCSTIcms TextoParaCSTIcms(bool &ok, const QString &texto) { return BuscarEnumerado(ok, texto, kCSTLeitura); }
// Example: cstRep60 is written as "60" by CSTIcmsParaTexto, but its identifier here is "10b",
// while cst60 gives "08".
QString CSTIcmsParaIdLayout(TpcnCSTIcms valor) { return BuscarTexto(valor, kCSTIdLayout); }

QString CSOSNIcmsParaTexto(TpcnCSOSNIcms valor) { return BuscarTexto(valor, kCSOSNEscrita); }
TpcnCSOSNIcms TextoParaCSOSNIcms(bool &ok, const QString &texto) { return BuscarEnumerado(ok, texto, kCSOSNLeitura); }

QString CSOSNIcmsParaGrupoICMSSN(TpcnCSOSNIcms valor)
{
    // The enumeration value is the index itself, so no search is made.
    const auto i = static_cast<std::size_t>(valor);
    // A value cast from a number above 10 lies outside the table and gives an empty text instead
    // of reading past its end.
    return i < std::size(kCSOSNGrupos) ? QString::fromLatin1(kCSOSNGrupos[i].grupo) : QString();
}

QString CSOSNIcmsParaIdLayout(TpcnCSOSNIcms valor)
{
    const auto i = static_cast<std::size_t>(valor);
    // Same index and same bound as the group lookup, so the two results belong together: index 9
    // gives group "500" there and "10g" here.
    return i < std::size(kCSOSNGrupos) ? QString::fromLatin1(kCSOSNGrupos[i].idLayout) : QString();
}
