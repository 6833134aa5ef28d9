#pragma once

#include "nfe/component/NFeWebService.h"

#include <QDateTime>

// Status of the authority's services.
class TNFeStatusServico : public TNFeWebService {
public:
    explicit TNFeStatusServico(TFxNFe *AOwner) : TNFeWebService(AOwner) { FStatus = TStatusFxNFe::stNFeStatusServico; }
    QString NomeClasse() const override { return QStringLiteral("TNFeStatusServico"); }
    void Clear() override;

    QString versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    int TMed = 0;
    QDateTime dhRetorno;
    QString xObs;
    // Host of the virtual authority hosted by Rio Grande do Sul: its answers an hour ahead of the
    // local clock outside daylight saving time are set back (its subdomains count too).
    QString HostSefazVirtualRS = QStringLiteral("svrs.rs.gov.br");

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MontarMensagemLog() override;
    QString MontarMensagemErro(const std::exception &) override;

private:
    bool enderecoDaSefazVirtualRS() const;
};
