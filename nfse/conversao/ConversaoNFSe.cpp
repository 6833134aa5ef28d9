/*
 * Translates the NFS-e enumerations to and from provider codes by searching small constant tables
 * of code and value rows. BuscarTexto looks up a value for writing and BuscarEnumerado a code for
 * reading. When no code matches, reading gives the table's first row, so the row order of a table
 * used for reading is part of its behaviour. Pairs over one table come from a macro; the functions
 * written out have another name, a single direction, a separate reading table or a table chosen by
 * provider.
 */
#include "nfse/conversao/ConversaoNFSe.h"

#include "dfe/enums/BuscaEnumerado.h"

#include <iterator>

namespace quelvar::nfse {
namespace {

// An unknown status reads as srNormal, with ok false.
const LinhaEnum<TnfseStatusRPS> kStatusRPS[] = {{"1", TnfseStatusRPS::srNormal}, {"2", TnfseStatusRPS::srCancelado}};

using N = TnfseNaturezaOperacao;
// The code is the number in the value's name, not the ordinal: 16 is skipped, so no17 has ordinal
// 16 and code "17", and no50 has ordinal 18 and code "50". Reading "16" finds no row and gives no0
// with ok false.
const LinhaEnum<N> kNatureza[] = {
    {"0", N::no0}, {"1", N::no1}, {"2", N::no2}, {"3", N::no3}, {"4", N::no4}, {"5", N::no5}, {"6", N::no6},
    {"7", N::no7}, {"8", N::no8}, {"9", N::no9}, {"10", N::no10}, {"11", N::no11}, {"12", N::no12}, {"13",
    N::no13}, {"14", N::no14}, {"15", N::no15}, {"17", N::no17}, {"18", N::no18}, {"50", N::no50}, {"51",
    N::no51}, {"52", N::no52}, {"53", N::no53}, {"54", N::no54}, {"55", N::no55}, {"56", N::no56}, {"57",
    N::no57}, {"58", N::no58}, {"59", N::no59}, {"60", N::no60}, {"61", N::no61}, {"62", N::no62}, {"63",
    N::no63}, {"64", N::no64}, {"65", N::no65}, {"66", N::no66}, {"67", N::no67}, {"68", N::no68}, {"69",
    N::no69}, {"70", N::no70}, {"71", N::no71}, {"72", N::no72}, {"78", N::no78}, {"79", N::no79}, {"101",
    N::no101}, {"102", N::no102}, {"103", N::no103}, {"104", N::no104}, {"105", N::no105}, {"106", N::no106},
    {"107", N::no107}, {"108", N::no108}, {"109", N::no109}, {"110", N::no110}, {"111", N::no111}, {"112",
    N::no112}, {"113", N::no113}, {"114", N::no114}, {"115", N::no115}, {"116", N::no116}, {"117", N::no117},
    {"118", N::no118}, {"121", N::no121}, {"201", N::no201}, {"301", N::no301}, {"501", N::no501}, {"511",
    N::no511}, {"512", N::no512}, {"515", N::no515}, {"521", N::no521}, {"522", N::no522}, {"539", N::no539},
    {"541", N::no541}, {"549", N::no549}, {"551", N::no551}, {"601", N::no601}, {"611", N::no611}, {"612",
    N::no612}, {"613", N::no613}, {"615", N::no615}, {"621", N::no621}, {"622", N::no622}, {"701", N::no701},
    {"711", N::no711}, {"712", N::no712}, {"901", N::no901}, {"902", N::no902}, {"911", N::no911}, {"912",
    N::no912}, {"921", N::no921}, {"931", N::no931}, {"951", N::no951}, {"952", N::no952}, {"971", N::no971},
    {"981", N::no981}, {"991", N::no991}};
// Stops the build when a value is added to the enumeration and its count but not to this table.
// Only the number of rows is compared, so one row repeated in place of another would still pass.
static_assert(std::size(kNatureza) == kQuantidadeNaturezas);

using EX = TnfseExigibilidadeISS;
// Codes start at 1 and ordinals at 0: exiImunidade has ordinal 4 and code "5".
const LinhaEnum<EX> kExigibilidade[] = {
    {"1", EX::exiExigivel}, {"2", EX::exiNaoIncidencia}, {"3", EX::exiIsencao}, {"4", EX::exiExportacao},
    {"5", EX::exiImunidade}, {"6", EX::exiSuspensaDecisaoJudicial}, {"7", EX::exiSuspensaProcessoAdministrativo},
    {"8", EX::exiISSFixo}};

using R = TnfseRegimeEspecialTributacao;
// Here code and ordinal agree, from "0" to "14", and an unknown code reads as retNenhum.
const LinhaEnum<R> kRegime[] = {
    {"0", R::retNenhum}, {"1", R::retMicroempresaMunicipal}, {"2", R::retEstimativa},
    {"3", R::retSociedadeProfissionais}, {"4", R::retCooperativa}, {"5", R::retMicroempresarioIndividual},
    {"6", R::retMicroempresarioEmpresaPP}, {"7", R::retLucroReal}, {"8", R::retLucroPresumido},
    {"9", R::retSimplesNacional}, {"10", R::retImune}, {"11", R::retEmpresaIndividualRELI},
    {"12", R::retEmpresaPP}, {"13", R::retMicroEmpresario}, {"14", R::retOutros}};

// With snSim in the first row an unknown number reads as yes, the opposite of the letter table
// below, so a caller has to look at ok before relying on the answer.
const LinhaEnum<TnfseSimNao> kSimNao[] = {{"1", TnfseSimNao::snSim}, {"2", TnfseSimNao::snNao}};
// "N" first, so an unknown letter reads as no.
const LinhaEnum<TnfseSimNao> kSimNaoLetra[] = {{"N", TnfseSimNao::snNao}, {"S", TnfseSimNao::snSim}};

using TR = TnfseTipoRPS;
// trNone is reached only by an explicit "0"; an unknown code takes the first row, trRPS.
const LinhaEnum<TR> kTipoRPS[] = {{"1", TR::trRPS}, {"2", TR::trNFConjugada}, {"3", TR::trCupom}, {"0", TR::trNone}};

using CP = TnfseCondicaoPagamento;
// An unknown text reads as cpAVista, with ok false.
const LinhaEnum<CP> kCondicao[] = {
    {"A_VISTA", CP::cpAVista}, {"NA_APRESENTACAO", CP::cpNaApresentacao}, {"A_PRAZO", CP::cpAPrazo},
    {"CARTAO_DEBITO", CP::cpCartaoDebito}, {"CARTAO_CREDITO", CP::cpCartaoCredito}};
// Debit has code "4" and credit "5", although the enumeration declares credit first (ordinal 3)
// and debit second (ordinal 4). Deriving the code as ordinal plus one would swap the two cards.
const LinhaEnum<CP> kCondicaoCodigo[] = {
    {"1", CP::cpAVista}, {"2", CP::cpNaApresentacao}, {"3", CP::cpAPrazo}, {"4", CP::cpCartaoDebito},
    {"5", CP::cpCartaoCredito}};

using ST = TnfseSituacaoTributaria;
// The table for providers without one of their own. An unknown code reads as stRetencao here, not
// as stNormal.
const LinhaEnum<ST> kIssRetido[] = {{"1", ST::stRetencao}, {"2", ST::stNormal}, {"3", ST::stSubstituicao}};
// Substitution shares normal's code at Adm, so reading has its own table (normal first: the fallback).
const LinhaEnum<ST> kIssRetidoAdmEscrita[] = {{"1", ST::stRetencao}, {"0", ST::stNormal}, {"0", ST::stSubstituicao}};
const LinhaEnum<ST> kIssRetidoAdmLeitura[] = {{"0", ST::stNormal}, {"1", ST::stRetencao}};
// One table serves both directions because the three codes differ. "2" is substitution here but
// normal in kIssRetido, so the tables cannot stand in for each other.
const LinhaEnum<ST> kIssRetidoCenti[] = {{"0", ST::stNormal}, {"1", ST::stRetencao}, {"2", ST::stSubstituicao}};

using RR = TnfseResponsavelRetencao;
const LinhaEnum<RR> kResponsavel[] = {{"1", RR::ptTomador}, {"2", RR::rtPrestador}};
// Only reading knows the empty text: written, it would replace the provider's "2".
const LinhaEnum<RR> kResponsavelLeitura[] = {{"1", RR::ptTomador}, {"2", RR::rtPrestador}, {"", RR::rtPrestador}};

const LinhaEnum<TnfseTEmissao> kTEmissao[] = {
    {"N", TnfseTEmissao::teNormalNFSe}, {"C", TnfseTEmissao::teContigenciaNFSe}};
const LinhaEnum<TnfseTEmpreitadaGlobal> kEmpreitada[] = {
    {"1", TnfseTEmpreitadaGlobal::EgConstrucaoCivil}, {"2", TnfseTEmpreitadaGlobal::EgOutros}};
const LinhaEnum<TnfseFrete> kFrete[] = {{"0", TnfseFrete::tfPrestador}, {"1", TnfseFrete::tfTomador}};

using TT = TnfseTTributacaoRPS;
// The letters belong to this table alone: "F" is taxed outside the municipality here and immune in
// kTributacao, and "N" is immune outside the municipality here and not taxable there.
const LinhaEnum<TT> kTributacaoRPS[] = {
    {"T", TT::ttTribnoMun}, {"F", TT::ttTribforaMun}, {"A", TT::ttTribnoMunIsento}, {"B", TT::ttTribforaMunIsento},
    {"M", TT::ttTribnoMunImune}, {"N", TT::ttTribforaMunImune}, {"X", TT::ttTribnoMunSuspensa},
    {"V", TT::ttTribforaMunSuspensa}, {"P", TT::ttExpServicos}};

const LinhaEnum<TnfseCanhoto> kCanhoto[] = {
    {"0", TnfseCanhoto::tcNenhum}, {"1", TnfseCanhoto::tcCabecalho}, {"2", TnfseCanhoto::tcRodape}};

using RG = TnfseRegRec;
// The codes have gaps and must be looked up, not computed: regNaoIncidencia has ordinal 5 and code
// "07", regMEI ordinal 9 and code "12". The leading zero is part of the code.
const LinhaEnum<RG> kRegRec[] = {
    {"", RG::regNenhum}, {"00", RG::regMovimento}, {"02", RG::regCancelado}, {"03", RG::regIsento},
    {"04", RG::regImune}, {"07", RG::regNaoIncidencia}, {"08", RG::regEstimativa}, {"09", RG::regSocLiberal},
    {"11", RG::regSimplesNacional}, {"12", RG::regMEI}};

using FR = TnfseFrmRec;
// There is no "02" row, and "00" is a real code, frmNormal, distinct from the empty text of
// frmNenhum.
const LinhaEnum<FR> kFrmRec[] = {
    {"", FR::frmNenhum}, {"00", FR::frmNormal}, {"01", FR::frmRetidoNaFonte}, {"03", FR::frmSimplesNacional},
    {"04", FR::frmFixoAnual}, {"05", FR::frmSemRecolhimento}, {"06", FR::frmDevidoOutroMunicipio},
    {"07", FR::frmFixoMensal}};

using OP = TOperacao;
// The letters jump from "D" to "J", so they cannot be derived from the ordinal. An unknown letter
// reads as toSemDeducao.
const LinhaEnum<OP> kOperacao[] = {
    {"A", OP::toSemDeducao}, {"B", OP::toComDeducaoMateriais}, {"C", OP::toImuneIsenta},
    {"D", OP::toDevolucaoSimplesRemessa}, {"J", OP::toIntermediacao}};

using TB = TTributacao;
// An unknown letter reads as ttIsentaISS, an exemption, so ok decides whether the result may be
// used.
const LinhaEnum<TB> kTributacao[] = {
    {"C", TB::ttIsentaISS}, {"E", TB::ttNaoIncidencianoMunic}, {"F", TB::ttImune}, {"K", TB::ttExigibilidadeSusp},
    {"N", TB::ttNaoTributavel}, {"T", TB::ttTributavel}, {"G", TB::ttTributavelFixo}, {"H", TB::ttTributavelSN},
    {"M", TB::ttMEI}};

const LinhaEnum<TUnidade> kUnidade[] = {{"1", TUnidade::tuHora}, {"2", TUnidade::tuQtde}};

using SL = TnfseSituacaoLote;
// Used for reading only; an unknown code gives slNaoRecebido with ok false.
const LinhaEnum<SL> kSituacaoLote[] = {
    {"1", SL::slNaoRecebido}, {"2", SL::slNaoProcessado}, {"3", SL::slProcessadoComErro},
    {"4", SL::slProcessadoComSucesso}};

} // namespace

// Each line defines both directions over one table, here NfseStatusRPSParaTexto and
// TextoParaNfseStatusRPS. The names must match the header's declarations.
DFE_PAR_CONVERSOR(NfseStatusRPS, TnfseStatusRPS, kStatusRPS)
DFE_PAR_CONVERSOR(NfseNaturezaOperacao, TnfseNaturezaOperacao, kNatureza)
DFE_PAR_CONVERSOR(NfseExigibilidadeISS, TnfseExigibilidadeISS, kExigibilidade)
DFE_PAR_CONVERSOR(NfseRegimeEspecialTributacao, TnfseRegimeEspecialTributacao, kRegime)
DFE_PAR_CONVERSOR(NfseSimNao, TnfseSimNao, kSimNao)
DFE_PAR_CONVERSOR(NfseTipoRPS, TnfseTipoRPS, kTipoRPS)
DFE_PAR_CONVERSOR(NfseCondicaoPagamento, TnfseCondicaoPagamento, kCondicao)
DFE_PAR_CONVERSOR(NfseTTributacaoRPS, TnfseTTributacaoRPS, kTributacaoRPS)
DFE_PAR_CONVERSOR(NfseOperacao, TOperacao, kOperacao)
DFE_PAR_CONVERSOR(NfseTributacao, TTributacao, kTributacao)
DFE_PAR_CONVERSOR(NfseUnidade, TUnidade, kUnidade)

QString NfseResponsavelRetencaoParaTexto(TnfseResponsavelRetencao valor) { return BuscarTexto(valor, kResponsavel); }
// Empty and unknown texts part ways here: "" has a row and gives rtPrestador, while "9" has none
// and gives the first row, ptTomador, with ok false.
TnfseResponsavelRetencao TextoParaNfseResponsavelRetencao(bool &ok, const QString &s)
{
    return BuscarEnumerado(ok, s, kResponsavelLeitura);
}
QString NfseSimNaoParaLetra(TnfseSimNao valor) { return BuscarTexto(valor, kSimNaoLetra); }
TnfseSimNao LetraParaNfseSimNao(bool &ok, const QString &s) { return BuscarEnumerado(ok, s, kSimNaoLetra); }
QString NfseCondicaoPagamentoParaCodigo(TnfseCondicaoPagamento valor) { return BuscarTexto(valor, kCondicaoCodigo); }
QString NfseTEmissaoParaTexto(TnfseTEmissao valor) { return BuscarTexto(valor, kTEmissao); }
QString NfseTEmpreitadaGlobalParaTexto(TnfseTEmpreitadaGlobal valor) { return BuscarTexto(valor, kEmpreitada); }
QString NfseFreteParaTexto(TnfseFrete valor) { return BuscarTexto(valor, kFrete); }
QString NfseCanhotoParaTexto(TnfseCanhoto valor) { return BuscarTexto(valor, kCanhoto); }
QString NfseRegRecParaTexto(TnfseRegRec valor) { return BuscarTexto(valor, kRegRec); }
QString NfseFrmRecParaTexto(TnfseFrmRec valor) { return BuscarTexto(valor, kFrmRec); }
TnfseSituacaoLote TextoParaNfseSituacaoLote(bool &ok, const QString &s) { return BuscarEnumerado(ok, s, kSituacaoLote); }

// The same value can leave with different codes: stNormal is written "2" in general, but "0" for
// proAdm and proCenti.
QString NfseSituacaoTributariaParaTexto(TnfseSituacaoTributaria valor, TnfseProvedor provedor)
{
    switch (provedor) {
    case TnfseProvedor::proAdm: return BuscarTexto(valor, kIssRetidoAdmEscrita);
    case TnfseProvedor::proCenti: return BuscarTexto(valor, kIssRetidoCenti);
    default: return BuscarTexto(valor, kIssRetido);
    }
}

// Needs the provider that wrote the text: "0" is stNormal for proAdm and proCenti, but unknown to
// the general table, which answers stRetencao with ok false. For proAdm a substitution does not
// survive the round trip: it is written "0" and read back as stNormal.
TnfseSituacaoTributaria TextoParaNfseSituacaoTributaria(bool &ok, const QString &s, TnfseProvedor provedor)
{
    switch (provedor) {
    case TnfseProvedor::proAdm: return BuscarEnumerado(ok, s, kIssRetidoAdmLeitura);
    case TnfseProvedor::proCenti: return BuscarEnumerado(ok, s, kIssRetidoCenti);
    default: return BuscarEnumerado(ok, s, kIssRetido);
    }
}

} // namespace quelvar::nfse
