/*
 * Declares the tax-situation enumerations and the functions that turn their values into text and
 * back. A ParaTexto function takes a value and returns text. A TextoPara function returns the
 * value and also takes a bool reference, ok, as an output. Because the stored form is the ordinal
 * and not the official code, the two must not be swapped: cst10 has ordinal 1 and pis49 has
 * ordinal 9. Go through these functions whenever a code is needed.
 */
#pragma once

#include <QString>

// Tax-situation enumerations. Ordinals are stored: never reorder the values.

enum class TpcnCRT : quint8 { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
// The import-content bands are not contiguous: above 40 is ordinal 3, up to 40 is 5 and above 70
// is 8. A range comparison therefore cannot select them; name the values one by one.
enum class TpcnOrigemMercadoria : quint8 {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil, oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos, oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70
};
// cstVazio is ordinal 17, not 0, so a zero-initialised variable means cst00, a real situation.
// Code that needs "no situation" must assign cstVazio itself. The partition and repasse values sit
// after cst90, away from the plain values with the same digits.
enum class TpcnCSTIcms : quint8 {
    cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
    cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60
};
// Here the empty value comes first, so zero initialisation gives csosnVazio, the opposite of
// TpcnCSTIcms.
enum class TpcnCSOSNIcms : quint8 {
    csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500, csosn900
};
// dbiNenhum, the "none" value, is last with ordinal 4; zero initialisation selects
// dbiMargemValorAgregado.
enum class TpcnDeterminacaoBaseIcms : quint8 { dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum };
// Not interchangeable with TpcnDeterminacaoBaseIcms: the added-value margin is ordinal 4 here and
// 0 there, and the pauta is 5 here and 1 there. A cast between the two types would change the
// meaning. This list has no "none" value.
enum class TpcnDeterminacaoBaseIcmsST : quint8 {
    dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra, dbisMargemValorAgregado, dbisPauta,
    dbisValordaOperacao
};
// mdiOutros stands in the middle, at ordinal 8, so it cannot serve as an end mark for loops or
// range checks; the last value is mdiSolicitadoFisco, at 13.
enum class TpcnMotivoDesoneracaoICMS : quint8 {
    mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora, mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016, mdiSolicitadoFisco
};
// The order is not numeric: ipi00, ipi49, ipi50 and ipi99 take ordinals 0 to 3, and ipi01 follows
// at 4. Comparing ordinals does not compare codes, since ipi99 is less than ipi01.
enum class TpcnCstIpi : quint8 {
    ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55
};
// Codes have gaps while ordinals do not: pis09 is 8, pis49 is 9, pis60 is 17 and pis99 is 32.
enum class TpcnCstPis : quint8 {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53, pis54, pis55,
    pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74, pis75, pis98,
    pis99
};
// Holds the same codes in the same order as TpcnCstPis, so equal digits share an ordinal, but the
// scoped types do not convert implicitly. A value added to one list alone would end that match.
enum class TpcnCstCofins : quint8 {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53, cof54, cof55,
    cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74, cof75, cof98,
    cof99
};
// Zero is ispNenhum, which is distinct from ispPISSTNaoCompoe: "not stated" and "does not add" are
// separate answers.
enum class TIndSomaPISST : quint8 { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
enum class TIndSomaCOFINSST : quint8 { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
enum class TpcnISSQNcSitTrib : quint8 {
    ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA, ISSQNcSitTribISENTA
};
// RTISSNenhum is last, at ordinal 6, so a zero-initialised field means RTISSMicroempresaMunicipal.
// Set the "none" value explicitly.
enum class TpcnRegTribISSQN : quint8 {
    RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa, RTISSMEI,
    RTISSMEEPP, RTISSNenhum
};
enum class TpcnindISS : quint8 {
    iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial, iiExigSuspProcessoAdm
};
// iiSim is 0 and iiNao is 1, so a cast to or from bool inverts the answer. Compare with the named
// values.
enum class TpcnindIncentivo : quint8 { iiSim, iiNao };
// Yes comes first here as well: iirSim is 0, which a cast to bool would turn into false.
enum class TpcnindISSRet : quint8 { iirSim, iirNao };

QString CRTParaTexto(TpcnCRT valor);
TpcnCRT TextoParaCRT(bool &ok, const QString &texto);
QString OrigemMercadoriaParaTexto(TpcnOrigemMercadoria valor);
TpcnOrigemMercadoria TextoParaOrigemMercadoria(bool &ok, const QString &texto);
// Writes the plain CST code; reads the distinct texts of the partition,
// repasse and other-state situations ("10part", "41rep", "91" ...).
QString CSTIcmsParaTexto(TpcnCSTIcms valor);
// Do not count on a round trip with CSTIcmsParaTexto: the writer gives a plain code, while a
// partition or repasse situation is read from its own distinct text.
TpcnCSTIcms TextoParaCSTIcms(bool &ok, const QString &texto);
// Item number of the ICMS group that carries the situation ("02", "10a" ...).
QString CSTIcmsParaIdLayout(TpcnCSTIcms valor);
// The DANFE printer uses this text in place of the CST when the issuer's regime is
// crtSimplesNacional.
QString CSOSNIcmsParaTexto(TpcnCSOSNIcms valor);
TpcnCSOSNIcms TextoParaCSOSNIcms(bool &ok, const QString &texto);
QString CSOSNIcmsParaGrupoICMSSN(TpcnCSOSNIcms valor);
QString CSOSNIcmsParaIdLayout(TpcnCSOSNIcms valor);
QString DeterminacaoBaseIcmsParaTexto(TpcnDeterminacaoBaseIcms valor);
TpcnDeterminacaoBaseIcms TextoParaDeterminacaoBaseIcms(bool &ok, const QString &texto);
QString DeterminacaoBaseIcmsSTParaTexto(TpcnDeterminacaoBaseIcmsST valor);
TpcnDeterminacaoBaseIcmsST TextoParaDeterminacaoBaseIcmsST(bool &ok, const QString &texto);
QString MotivoDesoneracaoICMSParaTexto(TpcnMotivoDesoneracaoICMS valor);
TpcnMotivoDesoneracaoICMS TextoParaMotivoDesoneracaoICMS(bool &ok, const QString &texto);
QString CstIpiParaTexto(TpcnCstIpi valor);
TpcnCstIpi TextoParaCstIpi(bool &ok, const QString &texto);
QString CstPisParaTexto(TpcnCstPis valor);
TpcnCstPis TextoParaCstPis(bool &ok, const QString &texto);
QString CstCofinsParaTexto(TpcnCstCofins valor);
TpcnCstCofins TextoParaCstCofins(bool &ok, const QString &texto);
QString IndSomaPISSTParaTexto(TIndSomaPISST valor);
TIndSomaPISST TextoParaIndSomaPISST(bool &ok, const QString &texto);
QString IndSomaCOFINSSTParaTexto(TIndSomaCOFINSST valor);
TIndSomaCOFINSST TextoParaIndSomaCOFINSST(bool &ok, const QString &texto);
QString ISSQNcSitTribParaTexto(TpcnISSQNcSitTrib valor);
TpcnISSQNcSitTrib TextoParaISSQNcSitTrib(bool &ok, const QString &texto);
QString RegTribISSQNParaTexto(TpcnRegTribISSQN valor);
TpcnRegTribISSQN TextoParaRegTribISSQN(bool &ok, const QString &texto);
QString IndISSParaTexto(TpcnindISS valor);
TpcnindISS TextoParaIndISS(bool &ok, const QString &texto);
QString IndIncentivoParaTexto(TpcnindIncentivo valor);
TpcnindIncentivo TextoParaIndIncentivo(bool &ok, const QString &texto);
