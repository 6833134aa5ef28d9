/*
 * Gives the NFS-e code one vocabulary of one-byte scoped enumerations, with free functions that
 * cross between them and provider text. Functions ending in ParaTexto, ParaLetra or ParaCodigo go
 * from value to code; those starting with TextoPara or LetraPara go back and report through ok
 * whether the code was known. Some enumerations are only written and the batch situation is only
 * read, so not every function has a partner. The functions share no mutable state and can be
 * called in any order.
 */
#pragma once

// The enumerations shared by the NFS-e model, writers, readers and the DANFS-e, and the converters
// between each value and the code the providers' layouts carry. The declaration order is the contract
// (stored documents and tables use the ordinals). No converter raises: a value without a code gives the
// empty text, an unknown code the enumeration's fallback with ok false.

#include "nfse/conversao/ProvedoresNFSe.h"

#include <QString>

#include <cstdint>

namespace quelvar::nfse {

enum class TnfseStatusRPS : std::uint8_t { srNormal, srCancelado };

// The number in a name is the code, and the ordinal is only its position: no15 has ordinal 15,
// no17 has 16 and no101 has 43. Casting a code to this type would therefore pick the wrong value
// from 16 on.
enum class TnfseNaturezaOperacao : std::uint8_t {
    no0, no1, no2, no3, no4, no5, no6, no7, no8, no9, no10, no11, no12, no13, no14, no15, no17, no18, no50,
    no51, no52, no53, no54, no55, no56, no57, no58, no59, no60, no61, no62, no63, no64, no65, no66, no67, no68,
    no69, no70, no71, no72, no78, no79, no101, no102, no103, no104, no105, no106, no107, no108, no109, no110,
    no111, no112, no113, no114, no115, no116, no117, no118, no121, no201, no301, no501, no511, no512, no515,
    no521, no522, no539, no541, no549, no551, no601, no611, no612, no613, no615, no621, no622, no701, no711,
    no712, no901, no902, no911, no912, no921, no931, no951, no952, no971, no981, no991
};
// Has to grow with the enumeration; the assertion below ties it to the last value, no991 with
// ordinal 94, and the code table is checked against it too.
inline constexpr int kQuantidadeNaturezas = 95;
static_assert(static_cast<int>(TnfseNaturezaOperacao::no991) + 1 == kQuantidadeNaturezas);

enum class TnfseExigibilidadeISS : std::uint8_t {
    exiExigivel, exiNaoIncidencia, exiIsencao, exiExportacao, exiImunidade, exiSuspensaDecisaoJudicial,
    exiSuspensaProcessoAdministrativo, exiISSFixo
};
enum class TnfseRegimeEspecialTributacao : std::uint8_t {
    retNenhum, retMicroempresaMunicipal, retEstimativa, retSociedadeProfissionais, retCooperativa,
    retMicroempresarioIndividual, retMicroempresarioEmpresaPP, retLucroReal, retLucroPresumido,
    retSimplesNacional, retImune, retEmpresaIndividualRELI, retEmpresaPP, retMicroEmpresario, retOutros
};
// snSim is ordinal 0, so a value-initialised variable means yes and a cast to bool gives the
// reverse of the meaning. Compare with the names instead.
enum class TnfseSimNao : std::uint8_t { snSim, snNao };
// Credit comes before debit here, while the number codes have debit "4" and credit "5".
enum class TnfseCondicaoPagamento : std::uint8_t { cpAVista, cpNaApresentacao, cpAPrazo, cpCartaoCredito, cpCartaoDebito };
// trNone is last, so a value-initialised variable is trRPS and not "none".
enum class TnfseTipoRPS : std::uint8_t { trRPS, trNFConjugada, trCupom, trNone };
// Ordinal 0 is stRetencao; a field meant to start as normal has to be set to stNormal explicitly.
enum class TnfseSituacaoTributaria : std::uint8_t { stRetencao, stNormal, stSubstituicao };
enum class TnfseResponsavelRetencao : std::uint8_t { ptTomador, rtPrestador, rtIntermediario };
enum class TnfseTEmissao : std::uint8_t { teNormalNFSe, teContigenciaNFSe };
enum class TnfseTEmpreitadaGlobal : std::uint8_t { EgConstrucaoCivil, EgOutros };
enum class TnfseFrete : std::uint8_t { tfPrestador, tfTomador };
enum class TnfseTTributacaoRPS : std::uint8_t {
    ttTribnoMun, ttTribforaMun, ttTribnoMunIsento, ttTribforaMunIsento, ttTribnoMunImune, ttTribforaMunImune,
    ttTribnoMunSuspensa, ttTribforaMunSuspensa, ttExpServicos
};
enum class TnfseCanhoto : std::uint8_t { tcNenhum, tcCabecalho, tcRodape };
// Positions are not codes: regMovimento has ordinal 1 and is written "00".
enum class TnfseRegRec : std::uint8_t {
    regNenhum, regMovimento, regCancelado, regIsento, regImune, regNaoIncidencia, regEstimativa, regSocLiberal,
    regSimplesNacional, regMEI
};
// As above, frmRetidoNaFonte has ordinal 2 and is written "01".
enum class TnfseFrmRec : std::uint8_t {
    frmNenhum, frmNormal, frmRetidoNaFonte, frmSimplesNacional, frmFixoAnual, frmSemRecolhimento,
    frmDevidoOutroMunicipio, frmFixoMensal
};
enum class TOperacao : std::uint8_t {
    toSemDeducao, toComDeducaoMateriais, toImuneIsenta, toDevolucaoSimplesRemessa, toIntermediacao
};
// Shares the ttTributavel style of prefix with TnfseTTributacaoRPS, but the two are separate types
// with separate letters.
enum class TTributacao : std::uint8_t {
    ttIsentaISS, ttNaoIncidencianoMunic, ttImune, ttExigibilidadeSusp, ttNaoTributavel, ttTributavel,
    ttTributavelFixo, ttTributavelSN, ttMEI
};
enum class TUnidade : std::uint8_t { tuHora, tuQtde };
// The codes read are one above the ordinals: "4" gives slProcessadoComSucesso, ordinal 3.
enum class TnfseSituacaoLote : std::uint8_t {
    slNaoRecebido, slNaoProcessado, slProcessadoComErro, slProcessadoComSucesso
};

// Without converters.
enum class TnfseTagAssinatura : std::uint8_t { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
// dpValor has ordinal 2 here, while tdValor in the next enumeration has ordinal 3, so the two
// ordinals are not interchangeable.
enum class TnfseDeducaoPor : std::uint8_t { dpNenhum, dpPercentual, dpValor };
enum class TnfseTipoDeducao : std::uint8_t { tdNenhum, tdMateriais, tdSubEmpreitada, tdValor };
enum class TTipoDANFSE : std::uint8_t { tpPadrao, tpIssDSF, tpFiorilli, tpAdm };
enum class TnfseLogradouroLocalPrestacaoServico : std::uint8_t { llpTomador, llpPrestador };

QString NfseStatusRPSParaTexto(TnfseStatusRPS valor);
// As in the other reading functions, the result is a usable value even when ok is false, so only
// ok tells a real "1" from an unknown code.
TnfseStatusRPS TextoParaNfseStatusRPS(bool &ok, const QString &s);
QString NfseNaturezaOperacaoParaTexto(TnfseNaturezaOperacao valor);
// An unknown code gives no0, which is also the value of the real code "0".
TnfseNaturezaOperacao TextoParaNfseNaturezaOperacao(bool &ok, const QString &s);
QString NfseExigibilidadeISSParaTexto(TnfseExigibilidadeISS valor);
TnfseExigibilidadeISS TextoParaNfseExigibilidadeISS(bool &ok, const QString &s);
QString NfseRegimeEspecialTributacaoParaTexto(TnfseRegimeEspecialTributacao valor);
TnfseRegimeEspecialTributacao TextoParaNfseRegimeEspecialTributacao(bool &ok, const QString &s);
// "1" / "2".
QString NfseSimNaoParaTexto(TnfseSimNao valor);
// An unknown number reads as snSim, unlike the letter form below.
TnfseSimNao TextoParaNfseSimNao(bool &ok, const QString &s);
// "S" / "N"; an unknown letter reads as snNao.
QString NfseSimNaoParaLetra(TnfseSimNao valor);
TnfseSimNao LetraParaNfseSimNao(bool &ok, const QString &s);
QString NfseTipoRPSParaTexto(TnfseTipoRPS valor);
TnfseTipoRPS TextoParaNfseTipoRPS(bool &ok, const QString &s);
// "A_VISTA" ...; the number form has no reading direction.
QString NfseCondicaoPagamentoParaTexto(TnfseCondicaoPagamento valor);
// Accepts the text form only: "3" is not a code here and gives cpAVista with ok false.
TnfseCondicaoPagamento TextoParaNfseCondicaoPagamento(bool &ok, const QString &s);
QString NfseCondicaoPagamentoParaCodigo(TnfseCondicaoPagamento valor);
// The ISS-retained indicator; proAdm and proCenti have codes of their own and fall back to stNormal.
QString NfseSituacaoTributariaParaTexto(TnfseSituacaoTributaria valor, TnfseProvedor provedor);
// Pass the same provider as for writing: "2" is stNormal in general but stSubstituicao for
// proCenti. Other providers fall back to stRetencao.
TnfseSituacaoTributaria TextoParaNfseSituacaoTributaria(bool &ok, const QString &s, TnfseProvedor provedor);
// rtIntermediario has no code; the empty text reads as rtPrestador.
QString NfseResponsavelRetencaoParaTexto(TnfseResponsavelRetencao valor);
// An unknown text that is not empty gives ptTomador, with ok false.
TnfseResponsavelRetencao TextoParaNfseResponsavelRetencao(bool &ok, const QString &s);
QString NfseTEmissaoParaTexto(TnfseTEmissao valor);
QString NfseTEmpreitadaGlobalParaTexto(TnfseTEmpreitadaGlobal valor);
QString NfseFreteParaTexto(TnfseFrete valor);
QString NfseTTributacaoRPSParaTexto(TnfseTTributacaoRPS valor);
// An unknown letter gives ttTribnoMun, with ok false.
TnfseTTributacaoRPS TextoParaNfseTTributacaoRPS(bool &ok, const QString &s);
QString NfseCanhotoParaTexto(TnfseCanhoto valor);
// regNenhum and frmNenhum have the empty code: the writer leaves the tag out.
QString NfseRegRecParaTexto(TnfseRegRec valor);
QString NfseFrmRecParaTexto(TnfseFrmRec valor);
QString NfseOperacaoParaTexto(TOperacao valor);
TOperacao TextoParaNfseOperacao(bool &ok, const QString &s);
QString NfseTributacaoParaTexto(TTributacao valor);
// An unknown letter gives ttIsentaISS, so check ok before treating the service as exempt.
TTributacao TextoParaNfseTributacao(bool &ok, const QString &s);
QString NfseUnidadeParaTexto(TUnidade valor);
TUnidade TextoParaNfseUnidade(bool &ok, const QString &s);
// An unknown code gives slNaoRecebido; without ok it looks the same as a provider's "1".
TnfseSituacaoLote TextoParaNfseSituacaoLote(bool &ok, const QString &s);

} // namespace quelvar::nfse
