#pragma once

#include "nfe/component/NFeWebService.h"

#include <QDateTime>

// Voids a range of unused note numbers; the signed request and its answer are kept as ProcInutNFe.
class TNFeInutilizacao : public TNFeWebService {
public:
    explicit TNFeInutilizacao(TFxNFe *AOwner) : TNFeWebService(AOwner) {}
    QString NomeClasse() const override { return QStringLiteral("TNFeInutilizacao"); }
    void Clear() override;

    QString ID;
    QString Protocolo;
    int Modelo = 55;
    int Serie = 0;
    QString CNPJ;
    int Ano = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    QString Justificativa() const { return FJustificativa; }
    // Trimmed; refused when empty or shorter than 15 characters.
    void SetJustificativa(const QString &valor);
    QString versao;
    TpcnTipoAmbiente TpAmb = TpcnTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    QString NomeArquivo;
    QString XML_ProcInutNFe;

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MontarMensagemLog() override;
    QString PrefixoArquivo() override;

private:
    TpcnModeloDF modeloDF() const { return Modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe; }
    QString FJustificativa;
};
