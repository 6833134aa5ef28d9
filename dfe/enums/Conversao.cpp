/*
 * Maps the shared document enumerations to their layout codes and back. Each enumeration has one
 * constant table here, and the macro lines below turn it into a pair of public functions. The
 * first row of a table doubles as the result for an unknown text, so row order matters there.
 * State codes use a separate number-to-letters table with its own scan.
 */
#include "dfe/enums/Conversao.h"

namespace {

using E1 = TpcnTipoEmissao;
// Codes start at 1 and ordinals at 0, so teOffLine has ordinal 8 but code "9"; a cast cannot
// replace the lookup.
const LinhaEnum<E1> kTipoEmissao[] = {
    {"1", E1::teNormal}, {"2", E1::teContingencia}, {"3", E1::teSCAN}, {"4", E1::teDPEC}, {"5", E1::teFSDA},
    {"6", E1::teSVCAN}, {"7", E1::teSVCRS}, {"8", E1::teSVCSP}, {"9", E1::teOffLine}};

// An unknown text gives taProducao, the first row, with ok false, so callers must test ok before
// using the value.
const LinhaEnum<TpcnTipoAmbiente> kTipoAmbiente[] = {
    {"1", TpcnTipoAmbiente::taProducao}, {"2", TpcnTipoAmbiente::taHomologacao}};

using E3 = TpcnProcessoEmissao;
const LinhaEnum<E3> kProcessoEmissao[] = {
    {"0", E3::peAplicativoContribuinte}, {"1", E3::peAvulsaFisco}, {"2", E3::peAvulsaContribuinte},
    {"3", E3::peContribuinteAplicativoFisco}};

using E4 = TpcnTipoImpressao;
const LinhaEnum<E4> kTipoImpressao[] = {
    {"0", E4::tiSemGeracao}, {"1", E4::tiRetrato}, {"2", E4::tiPaisagem}, {"3", E4::tiSimplificado},
    {"4", E4::tiNFCe}, {"5", E4::tiMsgEletronica}};

using E5 = TpcnIndicadorPagamento;
// The empty text is a real row: it reads as ipNenhum with ok true, whereas "7" reads as ipVista
// with ok false.
const LinhaEnum<E5> kIndicadorPagamento[] = {
    {"0", E5::ipVista}, {"1", E5::ipPrazo}, {"2", E5::ipOutras}, {"", E5::ipNenhum}};

const LinhaEnum<TpcnTipoNFe> kTipoNFe[] = {{"0", TpcnTipoNFe::tnEntrada}, {"1", TpcnTipoNFe::tnSaida}};

using E7 = TpcnDestinoOperacao;
const LinhaEnum<E7> kDestinoOperacao[] = {{"1", E7::doInterna}, {"2", E7::doInterestadual}, {"3", E7::doExterior}};

const LinhaEnum<TpcnConsumidorFinal> kConsumidorFinal[] = {
    {"0", TpcnConsumidorFinal::cfNao}, {"1", TpcnConsumidorFinal::cfConsumidorFinal}};

using E9 = TpcnPresencaComprador;
// The codes jump from "5" to "9", so "6" is unknown and reads as pcNao with ok false.
const LinhaEnum<E9> kPresencaComprador[] = {
    {"0", E9::pcNao}, {"1", E9::pcPresencial}, {"2", E9::pcInternet}, {"3", E9::pcTeleatendimento},
    {"4", E9::pcEntregaDomicilio}, {"5", E9::pcPresencialForaEstabelecimento}, {"9", E9::pcOutros}};

using E10 = TpcnECFModRef;
const LinhaEnum<E10> kECFModRef[] = {
    {"", E10::ECFModRefVazio}, {"2B", E10::ECFModRef2B}, {"2C", E10::ECFModRef2C}, {"2D", E10::ECFModRef2D}};

using E11 = TpcnindIEDest;
const LinhaEnum<E11> kIndIEDest[] = {{"1", E11::inContribuinte}, {"2", E11::inIsento}, {"9", E11::inNaoContribuinte}};

struct CodigoSigla {
    int codigo;
    const char *sigla;
};
// Not sorted by code, so the search has to be linear.
const CodigoSigla kCodigosUF[] = {
    {12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"}, {32, "ES"}, {52, "GO"},
    {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"}, {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"},
    {33, "RJ"}, {24, "RN"}, {43, "RS"}, {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"}};

} // namespace

// These lines stand outside the unnamed namespace so that the functions can be linked from other
// sources, while the tables stay private to this one.
DFE_PAR_CONVERSOR(TipoEmissao, TpcnTipoEmissao, kTipoEmissao)
DFE_PAR_CONVERSOR(TipoAmbiente, TpcnTipoAmbiente, kTipoAmbiente)
DFE_PAR_CONVERSOR(ProcessoEmissao, TpcnProcessoEmissao, kProcessoEmissao)
DFE_PAR_CONVERSOR(TipoImpressao, TpcnTipoImpressao, kTipoImpressao)
DFE_PAR_CONVERSOR(IndicadorPagamento, TpcnIndicadorPagamento, kIndicadorPagamento)
DFE_PAR_CONVERSOR(TipoNFe, TpcnTipoNFe, kTipoNFe)
DFE_PAR_CONVERSOR(DestinoOperacao, TpcnDestinoOperacao, kDestinoOperacao)
DFE_PAR_CONVERSOR(ConsumidorFinal, TpcnConsumidorFinal, kConsumidorFinal)
DFE_PAR_CONVERSOR(PresencaComprador, TpcnPresencaComprador, kPresencaComprador)
DFE_PAR_CONVERSOR(ECFModRef, TpcnECFModRef, kECFModRef)
DFE_PAR_CONVERSOR(IndIEDest, TpcnindIEDest, kIndIEDest)

QString CodigoIBGEParaSiglaUF(int codigo)
{
    // Codes are unique here, so the first hit is final: 35 gives "SP", and 99 falls through to the
    // empty string.
    for (const CodigoSigla &uf : kCodigosUF) {
        if (uf.codigo == codigo)
            return QString::fromLatin1(uf.sigla);
    }
    return QString();
}
