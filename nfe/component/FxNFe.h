#pragma once

#include "dfe/component/TFxDFe.h"
#include "dfe/report/FxNFeDANFe.h"
#include "dfe/report/TFxDFeDANFeReport.h"
#include "nfe/component/ConfiguracoesNFe.h"
#include "nfe/component/RegrasNFe.h"
#include "nfe/messages/EventosDoComponente.h"

#include <QPointer>

#include <memory>

class TNotasFiscais;
class TWebServices;
class TEventoNFe;
class TinutNFe;
class TInfEvento;

// Holder of one correction-letter event.
class TCartaCorrecao {
public:
    TCartaCorrecao();
    ~TCartaCorrecao();
    TEventoNFe &CCe() const { return *FCCe; }

private:
    std::unique_ptr<TEventoNFe> FCCe;
};

// The NF-e component: its settings, its notes, the events and the service set it sends them with, its
// status while a service runs, the service-address lookups by service kind and the rules of the NF-e
// (QR code, status classes, schema files). Refusals and failed services go through GerarException;
// a refusal the log handler takes ends the operation with false, before anything is sent.
class TFxNFe : public TFxDFe, public TEnderecosNFe, public IFxNFeDANFe, public IEventosDoComponente {
public:
    explicit TFxNFe(QObject *owner = nullptr);
    ~TFxNFe() override;

    // Signs and validates every note, sends them as one batch (at most 50) and, when asked and a DANFE
    // printer is linked, prints the confirmed ones.
    bool Enviar(const QString &ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    // Sends the notes as they stand, for a caller that has just signed and validated them and left them
    // unchanged: signing them again would only give the same bytes. Prints nothing.
    bool EnviarAssinadas(const QString &ALote, bool Sincrono = false, bool Zipado = false);
    // Sends the events (at most 20), completing them from the loaded note of their key.
    bool EnviarEvento(int idLote);
    bool DistribuicaoDFePorUltNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU);
    bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AchNFe);
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList *sMensagem = nullptr,
                     const QStringList *sCC = nullptr, const QStringList *Anexos = nullptr,
                     const QByteArray *StreamNFe = nullptr, const QString &NomeArq = QString(),
                     const QStringList *sReplyTo = nullptr) override;

    // The linked DANFE / DANFC-e printer (not owned); the link is mutual and cleared when either goes.
    TFxDFeDANFeReport *DANFE() const override { return FDANFE.data(); }
    void SetDANFE(TFxDFeDANFeReport *danfe) override;
    TArquivosConf *Arquivos() const override;
    bool EmissaoPathNFe() const override;
    int QuantidadeNotas() const override;
    const INotaDANFe *Nota(int indice) const override;

    TNotasFiscais *NotasFiscais() const { return FNotasFiscais.get(); }
    TCartaCorrecao *CartaCorrecao() const { return FCartaCorrecao.get(); }
    TEventoNFe *EventoNFe() const override { return FEventoNFe.get(); }
    TinutNFe *InutNFe() const override { return FInutNFe.get(); }
    TWebServices *WebServices() const { return FWebServices.get(); }

    TConfiguracoesNFe *Configuracoes() const { return static_cast<TConfiguracoesNFe *>(TFxDFe::Configuracoes()); }

    QString GetNomeModeloDFe() override;
    QString GetNameSpaceURI() override { return TRegrasNFe::GetNameSpaceURI(); }
    QString NomeSchemaDoServico(const QString &servico) override;
    // The schema file of a service kind for the version (the nearest earlier one when missing); empty
    // when the schema folder holds none of its versions.
    QString GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);

    TStatusFxNFe Status() const { return FStatus; }
    void SetStatus(TStatusFxNFe stNewStatus);

    // The table entry of a service kind for the configured state (or the virtual authority of the
    // contingency form) and environment.
    void LerServicoDeParams(TLayOut LayOutServico, double &Versao, QString &URL, QString &Servico, QString &SoapAction);
    QString LerVersaoDeParams(TLayOut LayOutServico);
    // The framework's lookup, with a service or action the table names relative to the NF-e WSDL
    // namespace ("NFeAutorizacao4") made a full URI, as the authorities expect.
    void LerServicoDeParams(const QString &modeloDFe, const QString &uf, TpcnTipoAmbiente ambiente,
                            const QString &servico, double &versao, QString &url, QString &servicoWsdl,
                            QString &soapAction);
    using TFxDFe::LerServicoDeParams;
    using TFxDFe::LerVersaoDeParams;

    TRegrasNFe Regras() const { return TRegrasNFe(Configuracoes()->Geral()->ParametrosRegras(), this); }

    QString LerURL(const QString &modelo, const QString &uf, TpcnTipoAmbiente ambiente, double versao,
                   const QString &chave) const override;

protected:
    TConfiguracoes *CriarConfiguracoesDFe() override { return new TConfiguracoesNFe(this); }

private:
    bool ConsultarDistribuicaoDFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU, const QString &ANSU,
                                  const QString &AchNFe);
    // Raises the refusal through GerarException; false when the log handler took it.
    bool Recusar(const QString &motivo);
    // The batch's own limits (at least one note, at most 50); false on a refusal the log handler took.
    bool LoteAceitavel();
    // Fills blank data of an event from the loaded note of its key; false on a refusal the log
    // handler took.
    bool CompletarEventoDaNota(TInfEvento &evento);

    TStatusFxNFe FStatus = TStatusFxNFe::stIdle;
    QPointer<TFxDFeDANFeReport> FDANFE;
    // Made in this order and freed in the same order.
    std::unique_ptr<TNotasFiscais> FNotasFiscais;
    std::unique_ptr<TCartaCorrecao> FCartaCorrecao;
    std::unique_ptr<TEventoNFe> FEventoNFe;
    std::unique_ptr<TinutNFe> FInutNFe;
    std::unique_ptr<TWebServices> FWebServices;
};
