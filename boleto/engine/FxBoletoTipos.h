/*
 * Declares the closed sets of values that the issuer, the titles and the record layouts choose
 * from. They are scoped enums over small unsigned types, so turning one into a number takes an
 * explicit cast, and that number is the position in its list. A new value therefore goes at the
 * end of its list: one inserted in the middle shifts every later ordinal and changes what a table
 * indexed by it yields. Ordinal 0 is not necessarily the starting value, since the classes that
 * hold these types name their defaults explicitly.
 */
#pragma once

// Enumerations of the slip model. Ordinals are part of the contract: bank tables map them to codes.

#include <QtGlobal>

// TFxCedente::SetCNPJCPF validates pJuridica as a CNPJ and whatever else it finds as a CPF. The
// alias below is the same type, so the compiler does not stop pOutras or pNenhum from reaching an
// issuer.
enum class TFxPessoa : quint8 { pFisica, pJuridica, pOutras, pNenhum };
using TFxPessoaCedente = TFxPessoa; // only pFisica or pJuridica
// Yes is 0 and no is 1, so a cast to bool reads inverted. A new title starts at atNao.
enum class TFxAceiteTitulo : quint8 { atSim, atNao };
// Selects how TFxTitulo relates a deadline to the due date: diUteis goes through the business-day
// helpers, diCorridos through plain calendar arithmetic.
enum class TFxTipoDiasIntrucao : quint8 { diCorridos, diUteis };
enum class TFxTipoImpressao : quint8 { tipCarne, tipNormal };
enum class TFxTipoCarteira : quint8 { tctSimples, tctRegistrada, tctEletronica };
// The TFxTitulo constructor picks only between the first two; tceBancoEmail has to be assigned
// afterwards.
enum class TFxCarteiraEnvio : quint8 { tceCedente, tceBanco, tceBancoEmail };
// Only tbCliEmite counts as issued by the client. The title constructor treats the other four
// alike, tbBancoNaoReemite included, and sets the sending to the bank.
enum class TFxResponEmissao : quint8 { tbCliEmite, tbBancoEmite, tbBancoReemite, tbBancoNaoReemite, tbBancoPreEmite };
// The issuer holds one of these as its default, and each new title copies it at construction.
enum class TFxCaracTitulo : quint8 {
    tcSimples, tcVinculada, tcCaucionada, tcDescontada, tcVendor, tcDireta, tcSimplesRapComReg,
    tcCaucionadaRapComReg, tcDiretaEspecial
};
enum class TFxIdentDistribuicao : quint8 { tbBancoDistribui, tbClienteDistribui };
// Ordinals run from 0 (no discount) to 7 (cancellation). A title keeps two independent values of
// this type, one for the first discount and one for the second.
enum class TFxTipoDesconto : quint8 {
    tdNaoConcederDesconto, tdValorFixoAteDataInformada, tdPercentualAteDataInformada,
    tdValorAntecipacaoDiaCorrido, tdValorAntecipacaoDiaUtil, tdPercentualSobreValorNominalDiaCorrido,
    tdPercentualSobreValorNominalDiaUtil, tdCancelamentoDesconto
};
enum class TFxCodigoDesconto : quint8 { cdSemDesconto, cdValorFixo };
// The exempt value sits in the middle, at ordinal 2, so neither a test against zero nor a range
// test finds it; compare with cjIsento by name.
enum class TFxCodigoJuros : quint8 { cjValorDia, cjTaxaMensal, cjIsento, cjValorMensal, cjTaxaDiaria };
enum class TFxCodigoMulta : quint8 { cmValorFixo, cmPercentual };
// cnNenhum (0) is distinct from cnNaoProtestar (3) and cnNaoNegativar (5), so a test against
// cnNenhum does not cover those two.
enum class TFxCodigoNegativacao : quint8 {
    cnNenhum, cnProtestarCorrido, cnProtestarUteis, cnNaoProtestar, cnNegativar, cnNaoNegativar, cnCancelamento
};
enum class TTipo_Pagamento : quint8 {
    tpAceita_Qualquer_Valor, tpAceita_Valores_entre_Minimo_Maximo, tpNao_Aceita_Valor_Divergente,
    tpSomente_Valor_Minimo
};
enum class TFxComplementoOcorrenciaOutrosDados : quint8 {
    TCompDesconto, TCompJurosDia, TCompDescontoDiasAntecipacao, TCompDataLimiteDesconto,
    TCompCancelaProtestoAutomatico, TCompCarteiraCobranca, TCompCancelaNegativacaoAutomatica
};
enum class TFxLayoutRemessa : quint8 { c400, c240 };

// Remittance commands 0..78; the return events (79..308) are never produced here, only the
// "no occurrence" value keeps its ordinal.
enum class TFxTipoOcorrencia : quint16 {
    // Counting starts at 0 here and is implicit up to toRemessaAlterarStatusDesconto, which lands
    // on 78; toRemessaNegativacaoSerasa, for example, is 47.
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto,
    toRemessaAlterarVencimento, toRemessaAlterarVencimentoSustarProtesto, toRemessaProtestar,
    toRemessaSustarProtesto, toRemessaCancelarInstrucaoProtestoBaixa, toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros, toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias, toRemessaAlterarControleParticipante, toRemessaAlterarSeuNumero,
    toRemessaTransfCessaoCreditoIDProd10, toRemessaTransferenciaCarteira, toRemessaDevTransferenciaCarteira,
    toRemessaDesagendarDebitoAutomatico, toRemessaAcertarRateioCredito, toRemessaCancelarRateioCredito,
    toRemessaAlterarUsoEmpresa, toRemessaNaoProtestar, toRemessaProtestoFinsFalimentares,
    toRemessaBaixaporPagtoDiretoCedente, toRemessaCancelarInstrucao, toRemessaAlterarVencSustarProtesto,
    toRemessaCedenteDiscordaSacado, toRemessaCedenteSolicitaDispensaJuros, toRemessaOutrasAlteracoes,
    toRemessaAlterarModalidade, toRemessaAlterarExclusivoCliente, toRemessaNaoCobrarJurosMora,
    toRemessaCobrarJurosMora, toRemessaAlterarValorTitulo, toRemessaExcluirSacadorAvalista,
    toRemessaAlterarNumeroDiasProtesto, toRemessaAlterarPrazoProtesto, toRemessaAlterarPrazoDevolucao,
    toRemessaAlterarOutrosDados, toRemessaAlterarDadosEmissaoBloqueto, toRemessaAlterarProtestoDevolucao,
    toRemessaAlterarDevolucaoProtesto, toRemessaNegativacaoSerasa, toRemessaExcluirNegativacaoSerasa,
    toRemessaAlterarJurosMora, toRemessaAlterarMulta, toRemessaDispensarMulta, toRemessaAlterarDesconto,
    toRemessaNaoConcederDesconto, toRemessaAlterarValorAbatimento, toRemessaAlterarPrazoLimiteRecebimento,
    toRemessaDispensarPrazoLimiteRecebimento, toRemessaAlterarNumeroTituloBeneficiario,
    toRemessaAlterarDadosPagador, toRemessaAlterarDadosSacadorAvalista, toRemessaRecusaAlegacaoPagador,
    toRemessaAlterarDadosRateioCredito, toRemessaPedidoCancelamentoDadosRateioCredito,
    toRemessaPedidoDesagendamentoDebietoAutom, toRemessaAlterarEspecieTitulo, toRemessaAlterarContratoCobran,
    toRemessaNegativacaoSemProtesto, toRemessaBaixaTituloNegativadoSemProtesto, toRemessaAlterarValorMinimo,
    toRemessaAlterarValorMaximo, toRemessaExcluirNegativacaoSerasaBaixar, toRemessaPedidoNegativacao,
    toRemessaExcluirNegativacaoBaixar, toRemessaExcluirNegativacaoManterEmCarteira,
    toRemessaSustarProtestoBaixarTitulo, toRemessaSustarProtestoManterCarteira, toRemessaRecusaAlegacaoSacado,
    toRemessaProtestoAutomatico, toRemessaAlterarStatusDesconto,
    // The explicit 290 does not move when commands are added above it, and being over 255 it is
    // why this enum needs 16 bits. A command appended just before it would get 79, the first
    // ordinal of the return events.
    toTipoOcorrenciaNenhum = 290
};

// Ordinals run from 0 (cobNenhum) to 34 and are only positions in this list. A value-initialised
// variable reads as cobNenhum.
enum class TFxTipoCobranca : quint8 {
    cobNenhum, cobBancoDoBrasil, cobSantander, cobCaixaEconomica, cobCaixaSicob, cobBradesco, cobItau,
    cobBancoMercantil, cobSicred, cobBancoob, cobBanrisul, cobBanestes, cobHSBC, cobBancoDoNordeste, cobBRB,
    cobBicBanco, cobBradescoSICOOB, cobBancoSafra, cobSafraBradesco, cobBancoCECRED, cobBancoDaAmazonia,
    cobBancoDoBrasilSICOOB, cobUniprime, cobUnicredRS, cobBanese, cobCrediSIS, cobUnicredES, cobBancoCresolSCRS,
    cobCitiBank, cobBancoABCBrasil, cobDaycoval, cobUniprimeNortePR, cobBancoPine, cobBancoPineBradesco,
    cobUnicredSC
};
