/*
 * Declares one class for each call about notes that already exist, all run by the shared base
 * TNFSeWebService. Each constructor hands the base the descriptor of its operation, the caller
 * fills the public fields, and the overrides then supply the message, the reading of the answer
 * and the prefix of the file names. The fields must therefore be set before the operation runs.
 * Cancellation and address lookup also keep their parsed answer, so that callers can inspect it
 * afterwards.
 */
#pragma once

// The operations on issued NFS-e: consultation by RPS and by number, period, taker or intermediary,
// cancellation, substitution by a new RPS and the address at which a note can be seen.

#include "nfse/component/TNFSeWebService.h"
#include "nfse/retornos/TretCancNFSe.h"
#include "nfse/retornos/TretEnvLote.h"

namespace quelvar::nfse {

class TNFSeConsultarNFSeRPS : public TNFSeWebService {
public:
    TNFSeConsultarNFSeRPS(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeWebService(dono, notas, operacoes::ConsultarNFSeRps()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeConsultarNFSeRPS"); }
    QString NumeroRps, Serie, Tipo;
    int CodMunicipioTOM = 0;

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    // Number and series are joined without a separator: "12" and "A" give "12A".
    QString PrefixoDoArquivo() const override { return NumeroRps + Serie; }

private:
    QString FragmentoNotas() const;
};

class TNFSeConsultarNFSe : public TNFSeWebService {
public:
    TNFSeConsultarNFSe(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeWebService(dono, notas, operacoes::ConsultarNFSe()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeConsultarNFSe"); }
    QDateTime DataInicial, DataFinal;
    QString NumeroNFSe, CNPJTomador, IMTomador, NomeInter, CNPJInter, IMInter, Serie;
    // Pages count from 1, so a caller that sets nothing asks for the first one.
    int Pagina = 1;

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString PrefixoDoArquivo() const override;
    void DefinirElementos() override;
};

class TNFSeCancelarNFSe : public TNFSeWebService {
public:
    TNFSeCancelarNFSe(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeWebService(dono, notas, operacoes::CancelarNFSe()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeCancelarNFSe"); }
    void Clear() override;
    QString NumeroNFSe, CodigoVerificacao, CodigoCancelamento, MotivoCancelamento;
    QString SerieNFSe, SerieRps, NumeroRps;
    Currency ValorNFSe;
    QDateTime DataHora;
    // The operation owns the reader. The pointer is null until an answer has been read and must
    // not be kept beyond the operation's life.
    TretCancNFSe *RetCancNFSe() const { return FRetCancNFSe.get(); }

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    // Of the classes declared here, this is the one that replaces the base's way of saving the
    // answer.
    void SalvarResposta() override;
    QString PrefixoDoArquivo() const override { return NumeroNFSe; }
    void DefinirElementos() override;

private:
    void DefinirURI();
    // Unlike its namesake in TNFSeConsultarNFSeRPS it is not const, so it may change the
    // operation's state.
    QString FragmentoNotas();
    std::unique_ptr<TretCancNFSe> FRetCancNFSe;
};

class TNFSeSubstituirNFSe : public TNFSeWebService {
public:
    TNFSeSubstituirNFSe(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeWebService(dono, notas, operacoes::SubstituirNFSe()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeSubstituirNFSe"); }
    void Clear() override;
    QString NumeroNFSe, CodigoCancelamento, MotivoCancelamento;
    QDateTime DataHora;
    // Read-only for callers: the number is set from inside the operation, not given to it.
    const QString &NumeroRps() const { return FNumeroRps; }

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString PrefixoDoArquivo() const override { return NumeroNFSe; }
    void DefinirElementos() override;

private:
    QString IdSubstituicao() const;
    QString FNumeroRps;
};

class TInfURL {
public:
    QString URL;
    TInformacoesLote InformacoesLote;
};

class TretURL : public LeitorDeRetorno {
public:
    // The base is constructed before FMensagens, so its constructor may bind to the list but must
    // not read it yet.
    TretURL() : LeitorDeRetorno(FMensagens) {}
    TInfURL InfURL;
    // Holds proNenhum until the code that uses the reader assigns the provider.
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    bool LerXml();
    bool LerXml_ABRASF();

private:
    TMsgRetornoNFSeCollection FMensagens;
};

class TNFSeConsultarURL : public TNFSeWebService {
public:
    TNFSeConsultarURL(TFxNFSe *dono, TNotasFiscais *notas) : TNFSeWebService(dono, notas, operacoes::ConsultarURL()) {}
    QString NomeClasse() const override { return QStringLiteral("TNFSeConsultarURL"); }
    QString NumeroNFSe, CodigoTribMun, CNPJPrestador, Serie, IMPrestador;
    // Null until a reader has been created; the operation keeps ownership.
    TretURL *RetURL() const { return FRetURL.get(); }

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    // The underscore separates the two parts, so note 77 gives a prefix that ends in "_77".
    QString PrefixoDoArquivo() const override { return CNPJPrestador + '_' + NumeroNFSe; }
    void DefinirElementos() override;

private:
    std::unique_ptr<TretURL> FRetURL;
};

} // namespace quelvar::nfse
