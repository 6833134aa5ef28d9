#pragma once

#include "nfe/component/NotasFiscais.h"
#include "nfe/messages/RetornosNFe.h"
#include "nfe/component/NFeWebService.h"

#include <QDateTime>

#include <memory>

using TRetEventoNFeCollection = TListaNFe<TRetEventoNFeCollectionItem>;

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
    TNotasFiscais *NotasFiscais() const { return FNotasFiscais; }
    QString Protocolo;
    QDateTime DhRecbto;
    QString XMotivo;
    QString versao;
    TpcnTipoAmbiente TpAmb = TpcnTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    // The note and its events as one document, when the last answer had events for a loaded note.
    QString RetNFeDFe;
    TProcNFe protNFe;
    TRetCancNFe retCancNFe;
    // Copies of the events of the last answer, each with its answers.
    TRetEventoNFeCollection &procEventoNFe() { return *FprocEventoNFe; }
    TRetConsSitNFe &Retorno() { return *FRetorno; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MontarTagUF() override;
    QString MontarMensagemLog() override;
    QString PrefixoArquivo() override { return FNFeChave.trimmed(); }

private:
    void copiarResposta();
    void atualizarNota(NotaFiscal &nota);
    // From the first procEventoNFe of the answer up to the end of its content.
    QString textoEventos() const;
    void salvarEventos(QString eventos);
    TNotasFiscais *FNotasFiscais;
    QString FNFeChave;
    std::unique_ptr<TRetConsSitNFe> FRetorno = std::make_unique<TRetConsSitNFe>();
    std::unique_ptr<TRetEventoNFeCollection> FprocEventoNFe = std::make_unique<TRetEventoNFeCollection>();
};
