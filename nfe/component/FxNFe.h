#pragma once

#include "dfe/component/TFxDFe.h"
#include "nfe/component/ConfiguracoesNFe.h"
#include "nfe/component/RegrasNFe.h"

// The NF-e component: its settings, its status while a service runs, the service-address lookups by
// service kind and the rules of the NF-e (QR code, status classes, schema files).
class TFxNFe : public TFxDFe, public TEnderecosNFe {
public:
    explicit TFxNFe(QObject *owner = nullptr);

    TConfiguracoesNFe *Configuracoes() const { return static_cast<TConfiguracoesNFe *>(TFxDFe::Configuracoes()); }

    QString GetNomeModeloDFe() override;
    QString GetNameSpaceURI() override { return TRegrasNFe::GetNameSpaceURI(); }
    QString NomeSchemaDoServico(const QString &servico) override;

    TStatusFxNFe Status() const { return FStatus; }
    void SetStatus(TStatusFxNFe stNewStatus);

    // The table entry of a service kind for the configured state (or the virtual authority of the
    // contingency form) and environment.
    void LerServicoDeParams(TLayOut LayOutServico, double &Versao, QString &URL, QString &Servico, QString &SoapAction);
    QString LerVersaoDeParams(TLayOut LayOutServico);
    using TFxDFe::LerServicoDeParams;
    using TFxDFe::LerVersaoDeParams;

    TRegrasNFe Regras() const { return TRegrasNFe(Configuracoes()->Geral()->ParametrosRegras(), this); }

    QString LerURL(const QString &modelo, const QString &uf, TpcnTipoAmbiente ambiente, double versao,
                   const QString &chave) const override;

protected:
    TConfiguracoes *CriarConfiguracoesDFe() override { return new TConfiguracoesNFe(this); }

private:
    TStatusFxNFe FStatus = TStatusFxNFe::stIdle;
};
