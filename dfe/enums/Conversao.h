/*
 * Declares the enumerations shared by the document kinds and, for those that identify a document,
 * a converter pair to and from the layout text. Two numberings exist side by side: the ordinal,
 * which is stored, and the layout code, which the tables in the source file hold. The two often
 * differ, so code that reads or writes a document should go through the converters and not cast.
 */
#pragma once

#include "dfe/enums/BuscaEnumerado.h"

#include <QString>

// Enumerations shared by every fiscal document kind. Ordinals are stored by
// the document model and the settings: never reorder the values.

// The field kind TpcnTipoCampo lives with the XML writer (dfe/xml/TipoCampo.h).
enum class TDetFormato : quint8 { tdetInteger, tdetMascara };
// This and the other option types down to TpcnTamanhoPapel have no text converter in this header;
// only their ordinals identify the values.
enum class TpcnFormatoGravacao : quint8 { fgXML, fgTXT };
enum class TpcnTagAssinatura : quint8 { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum class TForcarGeracaoTag : quint8 { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum class TpcnPercentualTributos : quint8 { ptValorProdutos, ptValorNF, ptPersonalizado };
enum class TPosRecibo : quint8 { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout : quint8 { prlPadrao, prlBarra };
enum class TpcnImprimeDescAcrescItem : quint8 { idaiSempre, idaiNunca, idaiComValor };
enum class TImprimirUnidQtdeValor : quint8 { iuComercial, iuTributavel, iuComercialETributavel };
enum class TpcnTamanhoPapel : quint8 { tpA4, tpA4_2vias, tpA5 };

// Document identification.
enum class TpcnTipoEmissao : quint8 {
    // A new value belongs at the end: teSVCAN is stored as 5, and a value inserted before it would
    // make old data with 5 mean something else.
    teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};
// taProducao is ordinal 0 with code "1", and taHomologacao is ordinal 1 with code "2", so a cast
// code would select the wrong environment.
enum class TpcnTipoAmbiente : quint8 { taProducao, taHomologacao };
enum class TpcnProcessoEmissao : quint8 {
    peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco
};
enum class TpcnTipoImpressao : quint8 { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
// ipNenhum is the value for an empty layout text, and it is written back as an empty text.
enum class TpcnIndicadorPagamento : quint8 { ipVista, ipPrazo, ipOutras, ipNenhum };
enum class TpcnTipoNFe : quint8 { tnEntrada, tnSaida };
enum class TpcnDestinoOperacao : quint8 { doInterna, doInterestadual, doExterior };
enum class TpcnConsumidorFinal : quint8 { cfNao, cfConsumidorFinal };
enum class TpcnPresencaComprador : quint8 {
    // pcOutros is ordinal 6 but code "9".
    pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio, pcPresencialForaEstabelecimento, pcOutros
};
enum class TpcnECFModRef : quint8 { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
// Ordinals 0, 1 and 2 correspond to the codes "1", "2" and "9".
enum class TpcnindIEDest : quint8 { inContribuinte, inIsento, inNaoContribuinte };

QString TipoEmissaoParaTexto(TpcnTipoEmissao valor);
// The text-to-value functions overwrite ok on every call, so the flag cannot gather the outcome of
// several conversions; test it after each one.
TpcnTipoEmissao TextoParaTipoEmissao(bool &ok, const QString &texto);
QString TipoAmbienteParaTexto(TpcnTipoAmbiente valor);
TpcnTipoAmbiente TextoParaTipoAmbiente(bool &ok, const QString &texto);
QString ProcessoEmissaoParaTexto(TpcnProcessoEmissao valor);
TpcnProcessoEmissao TextoParaProcessoEmissao(bool &ok, const QString &texto);
QString TipoImpressaoParaTexto(TpcnTipoImpressao valor);
TpcnTipoImpressao TextoParaTipoImpressao(bool &ok, const QString &texto);
QString IndicadorPagamentoParaTexto(TpcnIndicadorPagamento valor);
TpcnIndicadorPagamento TextoParaIndicadorPagamento(bool &ok, const QString &texto);
QString TipoNFeParaTexto(TpcnTipoNFe valor);
TpcnTipoNFe TextoParaTipoNFe(bool &ok, const QString &texto);
QString DestinoOperacaoParaTexto(TpcnDestinoOperacao valor);
TpcnDestinoOperacao TextoParaDestinoOperacao(bool &ok, const QString &texto);
QString ConsumidorFinalParaTexto(TpcnConsumidorFinal valor);
TpcnConsumidorFinal TextoParaConsumidorFinal(bool &ok, const QString &texto);
QString PresencaCompradorParaTexto(TpcnPresencaComprador valor);
TpcnPresencaComprador TextoParaPresencaComprador(bool &ok, const QString &texto);
QString ECFModRefParaTexto(TpcnECFModRef valor);
TpcnECFModRef TextoParaECFModRef(bool &ok, const QString &texto);
QString IndIEDestParaTexto(TpcnindIEDest valor);
TpcnindIEDest TextoParaIndIEDest(bool &ok, const QString &texto);

// Two-letter state of an IBGE state code; empty for any other code.
QString CodigoIBGEParaSiglaUF(int codigo);
