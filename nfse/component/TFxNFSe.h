#pragma once

// The NFS-e component: the municipality's settings, the RPS list, the web-service set that sends it
// and the optional DANFS-e printer. EnviarSincrono sends the whole list and follows up with the batch
// consultations the settings ask for; waits go through Aguardar, which a caller may replace. Every
// failure is an EFxNFSeException with a Portuguese text.

#include "dfe/component/TFxDFe.h"
#include "nfse/component/NotasFiscaisNFSe.h"
#include "nfse/component/TFxNFSeDANFSeClass.h"
#include "nfse/config/TConfiguracoesNFSe.h"
#include "nfse/conversao/OperacoesNFSe.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace quelvar::nfse {

class TWebServices;
struct FiltroConsultaNFSe;

class TFxNFSe : public TFxDFe {
    Q_OBJECT
public:
    explicit TFxNFSe(QObject *owner = nullptr);
    ~TFxNFSe() override;

    TConfiguracoesNFSe *Configuracoes() const { return static_cast<TConfiguracoesNFSe *>(TFxDFe::Configuracoes()); }
    TNotasFiscais &NotasFiscais() const { return *FNotasFiscais; }
    TWebServices &WebServices() const { return *FWebServices; }
    TStatusFxNFSe Status() const { return FStatus; }
    void SetStatus(TStatusFxNFSe status);

    bool EnviarSincrono(int ALote, bool Imprimir = true) { return EnviarSincrono(QString::number(ALote), Imprimir); }
    bool EnviarSincrono(const QString &ALote, bool Imprimir = true);

    // The other operations: each sets its inputs, runs and raises the operation's messages on False.
    bool GerarLote(const QString &ALote, int AqMaxRps = 50, bool ASincrono = false);
    bool Enviar(const QString &ALote, bool Imprimir = true, int AqMaxRps = 50);
    bool TesteEnviar(const QString &ALote);
    bool Gerar(const QString &ARps, const QString &ALote = QStringLiteral("1"), bool Imprimir = true);
    bool ConsultarSituacao(const QString &AProtocolo, const QString &ANumLote = QString());
    bool ConsultarLoteRps(const QString &AProtocolo, const QString &ANumLote = QString());
    bool ConsultarNFSeporRps(const QString &ANumero, const QString &ASerie, const QString &ATipo,
                             int ACodMunicipioTOM = 0, const QString &ANumLote = QString());
    bool ConsultarNFSe(const FiltroConsultaNFSe &AFiltro);
    bool ConsultarURL(const QString &ANumeroNFSe, const QString &ACNPJPrestador, const QString &ACodigoTribMun = QString());
    bool CancelarNFSe(const QString &ACodigoCancelamento, const QString &ANumeroNFSe = QString(),
                      const QString &AMotivoCancelamento = QString());
    bool SubstituirNFSe(const QString &ACodigoCancelamento, const QString &ANumeroNFSe,
                        const QString &AMotivoCancelamento = QString());

    QString GetNumID(const TNFSe *ANFSe) const;
    QString GerarIntegridade(const QString &AXML);
    void LerServicoDeParams(TLayOutNFSe layout, double &versao, QString &url) const;
    using TFxDFe::LerVersaoDeParams;
    QString LerVersaoDeParams(TLayOutNFSe layout);
    QString GetNomeModeloDFe() override { return QStringLiteral("NFSe"); }
    // The base's mail, with the component's status stNFSeEmail while it runs and idle after, also on failure.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList *sMensagem = nullptr,
                     const QStringList *sCC = nullptr, const QStringList *anexos = nullptr,
                     const QByteArray *streamNFe = nullptr, const QString &nomeArq = QString(),
                     const QStringList *sReplyTo = nullptr) override;
    QString GetNameSpaceURI() override { return {}; }
    QString NomeSchemaDoServico(const QString &servico) override;
    [[noreturn]] void GerarExcecao(const QString &texto) const;

    TFxNFSeDANFSeClass *DANFSE() const { return FDANFSE.data(); }
    void SetDANFSE(TFxNFSeDANFSeClass *danfse);

    // Every wait of a send (between consultations) goes through here; milliseconds.
    std::function<void(int)> Aguardar;

protected:
    TConfiguracoes *CriarConfiguracoesDFe() override;

private:
    void ImprimirConfirmadas(bool Imprimir);
    std::unique_ptr<TNotasFiscais> FNotasFiscais;
    std::unique_ptr<TWebServices> FWebServices;
    QPointer<TFxNFSeDANFSeClass> FDANFSE;
    TStatusFxNFSe FStatus = TStatusFxNFSe::stNFSeIdle;
};

} // namespace quelvar::nfse
