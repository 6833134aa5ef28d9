#pragma once

#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/RetEventoNFe.h"
#include "nfe/component/NFeWebService.h"

#include <memory>

// Sends a batch of events about issued notes, each signed on its own; every registered event is kept
// (and saved) as procEventoNFe.
class TNFeEnvEvento : public TNFeWebService {
public:
    TNFeEnvEvento(TFxNFe *AOwner, TEventoNFe *AEvento) : TNFeWebService(AOwner), FEvento(AEvento) {}
    QString NomeClasse() const override { return QStringLiteral("TNFeEnvEvento"); }
    void Clear() override;

    int idLote = 0;
    int cStat = 0;
    QString xMotivo;
    TpcnTipoAmbiente TpAmb = TpcnTipoAmbiente::taHomologacao;
    QString CNPJ;
    QString IE;
    TRetEventoNFe &EventoRetorno() { return *FEventoRetorno; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MontarMensagemLog() override;
    QString PrefixoArquivo() override { return QString::number(idLote); }

private:
    QString procEvento(int i, int j, const QString &versao) const;
    TEventoNFe *FEvento;
    std::unique_ptr<TRetEventoNFe> FEventoRetorno = std::make_unique<TRetEventoNFe>();
};
