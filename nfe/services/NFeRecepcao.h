#pragma once

#include "nfe/component/NotasFiscais.h"
#include "nfe/messages/RetornosNFe.h"
#include "nfe/services/NFeWebService.h"

#include <QDateTime>

#include <memory>

// Shared address and layout rules of the batch and receipt services.
class TNFeServicoLote : public TNFeWebService {
public:
    TNFeServicoLote(TFxNFe *AOwner, TNotasFiscais *notas) : TNFeWebService(AOwner), FNotasFiscais(notas) {}
    TpcnVersaoDF VersaoDF = TpcnVersaoDF::ve400;
    TpcnTipoAmbiente TpAmb = TpcnTipoAmbiente::taHomologacao;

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
    TNotasFiscais *FNotasFiscais;
    int FcUFLote = 0;
};

// Sends a batch of signed notes: synchronous answers carry the protocol, the others a receipt.
class TNFeRecepcao : public TNFeServicoLote {
public:
    TNFeRecepcao(TFxNFe *AOwner, TNotasFiscais *notas);
    QString NomeClasse() const override { return QStringLiteral("TNFeRecepcao"); }
    void Clear() override;

    QString Lote;
    bool Sincrono = false;
    QString Recibo;
    QString versao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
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
    QString MontarMensagemErro(const std::exception &) override;
    QString PrefixoArquivo() override;

private:
    bool lerRecibo(const QString &texto);
    std::unique_ptr<TRetConsSitNFe> FRetSincrono = std::make_unique<TRetConsSitNFe>();
    std::unique_ptr<TretEnvNFe> FRetorno = std::make_unique<TretEnvNFe>();
};

// Queries a receipt until the batch is processed and applies the protocols to the notes.
class TNFeRetRecepcao : public TNFeServicoLote {
public:
    TNFeRetRecepcao(TFxNFe *AOwner, TNotasFiscais *notas);
    QString NomeClasse() const override { return QStringLiteral("TNFeRetRecepcao"); }
    void Clear() override;
    bool Executar() override;

    QString Recibo;
    QString Protocolo;
    QString ChaveNFe;
    QString versao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    TRetConsReciDFe &NFeRetorno() { return *FRetorno; }
    // Waits between queries (milliseconds); replaced in tests.
    std::function<void(int)> Aguardar;

protected:
    TLayOut LayoutAutorizacao() const override { return TLayOut::LayNfeRetAutorizacao; }
    TLayOut LayoutRecepcao() const override { return TLayOut::LayNfeRetRecepcao; }
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void EncerrarServico() override;
    QString PrefixoArquivo() override { return Recibo; }

private:
    bool AplicarProtocolos();
    std::unique_ptr<TRetConsReciDFe> FRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
};

// Protocol of a note applied to it: nfeProc built and kept as the note's XML.
void AplicarProtocoloNaNota(NotaFiscal &nota, const TProtDFeCollectionItem &p, const QString &versao, bool validarDigest);
