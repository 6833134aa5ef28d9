#pragma once

#include "nfe/component/NotasFiscais.h"
#include "nfe/messages/RetornosNFe.h"
#include "nfe/component/NFeWebService.h"

#include <QDateTime>

#include <functional>
#include <memory>

// Shared address and layout rules of the batch and receipt services.
class TNFeServicoLote : public TNFeWebService {
public:
    TNFeServicoLote(TFxNFe *AOwner, TNotasFiscais *notas) : TNFeWebService(AOwner), FNotasFiscais(notas) {}
    TpcnVersaoDF VersaoDF = TpcnVersaoDF::ve400;
    TpcnTipoAmbiente TpAmb = TpcnTipoAmbiente::taHomologacao;
    int cUF = 0;

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    // Layout of the authorisation (or older reception) service of this kind.
    virtual TLayOut LayoutAutorizacao() const = 0;
    virtual TLayOut LayoutRecepcao() const = 0;
    // Service and action: the old reception, the authorisation before 4.00, or the table's (else the
    // given names) from 4.00.
    void DefinirServicoDoLote(const QString &recepcao, const QString &autorizacao, const QString &autorizacao4,
                              const QString &acao4);
    // Protocol data into the note; an authorised note gets its nfeProc as XML, saved as the settings ask.
    void AplicarProtocoloNaNota(NotaFiscal &nota, const TProtDFeCollectionItem &p);
    TNotasFiscais *FNotasFiscais;
};

// Sends a batch of signed notes: synchronous answers carry the protocol, the others a receipt.
class TNFeRecepcao : public TNFeServicoLote {
public:
    TNFeRecepcao(TFxNFe *AOwner, TNotasFiscais *notas);
    QString NomeClasse() const override { return QStringLiteral("TNFeRecepcao"); }
    void Clear() override;
    bool Executar() override;

    QString Lote;
    bool Sincrono = false;
    bool Zipado = false;
    QString Recibo;
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime dhRecbto;
    int TMed = 0;
    QString Protocolo;
    TRetConsSitNFe &NFeRetornoSincrono() { return *FRetSincrono; }
    TretEnvNFe &NFeRetorno() { return *FRetorno; }

protected:
    TLayOut LayoutAutorizacao() const override { return TLayOut::LayNfeAutorizacao; }
    TLayOut LayoutRecepcao() const override { return TLayOut::LayNfeRecepcao; }
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MontarMensagemLog() override;
    QString PrefixoArquivo() override;

private:
    bool lerRecibo(const QString &texto);
    bool lerSincrono(const QString &texto);
    bool FRespostaSincrona = false;  // which of the two answers the last call read
    std::unique_ptr<TRetConsSitNFe> FRetSincrono = std::make_unique<TRetConsSitNFe>();
    std::unique_ptr<TretEnvNFe> FRetorno = std::make_unique<TretEnvNFe>();
};

// What both receipt queries share: the request, the reading of the answer and its log lines.
class TNFeServicoRecibo : public TNFeServicoLote {
public:
    using TNFeServicoLote::TNFeServicoLote;

    QString Recibo;
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    TRetConsReciDFe &NFeRetorno() { return *FRetorno; }

protected:
    TLayOut LayoutAutorizacao() const override { return TLayOut::LayNfeRetAutorizacao; }
    TLayOut LayoutRecepcao() const override { return TLayOut::LayNfeRetRecepcao; }
    // The service cleared with this status, its answer fields emptied and the answer object replaced;
    // the receipt stays.
    void LimparResposta(TStatusFxNFe status);
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    // Reads the answer into the fields; its status code.
    int LerResposta();
    QString MontarMensagemLog() override;
    std::unique_ptr<TRetConsReciDFe> FRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
};

// Queries a receipt until the batch is processed and applies the protocols to the notes.
class TNFeRetRecepcao : public TNFeServicoRecibo {
public:
    TNFeRetRecepcao(TFxNFe *AOwner, TNotasFiscais *notas);
    QString NomeClasse() const override { return QStringLiteral("TNFeRetRecepcao"); }
    void Clear() override;
    bool Executar() override;

    QString Protocolo;
    QString ChaveNFe;
    // Waits between queries (milliseconds); replaced in tests.
    std::function<void(int)> Aguardar;

protected:
    bool TratarResposta() override { return LerResposta() == 105; }
    QString MontarMensagemLog() override;
    void EncerrarServico() override { RestaurarTransporte(); }
    QString PrefixoArquivo() override;

private:
    bool AplicarProtocolos();
};

// A single receipt query that only reports the batch's status.
class TNFeRecibo : public TNFeServicoRecibo {
public:
    TNFeRecibo(TFxNFe *AOwner, TNotasFiscais *notas) : TNFeServicoRecibo(AOwner, notas) {}
    QString NomeClasse() const override { return QStringLiteral("TNFeRecibo"); }
    void Clear() override;

protected:
    bool TratarResposta() override { return LerResposta() == 104; }
};
