#pragma once

#include "nfe/component/NotasFiscais.h"
#include "nfe/messages/RetornosNFe.h"
#include "nfe/services/NFeWebService.h"

#include <QDateTime>

// Situation of one note by its access key, with its protocol and events; a loaded note of that key
// gets the protocol and becomes an nfeProc.
class TNFeConsulta : public TNFeWebService {
public:
    TNFeConsulta(TFxNFe *AOwner, TNotasFiscais *notas) : TNFeWebService(AOwner), FNotasFiscais(notas) {}
    QString NomeClasse() const override { return QStringLiteral("TNFeConsulta"); }
    void Clear() override;

    QString NFeChave() const { return FNFeChave; }
    // Only a valid access key is accepted.
    void SetNFeChave(const QString &valor);
    bool ExtrairEventos = false;
    QString Protocolo;
    QDateTime DhRecbto;
    QString XMotivo;
    QString versao;
    TpcnTipoAmbiente TpAmb = TpcnTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    TProcNFe protNFe;
    TRetCancNFe retCancNFe;
    TRetConsSitNFe &Retorno() { return *FRetorno; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MontarTagUF() override;
    QString MontarMensagemErro(const std::exception &) override;
    QString PrefixoArquivo() override { return FNFeChave; }

private:
    void atualizarNota(NotaFiscal &nota);
    TNotasFiscais *FNotasFiscais;
    QString FNFeChave;
    std::unique_ptr<TRetConsSitNFe> FRetorno = std::make_unique<TRetConsSitNFe>();
};
