#pragma once

// The operations of a synchronous send: the batch itself, its situation and its consultation, and the
// web-service set that owns them and runs the follow-up consultations with their waits.

#include "nfse/component/OperacoesLoteNFSe.h"
#include "nfse/component/OperacoesNotaNFSe.h"
#include "nfse/component/TNFSeWebService.h"
#include "nfse/retornos/TretEnvLote.h"

namespace quelvar::nfse {

class TNFSeEnviarSincrono : public TNFSeWebService {
public:
    TNFSeEnviarSincrono(TFxNFSe *dono, TNotasFiscais *notas);
    QString NomeClasse() const override { return QStringLiteral("TNFSeEnviarSincrono"); }
    void Clear() override;
    bool NotaRetornada = false;
    TretEnvLote *RetEnvLote() const { return FRetEnvLote.get(); }

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;

private:
    bool NotasPorChave();
    bool NotaDoRetornoSigISS(const TInfRec &inf);
    std::unique_ptr<TretEnvLote> FRetEnvLote;
};

// The situation answer of a batch.
class TInfSit {
public:
    QString NumeroLote, Situacao, Sucesso;
    TMsgRetornoNFSeCollection MsgRetorno;
    TInformacoesLote InformacoesLote;
};

class TretSitLote : public LeitorDeRetorno {
public:
    TretSitLote() : LeitorDeRetorno(InfSit.MsgRetorno) {}
    TInfSit InfSit;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    bool LerXml();
    bool LerXml_ABRASF();
    bool LerXML_proAssessorPublico();
    bool LerXml_proCONAM();
    bool LerXML_proEquiplano();
    bool LerXML_proInfisc();
    bool LerXML_proEL();
    bool LerXml_proSP();
};

// The text a batch situation code stands for, in the provider's own numbering.
QString DescricaoSituacaoLote(TnfseProvedor provedor, const QString &situacao);

class TNFSeConsultarSituacaoLoteRPS : public TNFSeWebService {
public:
    TNFSeConsultarSituacaoLoteRPS(TFxNFSe *dono, TNotasFiscais *notas);
    QString NomeClasse() const override { return QStringLiteral("TNFSeConsultarSituacaoLoteRPS"); }
    void Clear() override;
    bool Executar() override;
    const QString &Situacao() const { return FSituacao; }
    TretSitLote *RetSitLote() const { return FRetSitLote.get(); }

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;

private:
    bool AnalisarRetorno();
    QString FSituacao;
    std::unique_ptr<TretSitLote> FRetSitLote;
};

class TNFSeConsultarLoteRPS : public TNFSeWebService {
public:
    TNFSeConsultarLoteRPS(TFxNFSe *dono, TNotasFiscais *notas);
    QString NomeClasse() const override { return QStringLiteral("TNFSeConsultarLoteRPS"); }
    void Clear() override;
    const QString &Situacao() const { return FSituacao; }

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;

private:
    QString FSituacao;
};

// What a consultation of issued NFS-e asks: a number, a period, a taker or an intermediary, a page.
struct FiltroConsultaNFSe {
    QDateTime DataInicial, DataFinal;
    QString NumeroNFSe;
    int Pagina = 1;
    QString CNPJTomador, IMTomador, NomeInter, CNPJInter, IMInter, Serie, NumeroLote;
};

// One object per operation, reused for every call. The entry points set the inputs each operation
// needs, run it inside the provider's session when it has one, and raise the operation's messages
// when it returns False.
class TWebServices {
public:
    explicit TWebServices(TFxNFSe *dono);
    bool EnviaSincrono(const QString &ALote);
    bool GeraLote(const QString &ALote, int AqMaxRps = 50, bool ASincrono = false);
    bool Envia(const QString &ALote, int AqMaxRps = 50);
    bool TestaEnvio(const QString &ALote);
    bool Gera(const QString &ARps, const QString &ALote = QStringLiteral("1"));
    bool ConsultaSituacao(const QString &AProtocolo, const QString &ANumLote = QString());
    bool ConsultaLoteRps(const QString &AProtocolo, const QString &ANumLote = QString());
    bool ConsultaNFSeporRps(const QString &ANumero, const QString &ASerie, const QString &ATipo,
                            int ACodMunicipioTOM = 0, const QString &ANumLote = QString());
    bool ConsultaNFSe(const FiltroConsultaNFSe &AFiltro);
    bool ConsultaURL(const QString &ANumeroNFSe, const QString &ACNPJPrestador, const QString &ACodigoTribMun = QString(),
                     const QString &AProtocolo = QString(), const QString &ANumLote = QString());
    bool CancelaNFSe(const QString &ACodigoCancelamento, const QString &ANumeroNFSe = QString(),
                     const QString &AMotivoCancelamento = QString(), const QString &ANumLote = QString(),
                     const QString &ACodigoVerificacao = QString());
    bool SubstituiNFSe(const QString &ACodigoCancelamento, const QString &ANumeroNFSe,
                       const QString &AMotivoCancelamento = QString());

    TNFSeGerarLoteRPS GerarLoteRPS;
    TNFSeEnviarLoteRPS EnviarLoteRPS;
    TNFSeEnviarSincrono EnviarSincrono;
    TNFSeGerarNFSe GerarNFSe;
    TNFSeConsultarSituacaoLoteRPS ConsSitLoteRPS;
    TNFSeConsultarLoteRPS ConsLote;
    TNFSeConsultarNFSeRPS ConsNFSeRps;
    TNFSeConsultarNFSe ConsNFSe;
    TNFSeCancelarNFSe CancNFSe;
    TNFSeSubstituirNFSe SubNFSe;
    TNFSeAbrirSessao AbrirSessao;
    TNFSeFecharSessao FecharSessao;
    TNFSeConsultarURL ConsURL;
    TNFSeEnvioWebService EnvioWebService;
    TNFSeTesteEnvioLoteRPS TesteEnvioLoteRPS;

    // What the last EnviaSincrono sent through: the synchronous operation or, for a layout without
    // one, the batch reception; its acknowledgement as read.
    const TNFSeWebService &UltimoEnvio() const;
    const TretEnvLote *ReciboDoUltimoEnvio() const;

private:
    // Runs the operation (inside a session for the providers that need one) and raises its messages
    // on False; the session is closed also when the operation fails.
    bool Executar(TNFSeWebService &operacao, bool levantar = true);
    void FecharSessaoAberta(const QString &lote, bool propagar);
    TFxNFSe *FxNFSe;
    bool FPelaRecepcao = false;
};

} // namespace quelvar::nfse
