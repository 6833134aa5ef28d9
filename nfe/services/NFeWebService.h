#pragma once

#include "dfe/webservice/TDFeWebService.h"
#include "nfe/component/FxNFe.h"

// Base of the NF-e service calls: the component's status while the call runs, the address of the
// service kind from the table, no SOAP header from layout 4.00 on, transport settings restored at
// the end of every call.
class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TFxNFe *AOwner);

    TStatusFxNFe Status() const { return FStatus; }
    TLayOut Layout() const { return FLayout; }
    void Clear() override;

    // Model of an access key; the configured model when the key gives none.
    TpcnModeloDF ModeloDaChaveOuPadrao(const QString &chave) const;

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void EncerrarServico() override;
    QString GerarVersaoDadosSoap() override;
    // The answer element: trimmed content of the first of the elements that has any.
    QString ConteudoResposta(const QStringList &elementos) const;

    TFxNFe *FxNFe() const { return FPNFe; }
    TConfiguracoesNFe *FPConfiguracoesNFe;
    TStatusFxNFe FStatus = TStatusFxNFe::stIdle;
    TLayOut FLayout = TLayOut::LayNfeStatusServico;

private:
    TFxNFe *FPNFe;
    TSSLType FOldSSLType = TSSLType::LT_all;
    QString FOldHeaderElement;
};
