#pragma once

// The batch operations the provider processes later (sent, test-sent, or only built and saved), the
// direct generation of NFS-e from one RPS (three for a few providers), the sessions some providers
// require around their calls and the free sending of a message the caller prepared.

#include "nfse/component/TNFSeWebService.h"
#include "nfse/retornos/TretEnvLote.h"

namespace quelvar::nfse {

// The batch header's fields of the layouts that carry them (São Paulo's, DSF's): the transaction flag,
// the first and last emission dates and the totals, the same in every operation that sends a batch.
void PreencherCabecalhoDoLote(TNFSeG &g, const TNotasFiscais &notas);

class TNFSeEnviarLoteRPS : public TNFSeWebService {
public:
    TNFSeEnviarLoteRPS(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeEnviarLoteRPS(dono, notas, operacoes::EnviarLote()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeEnviarLoteRPS"); }
    void Clear() override;
    int qMaxRps = 50;
    TretEnvLote *RetEnvLote() const { return FRetEnvLote.get(); }

protected:
    TNFSeEnviarLoteRPS(TFxNFSe *dono, TNotasFiscais *notas, const DescritorOperacaoNFSe &d) : TNFSeWebService(dono, notas, d) {}
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    // The test batch: fixed limit, no provider fixes, no note changed.
    virtual bool Teste() const { return false; }
    bool LerRecibo();
    std::unique_ptr<TretEnvLote> FRetEnvLote;

private:
    void AjustarCorpoDoProvedor();
};

class TNFSeTesteEnvioLoteRPS : public TNFSeEnviarLoteRPS {
public:
    TNFSeTesteEnvioLoteRPS(TFxNFSe *dono, TNotasFiscais *notas)
        : TNFSeEnviarLoteRPS(dono, notas, operacoes::TesteEnvioLote())
    {
    }
    QString NomeClasse() const override { return QStringLiteral("TNFSeTesteEnvioLoteRPS"); }

protected:
    bool Teste() const override { return true; }
    bool TratarResposta() override;
};

class TNFSeGerarLoteRPS : public TNFSeEnviarLoteRPS {
public:
    TNFSeGerarLoteRPS(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeEnviarLoteRPS(dono, notas, operacoes::GerarLote()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeGerarLoteRPS"); }
    bool Executar() override;
    bool Sincrono = false;

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
};

class TNFSeGerarNFSe : public TNFSeWebService {
public:
    TNFSeGerarNFSe(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeWebService(dono, notas, operacoes::GerarNFSe()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeGerarNFSe"); }
    void Clear() override;
    QString NumeroRps;
    const QString &Situacao() const { return FSituacao; }

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString PrefixoDoArquivo() const override { return NumeroRps; }

private:
    QString FSituacao;
};

class TInfAbrirSessao {
public:
    QString HashIdent;
    TListaRetorno<TMsgRetornoNFSeCollectionItem> MsgRetorno;
};

class TretAbrirSessao : public LeitorDeRetorno {
public:
    TretAbrirSessao() : LeitorDeRetorno(InfAbrirSessao.MsgRetorno) {}
    TInfAbrirSessao InfAbrirSessao;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    bool LerXml();
    bool LerXml_proEL();
};

class TNFSeAbrirSessao : public TNFSeWebService {
public:
    TNFSeAbrirSessao(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeWebService(dono, notas, operacoes::AbrirSessao()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeAbrirSessao"); }
    void Clear() override;

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
};

class TNFSeFecharSessao : public TNFSeWebService {
public:
    TNFSeFecharSessao(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeWebService(dono, notas, operacoes::FecharSessao()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeFecharSessao"); }

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
};

class TNFSeEnvioWebService : public TNFSeWebService {
public:
    TNFSeEnvioWebService(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeWebService(dono, notas, operacoes::EnvioWebService()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeEnvioWebService"); }
    void Clear() override;
    QString XMLEnvio, URLEnvio, SoapActionEnvio;
    const QString &Versao() const { return FVersao; }

protected:
    void DefinirURL() override { URL = URLEnvio; }
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void MontarEnvelopeSoap() override { EnvelopeSoap = DadosMsg; }
    bool TratarResposta() override;
    QString GerarVersaoDadosSoap() override { return "<versaoDados>" + FVersao + "</versaoDados>"; }
    QString MontarMensagemErro(const std::exception &) override;

private:
    QString FVersao;
};

} // namespace quelvar::nfse
