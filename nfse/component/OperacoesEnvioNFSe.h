#pragma once

// The operations of a synchronous send: the batch itself, its situation and its consultation, and the
// web-service set that owns them and runs the follow-up consultations with their waits.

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
    std::unique_ptr<TretEnvLote> FRetEnvLote;
};

// The situation answer of a batch.
class TInfSit {
public:
    QString NumeroLote, Situacao, Sucesso;
    TMsgRetornoNFSeCollection MsgRetorno;
};

class TretSitLote : public LeitorDeRetorno {
public:
    TretSitLote() : LeitorDeRetorno(InfSit.MsgRetorno) {}
    TInfSit InfSit;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    bool LerXml();
    bool LerXml_ABRASF();
};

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

class TWebServices {
public:
    explicit TWebServices(TFxNFSe *dono);
    bool EnviaSincrono(const QString &ALote);

    TNFSeEnviarSincrono EnviarSincrono;
    TNFSeConsultarSituacaoLoteRPS ConsSitLoteRPS;
    TNFSeConsultarLoteRPS ConsLote;

private:
    TFxNFSe *FxNFSe;
};

} // namespace quelvar::nfse
