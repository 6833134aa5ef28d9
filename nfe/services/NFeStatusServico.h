/*
 * Declares the status query, whose public fields hold the last reply and whose protected overrides
 * supply the steps that differ from the base service call.
 */
#pragma once

#include "nfe/services/NFeWebService.h"

#include <QDateTime>

// Status of the authority's services.
class TNFeStatusServico : public TNFeWebService {
public:
    explicit TNFeStatusServico(TFxNFe *AOwner) : TNFeWebService(AOwner) {}
    QString NomeClasse() const override { return QStringLiteral("TNFeStatusServico"); }
    void Clear() override;

    QString versao;
    // These initial values last until Clear loads the configured environment and state.
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    int TMed = 0;
    QDateTime dhRetorno;
    QString xObs;

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MontarMensagemLog() override;
    QString MontarMensagemErro(const std::exception &) override;
};
