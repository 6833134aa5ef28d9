/*
 * Converts payment, transport, event-author and process enumerations to text and back by means of
 * constant tables. Each LinhaEnum table pairs a text with a value, and the converters search it in
 * one direction or the other, so the ordinal never has to equal the code. Payment descriptions
 * come from a second table of the same kind. Card and process descriptions use plain arrays
 * indexed by ordinal instead, which ties them to the order of the enumerators and is why
 * static_assert guards their lengths.
 */
#include "dfe/enums/ConversaoPagamento.h"

#include "dfe/enums/BuscaEnumerado.h"

namespace {

// "0" comes first, so an unknown text reads as not adding to the total.
const LinhaEnum<TpcnIndicadorTotal> kIndicadorTotal[] = {
    {"0", TpcnIndicadorTotal::itNaoSomaTotalNFe}, {"1", TpcnIndicadorTotal::itSomaTotalNFe}};

using TV = TpcnTipoViaTransp;
// Texts carry no leading zero, unlike those of kModal: "1" is listed, "01" is not. Each code is
// the ordinal plus one, so tvPorReboque, ordinal 12, is "13".
const LinhaEnum<TV> kViaTransp[] = {
    {"1", TV::tvMaritima}, {"2", TV::tvFluvial}, {"3", TV::tvLacustre}, {"4", TV::tvAerea}, {"5", TV::tvPostal},
    {"6", TV::tvFerroviaria}, {"7", TV::tvRodoviaria}, {"8", TV::tvConduto}, {"9", TV::tvMeiosProprios},
    {"10", TV::tvEntradaSaidaFicta}, {"11", TV::tvCourier}, {"12", TV::tvEmMaos}, {"13", TV::tvPorReboque}};

using TI = TpcnTipoIntermedio;
const LinhaEnum<TI> kIntermedio[] = {{"1", TI::tiContaPropria}, {"2", TI::tiContaOrdem}, {"3", TI::tiEncomenda}};

// The digits equal the ordinals here, 1 for tiPagIntegrado. In kIntermedio they do not:
// tiContaOrdem has ordinal 1 and text "2".
const LinhaEnum<TtpIntegra> kTpIntegra[] = {
    {"", TtpIntegra::tiNaoInformado}, {"1", TtpIntegra::tiPagIntegrado}, {"2", TtpIntegra::tiPagNaoIntegrado}};

using TA = TpcnTipoAutor;
// The codes skip 4, 7 and 8, so no arithmetic on the ordinal yields them: taFisco is ordinal 3
// with text "5", and taOutros is ordinal 5 with text "9".
const LinhaEnum<TA> kTipoAutor[] = {
    {"1", TA::taEmpresaEmitente}, {"2", TA::taEmpresaDestinataria}, {"3", TA::taEmpresa}, {"5", TA::taFisco},
    {"6", TA::taRFB}, {"9", TA::taOutros}};

const LinhaEnum<TpcnIndOperacao> kIndOperacao[] = {
    {"1", TpcnIndOperacao::ioConsultaCSC}, {"2", TpcnIndOperacao::ioNovoCSC}, {"3", TpcnIndOperacao::ioRevogaCSC}};

using IP = TpcnIndicadorProcesso;
// ipOutros has code "9" but ordinal 4. The code is looked up here, while the description below is
// found by ordinal.
const LinhaEnum<IP> kIndProcesso[] = {
    {"0", IP::ipSEFAZ}, {"1", IP::ipJusticaFederal}, {"2", IP::ipJusticaEstadual}, {"3", IP::ipSecexRFB},
    {"9", IP::ipOutros}};
// Indexed by ordinal of TpcnIndicadorProcesso, so the order must follow the enum: ipSecexRFB,
// ordinal 3, gives "SECEX / RFB".
const char *const kIndProcessoDescricao[] = {"SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "OUTROS"};

using SD = TSituacaoDFe;
// Used for reading only; TextoParaSituacaoDFe is its one user.
const LinhaEnum<SD> kSituacao[] = {
    {"1", SD::snAutorizado}, {"2", SD::snDenegado}, {"3", SD::snCancelado}, {"4", SD::snEncerrado}};

using MO = TpcteModal;
// Codes are two digits with a leading zero, so "1" has no row of its own.
const LinhaEnum<MO> kModal[] = {
    {"01", MO::mdRodoviario}, {"02", MO::mdAereo}, {"03", MO::mdAquaviario}, {"04", MO::mdFerroviario},
    {"05", MO::mdDutoviario}, {"06", MO::mdMultimodal}};

using FP = TpcnFormaPagamento;
// Codes jump from "05" to "10" and from "19" to "90", while the ordinals run on: fpValeAlimentacao
// is 5 and fpSemPagamento is 15. Insert new codes as rows; nothing may compute them from the
// value.
const LinhaEnum<FP> kFormaPagamento[] = {
    {"01", FP::fpDinheiro}, {"02", FP::fpCheque}, {"03", FP::fpCartaoCredito}, {"04", FP::fpCartaoDebito},
    {"05", FP::fpCreditoLoja}, {"10", FP::fpValeAlimentacao}, {"11", FP::fpValeRefeicao},
    {"12", FP::fpValePresente}, {"13", FP::fpValeCombustivel}, {"14", FP::fpDuplicataMercantil},
    {"15", FP::fpBoletoBancario}, {"16", FP::fpDepositoBancario}, {"17", FP::fpPagamentoInstantaneo},
    {"18", FP::fpTransfBancario}, {"19", FP::fpProgramaFidelidade}, {"90", FP::fpSemPagamento},
    {"98", FP::fpRegimeEspecial}, {"99", FP::fpOutro}};
// Searched by value, so the row order is free. A new payment form needs a row here as well as in
// kFormaPagamento, because the length checks below cover only the two arrays indexed by ordinal.
const LinhaEnum<FP> kFormaPagamentoDescricao[] = {
    {"Dinheiro", FP::fpDinheiro}, {"Cheque", FP::fpCheque}, {"Cartão de Crédito", FP::fpCartaoCredito},
    {"Cartão de Débito", FP::fpCartaoDebito}, {"Crédito Loja", FP::fpCreditoLoja},
    {"Vale Alimentação", FP::fpValeAlimentacao}, {"Vale Refeição", FP::fpValeRefeicao},
    {"Vale Presente", FP::fpValePresente}, {"Vale Combustível", FP::fpValeCombustivel},
    {"Duplicata Mercantil", FP::fpDuplicataMercantil}, {"Boleto Bancário", FP::fpBoletoBancario},
    {"Deposito Bancário", FP::fpDepositoBancario}, {"Pagamento Instantâneo (PIX)", FP::fpPagamentoInstantaneo},
    {"Transferência Bancária", FP::fpTransfBancario}, {"Programa Fidelidade", FP::fpProgramaFidelidade},
    {"Sem Pagamento", FP::fpSemPagamento}, {"Regime Especial NFF", FP::fpRegimeEspecial}, {"Outro", FP::fpOutro}};

using BC = TpcnBandeiraCartao;
// Up to "27" the code is the ordinal plus one, but bcOutros breaks the pattern with ordinal 27 and
// text "99".
const LinhaEnum<BC> kBandeira[] = {
    {"01", BC::bcVisa}, {"02", BC::bcMasterCard}, {"03", BC::bcAmericanExpress}, {"04", BC::bcSorocred},
    {"05", BC::bcDinersClub}, {"06", BC::bcElo}, {"07", BC::bcHipercard}, {"08", BC::bcAura},
    {"09", BC::bcCabal}, {"10", BC::bcAlelo}, {"11", BC::bcBanesCard}, {"12", BC::bcCalCard},
    {"13", BC::bcCredz}, {"14", BC::bcDiscover}, {"15", BC::bcGoodCard}, {"16", BC::bcGreenCard},
    {"17", BC::bcHiper}, {"18", BC::bcJcB}, {"19", BC::bcMais}, {"20", BC::bcMaxVan}, {"21", BC::bcPolicard},
    {"22", BC::bcRedeCompras}, {"23", BC::bcSodexo}, {"24", BC::bcValeCard}, {"25", BC::bcVerocheque},
    {"26", BC::bcVR}, {"27", BC::bcTicket}, {"99", BC::bcOutros}};
// Indexed by ordinal of TpcnBandeiraCartao.
const char *const kBandeiraDescricao[] = {
    "Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club", "Elo", "Hipercard", "Aura", "Cabal",
    "Alelo", "BanesCard", "CalCard", "Credz", "Discover", "GoodCard", "GreenCard", "Hiper", "JcB", "Mais",
    "MaxVan", "Policard", "RedeCompras", "Sodexo", "ValeCard", "Verocheque", "VR", "Ticket", "Outros"};
// Takes bcOutros as the last enumerator: 27 + 1 = 28 descriptions. It stops the build when a
// description is missing or extra, but it cannot notice two that are swapped, nor an enumerator
// placed after bcOutros.
static_assert(std::size(kBandeiraDescricao) == static_cast<std::size_t>(BC::bcOutros) + 1);
// The same check with ipOutros as the last value: 4 + 1 = 5 descriptions.
static_assert(std::size(kIndProcessoDescricao) == static_cast<std::size_t>(IP::ipOutros) + 1);

} // namespace

// Each line supplies the ParaTexto and TextoPara functions that the header declares for its first
// argument, such as IndicadorTotalParaTexto and TextoParaIndicadorTotal. They stay outside the
// unnamed namespace, since other units link to them, and the name and type must match the header.
DFE_PAR_CONVERSOR(IndicadorTotal, TpcnIndicadorTotal, kIndicadorTotal)
DFE_PAR_CONVERSOR(TipoViaTransp, TpcnTipoViaTransp, kViaTransp)
DFE_PAR_CONVERSOR(TipoIntermedio, TpcnTipoIntermedio, kIntermedio)
DFE_PAR_CONVERSOR(TpIntegra, TtpIntegra, kTpIntegra)
DFE_PAR_CONVERSOR(TipoAutor, TpcnTipoAutor, kTipoAutor)
DFE_PAR_CONVERSOR(IndOperacao, TpcnIndOperacao, kIndOperacao)
DFE_PAR_CONVERSOR(IndicadorProcesso, TpcnIndicadorProcesso, kIndProcesso)
DFE_PAR_CONVERSOR(FormaPagamento, TpcnFormaPagamento, kFormaPagamento)
DFE_PAR_CONVERSOR(BandeiraCartao, TpcnBandeiraCartao, kBandeira)

TSituacaoDFe TextoParaSituacaoDFe(bool &ok, const QString &texto) { return BuscarEnumerado(ok, texto, kSituacao); }
TpcteModal TextoParaModal(bool &ok, const QString &texto) { return BuscarEnumerado(ok, texto, kModal); }

// Returns the caller's own text for an fpOutro payment that has one, and the table's description
// otherwise. With xPag "Permuta", fpOutro gives "Permuta" and fpDinheiro still gives "Dinheiro";
// with xPag empty, fpOutro gives "Outro".
QString FormaPagamentoParaDescricao(TpcnFormaPagamento valor, const QString &xPag)
{
    if (valor == TpcnFormaPagamento::fpOutro && !xPag.isEmpty())
        return xPag;
    return BuscarTexto(valor, kFormaPagamentoDescricao);
}

// Reads the array by ordinal and not by code: bcOutros, code "99", is found at index 27.
QString BandeiraCartaoParaDescricao(TpcnBandeiraCartao valor)
{
    const auto i = static_cast<std::size_t>(valor);
    // Ordinals are stored, so a cast may produce a value outside the enum. Such a value, for
    // example 28, gives an empty string instead of a read past the end of the array.
    return i < std::size(kBandeiraDescricao) ? QString::fromUtf8(kBandeiraDescricao[i]) : QString();
}

// Supplies the origin printed by ManterProcreferenciado. It indexes by ordinal and returns an
// empty string from ordinal 5 up.
QString IndicadorProcessoParaDescricao(TpcnIndicadorProcesso valor)
{
    const auto i = static_cast<std::size_t>(valor);
    // The descriptions contain accented letters, so they are decoded as UTF-8; a Latin-1
    // conversion would garble "JUSTIÇA".
    return i < std::size(kIndProcessoDescricao) ? QString::fromUtf8(kIndProcessoDescricao[i]) : QString();
}
