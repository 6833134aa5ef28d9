#pragma once

#include <QString>

// Event type of every document kind (69 values); ordinals index the code table.
enum class TpcnTpEvento : quint8 {
    teNaoMapeado, teCCe, teCancelamento, teManifDestConfirmacao,
    teManifDestCiencia, teManifDestDesconhecimento, teManifDestOperNaoRealizada, teEncerramento,
    teEPEC, teInclusaoCondutor, teMultiModal, teRegistroPassagem,
    teRegistroPassagemBRId, teEPECNFe, teRegistroCTe, teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID, teCTeCancelado, teMDFeCancelado, teVistoriaSuframa,
    tePedProrrog1, tePedProrrog2, teCanPedProrrog1, teCanPedProrrog2,
    teEventoFiscoPP1, teEventoFiscoPP2, teEventoFiscoCPP1, teEventoFiscoCPP2,
    teRegistroPassagemNFe, teConfInternalizacao, teCTeAutorizado, teMDFeAutorizado,
    tePrestDesacordo, teGTV, teMDFeAutorizado2, teNaoEmbarque,
    teMDFeCancelado2, teMDFeAutorizadoComCTe, teRegPasNfeProMDFe, teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte, teCancelamentoMDFeAutComCTe, teAverbacaoExportacao, teAutCteComplementar,
    teCancCteComplementar, teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC,
    teLiberacaoPrazoCanc, teAutorizadoRedespacho, teautorizadoRedespIntermed, teAutorizadoSubcontratacao,
    teautorizadoServMultimodal, teCancSubst, teAlteracaoPoltrona, teComprEntrega,
    teCancComprEntrega, teInclusaoDFe, teAutorizadoSubstituicao, teAutorizadoAjuste,
    teLiberacaoPrazoCancelado, tePagamentoOperacao, teExcessoBagagem, teEncerramentoFisco,
    teComprEntregaNFe, teCancComprEntregaNFe, teAtorInteressadoNFe, teComprEntregaCTe,
    teCancComprEntregaCTe
};

// Kind of a document delivered by the distribution service. schDesconhecido
// stands for a schema this program does not know, so the caller can skip that
// document instead of losing the whole answer.
enum class TSchemaDFe : quint8 {
    schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe, schprocCTe, schprocCTeOS, schprocEventoCTe,
    schresMDFe, schprocMDFe, schprocEventoMDFe, schresBPe, schprocBPe, schprocEventoBPe, schDesconhecido
};

// Six-character event code ("110110" ...).
QString TipoEventoParaCodigo(TpcnTpEvento valor);
// Folder name of the event kind; empty for the seven values that have none.
QString TipoEventoParaNome(TpcnTpEvento valor);

// From-text converter of event codes for one document kind.
using TStrToTpEvento = TpcnTpEvento (*)(bool &ok, const QString &s);

struct TStrToTpEventoDFe {
    TStrToTpEvento StrToTpEventoMethod = nullptr;
    QString NomeDFe;
};

// Registered at start-up, before any document is read; the first
// registration of a kind name (compared in capitals) stays in force.
void RegistrarConversorTipoEventoDFe(TStrToTpEvento conversor, const QString &nomeDFe);
// teNaoMapeado, with ok untouched, when the kind has no converter.
TpcnTpEvento TextoParaTipoEventoDoDFe(bool &ok, const QString &s, const QString &nomeDFe);

// Schema attribute of a delivered document ("resNFe_v1.01", "procNFe" ...).
// An unknown schema gives schDesconhecido and ok = false; it never raises.
TSchemaDFe TextoParaSchemaDFe(bool &ok, const QString &texto);
