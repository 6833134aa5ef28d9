/*
 * Declares value types stored by ordinal together with their conversions to and from text. Codes
 * and printed descriptions are separate outputs: the ParaTexto functions give the code and the
 * ParaDescricao functions give wording for people. TSituacaoDFe and TpcteModal are declared with
 * the reading direction only. The tables and arrays in the .cpp depend on these enumerators, so a
 * new value has to be added there too.
 */
#pragma once

#include <QString>

// Item totals, import declaration, payment, referenced process, event author,
// security-code administration and distribution-summary enumerations.
// Ordinals are stored: never reorder the values.

enum class TpcnIndicadorTotal : quint8 { itSomaTotalNFe, itNaoSomaTotalNFe };
// Ordinals start at 0 and the codes at 1, so casting tvMaritima to a number does not give its
// code.
enum class TpcnTipoViaTransp : quint8 {
    tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto, tvMeiosProprios,
    tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque
};
enum class TpcnTipoIntermedio : quint8 { tiContaPropria, tiContaOrdem, tiEncomenda };
// Shares the ti prefix with TpcnTipoIntermedio; the scoped enums keep the two sets apart, so
// always qualify the names.
enum class TtpIntegra : quint8 { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
// Ordinals run from 0 to 5 but the codes have gaps, for example taRFB is 4 and is written "6".
enum class TpcnTipoAutor : quint8 { taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros };
enum class TpcnIndOperacao : quint8 { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
// The ordinal also indexes the description array, so a change of order would print the wrong
// origin. Zero is ipSEFAZ, which is also the default in TProcessoReferenciado.
enum class TpcnIndicadorProcesso : quint8 { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros };
// Read from the codes "1" to "4", one more than the ordinals.
enum class TSituacaoDFe : quint8 { snAutorizado, snDenegado, snCancelado, snEncerrado };
enum class TpcteModal : quint8 { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
// Ordinals and codes part after fpCreditoLoja, which is 4 and "05"; the next value is 5 and "10".
// fpOutro is the one value whose description the note can replace.
enum class TpcnFormaPagamento : quint8 {
    fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao, fpValeRefeicao,
    fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario, fpDepositoBancario,
    fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade, fpSemPagamento, fpRegimeEspecial, fpOutro
};
// The ordinal indexes the printed descriptions, and bcOutros marks the end of the list in the
// .cpp's length check. Both must be revised with any change to this enum.
enum class TpcnBandeiraCartao : quint8 {
    bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura, bcCabal, bcAlelo,
    bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard, bcHiper, bcJcB, bcMais, bcMaxVan,
    bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR, bcTicket, bcOutros
};

QString IndicadorTotalParaTexto(TpcnIndicadorTotal valor);
TpcnIndicadorTotal TextoParaIndicadorTotal(bool &ok, const QString &texto);
QString TipoViaTranspParaTexto(TpcnTipoViaTransp valor);
TpcnTipoViaTransp TextoParaTipoViaTransp(bool &ok, const QString &texto);
QString TipoIntermedioParaTexto(TpcnTipoIntermedio valor);
TpcnTipoIntermedio TextoParaTipoIntermedio(bool &ok, const QString &texto);
QString TpIntegraParaTexto(TtpIntegra valor);
TtpIntegra TextoParaTpIntegra(bool &ok, const QString &texto);
QString TipoAutorParaTexto(TpcnTipoAutor valor);
TpcnTipoAutor TextoParaTipoAutor(bool &ok, const QString &texto);
QString IndOperacaoParaTexto(TpcnIndOperacao valor);
TpcnIndOperacao TextoParaIndOperacao(bool &ok, const QString &texto);
QString IndicadorProcessoParaTexto(TpcnIndicadorProcesso valor);
TpcnIndicadorProcesso TextoParaIndicadorProcesso(bool &ok, const QString &texto);
// There is no matching writer, so a value read here cannot be turned back into its code through
// this header.
TSituacaoDFe TextoParaSituacaoDFe(bool &ok, const QString &texto);
TpcteModal TextoParaModal(bool &ok, const QString &texto);
QString FormaPagamentoParaTexto(TpcnFormaPagamento valor);
TpcnFormaPagamento TextoParaFormaPagamento(bool &ok, const QString &texto);
QString BandeiraCartaoParaTexto(TpcnBandeiraCartao valor);
TpcnBandeiraCartao TextoParaBandeiraCartao(bool &ok, const QString &texto);

// Descriptions for printed documents only, never for the XML.
// For fpOutro a non-empty xPag is the payment's own description.
QString FormaPagamentoParaDescricao(TpcnFormaPagamento valor, const QString &xPag);
// Gives an empty string for a value outside the enum.
QString BandeiraCartaoParaDescricao(TpcnBandeiraCartao valor);
// Like the card description, depends on the ordinal and gives an empty string when it is out of
// range.
QString IndicadorProcessoParaDescricao(TpcnIndicadorProcesso valor);
