#pragma once

#include "nfe/component/NFeWebService.h"

// Sends a message built by the caller, as it is, to the address and SOAP action the caller gives.
class TNFeEnvioWebService : public TNFeWebService {
public:
    explicit TNFeEnvioWebService(TFxNFe *AOwner);
    QString NomeClasse() const override { return QStringLiteral("TNFeEnvioWebService"); }
    void Clear() override;

    QString XMLEnvio;
    QString URLEnvio;
    QString SoapActionEnvio;
    QString Versao() const { return FVersao; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QString GerarVersaoDadosSoap() override;
    bool TratarResposta() override;
    QString MontarMensagemErro(const std::exception &) override;

private:
    QString FVersao;
};
