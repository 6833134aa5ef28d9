/*
 * Defines the enums specific to NF-e and NFC-e and offers the functions that turn them into XML
 * codes, service names, schema names and printed wording. Many of these values live in two forms:
 * the ordinal, which is stored, and the XML code, which the conversion functions supply. Parsing
 * functions take ok as their first argument and return a value in any case, so the caller must
 * test ok before relying on it. The Descricao functions go one way only and produce text for
 * print.
 */
#pragma once

#include "dfe/enums/ConversaoEventos.h"

#include <QString>

// Codes that belong to the NF-e and NFC-e only. Ordinals are stored: never reorder.
enum class TpcnModeloDF : quint8 { moNFe, moNFCe };
// A new version needs a row in the text table and a branch in both number conversions.
enum class TpcnVersaoDF : quint8 { ve200, ve300, ve310, ve400 };
enum class TpcnVersaoQrCode : quint8 { veqr000, veqr100, veqr200 };
enum class TpcnFinalidadeNFe : quint8 { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
enum class TpcnTipoOperacao : quint8 { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum class TpcnCondicaoVeiculo : quint8 { cvAcabado, cvInacabado, cvSemiAcabado };
enum class TpcnTipoArma : quint8 { taUsoPermitido, taUsoRestrito };
// The absent value comes last here but first in TindIntermed, so a zeroed variable means
// ieRelevante in this enum and iiSemOperacao in that one.
enum class TpcnIndEscala : quint8 { ieRelevante, ieNaoRelevante, ieNenhum };
// mfSemFrete has ordinal 5 but XML code 9, so go through the converters instead of casting.
enum class TpcnModalidadeFrete : quint8 {
    mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario, mfSemFrete
};
enum class TpcnInformacoesDePagamento : quint8 { eipNunca, eipAdicionais, eipQuadro };
enum class TAutorizacao : quint8 { taNaoPermite, taPermite };
enum class TindIntermed : quint8 { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
enum class TStatusFxNFe : quint8 {
    stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta, stNFeCancelamento,
    stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe, stNFeEvento, stConsNFeDest,
    stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService
};
// A new layout needs a row in the service table and a case in LayOutParaSchema, which otherwise
// answers schErro.
enum class TLayOut : quint8 {
    LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta,
    LayNfeStatusServico, LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN, LayNFeConsNFeDest,
    LayNFeDownloadNFe, LayNfeAutorizacao, LayNfeRetAutorizacao, LayAdministrarCSCNFCe, LayDistDFeInt, LayNFCeEPEC
};
// The list of schema names in the source follows this order by position, so a new value goes at
// the end of both. One added only here has no name, and SchemaNFeParaTexto returns empty text for
// it.
enum class TSchemaNFe : quint8 {
    schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto, schEnvEPEC,
    schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento, schconsNFeDest, schdownloadNFe,
    schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC, schCancSubst, schPedProrrog1, schPedProrrog2,
    schCanPedProrrog1, schCanPedProrrog2, schManifDestConfirmacao, schManifDestCiencia,
    schManifDestDesconhecimento, schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega,
    schAtorInteressadoNFe
};

QString ModeloDFParaTexto(TpcnModeloDF valor);
TpcnModeloDF TextoParaModeloDF(bool &ok, const QString &texto);
QString ModeloDFParaPrefixo(TpcnModeloDF valor);
QString VersaoDFParaTexto(TpcnVersaoDF valor);
TpcnVersaoDF NumeroParaVersaoDF(bool &ok, double versao);
double VersaoDFParaNumero(TpcnVersaoDF valor);
QString VersaoQrCodeParaTexto(TpcnVersaoQrCode valor);
double VersaoQrCodeParaNumero(TpcnVersaoQrCode valor);
QString FinalidadeNFeParaTexto(TpcnFinalidadeNFe valor);
TpcnFinalidadeNFe TextoParaFinalidadeNFe(bool &ok, const QString &texto);
QString TipoOperacaoParaTexto(TpcnTipoOperacao valor);
TpcnTipoOperacao TextoParaTipoOperacao(bool &ok, const QString &texto);
QString CondicaoVeiculoParaTexto(TpcnCondicaoVeiculo valor);
TpcnCondicaoVeiculo TextoParaCondicaoVeiculo(bool &ok, const QString &texto);
QString TipoArmaParaTexto(TpcnTipoArma valor);
TpcnTipoArma TextoParaTipoArma(bool &ok, const QString &texto);
QString IndEscalaParaTexto(TpcnIndEscala valor);
TpcnIndEscala TextoParaIndEscala(bool &ok, const QString &texto);
QString ModalidadeFreteParaTexto(TpcnModalidadeFrete valor);
TpcnModalidadeFrete TextoParaModalidadeFrete(bool &ok, const QString &texto);
QString AutorizacaoParaTexto(TAutorizacao valor);
TAutorizacao TextoParaAutorizacao(bool &ok, const QString &texto);
QString IndIntermedParaTexto(TindIntermed valor);
TindIntermed TextoParaIndIntermed(bool &ok, const QString &texto);

QString LayOutParaServico(TLayOut valor);
TLayOut ServicoParaLayOut(bool &ok, const QString &servico);
TSchemaNFe LayOutParaSchema(TLayOut valor);
QString SchemaNFeParaTexto(TSchemaNFe valor);
// Gives the event code with a leading e, whereas SchemaNFeParaTexto gives the enumerator's name
// without sch: for schCancSubst, "e110112" against "CancSubst".
QString SchemaEventoParaTexto(TSchemaNFe valor);
// Its address is passed to the event converter registration, so a changed signature must still fit
// there.
TpcnTpEvento TextoParaTipoEvento(bool &ok, const QString &codigo);

// Descriptions printed by the DANFE vehicle, weapon and freight blocks.
QString DescricaoRestricaoVeiculo(int codigo);
// Takes the code as text and parses it, unlike the species and type functions; unreadable text
// comes back joined to the undefined wording, not as an error.
QString DescricaoCorVeiculo(const QString &codigo);
QString DescricaoCondicaoVeiculo(TpcnCondicaoVeiculo condicao);
QString DescricaoVINVeiculo(const QString &vin);
QString DescricaoEspecieVeiculo(int codigo);
QString DescricaoTipoVeiculo(int codigo);
QString DescricaoCombustivelVeiculo(const QString &codigo);
QString DescricaoTipoOperacaoVeiculo(TpcnTipoOperacao operacao);
QString DescricaoTipoArma(TpcnTipoArma tipo);
QString DescricaoModalidadeFrete(TpcnModalidadeFrete modalidade, TpcnVersaoDF versao);
