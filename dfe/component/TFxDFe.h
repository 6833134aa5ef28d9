/*
 * Declares the base that fiscal document components build on, joining settings, the signing and
 * transport facade, the service table and outside links. Construction runs through Inicializar,
 * which uses the virtual methods for the settings class and the namespace; those must therefore
 * work before any caller has touched the object. Afterwards callers set handlers and settings, and
 * descendants supply the schema names and the model name. The service table and schema list are
 * filled on first need.
 */
#pragma once

#include "dfe/component/FxMail.h"
#include "dfe/config/TConfiguracoes.h"
#include "dfe/services/TTabelaServicos.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/util/FxBase.h"

#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

using TFxDFeOnTransmit = std::function<void(const QString& dados, const QString& url, const QString& soapAction,
                                            const QString& mimeType, QString& resposta, int& httpResultCode,
                                            int& internalErrorCode)>;
using TFxDFeOnTransmitError = std::function<void(int httpError, int internalError, const QString& url,
                                                 const QString& dadosEnviados, const QString& soapAction,
                                                 bool& retentar, bool& tratado)>;
using TFxGravarLog = std::function<void(const QString& linha, bool& tratado)>;

// Base of the fiscal document components: owns the settings, the signing and transport facade and
// the service-address table, and offers file saving, logging, error raising and schema lookup.
class TFxDFe : public TFxComponent, public IDFeDono {
    Q_OBJECT
public:
    // For the base class used on its own: virtual calls made inside this constructor reach only
    // the base versions.
    explicit TFxDFe(QObject* owner = nullptr) : TFxDFe(owner, true) {}
    ~TFxDFe() override;

    // The facade stays owned here and is null until Inicializar has created it.
    TDFeSSL* SSL() override { return FSSL.get(); }
    TConfiguracoes* Configuracoes() const { return FConfiguracoes; }

    // Links to components this one does not own; cleared when they are destroyed.
    void SetMAIL(QObject* mail) { FMAIL = mail; }
    // An object of the wrong type can be linked without complaint; it then reads as null here,
    // just like no link at all.
    IFxMail* MAIL() const { return dynamic_cast<IFxMail*>(FMAIL.data()); }
    void SetIntegrador(QObject* integrador) { FIntegrador = integrador; }
    QObject* Integrador() const { return FIntegrador.data(); }

    // These handlers are empty by default, and calling an empty std::function throws, so test each
    // one before use.
    TFxDFeOnTransmit OnTransmit;
    TFxDFeOnTransmitError OnTransmitError;
    std::function<void()> OnStatusChange;
    TFxGravarLog OnGerarLog;
    // The handler is stored in the facade, not here. It can be set only once the facade exists,
    // and running Inicializar again would lose it.
    void SetOnAntesDeAssinar(const TDFeSSLAntesDeAssinar& evento) { FSSL->AntesDeAssinar = evento; }
    TDFeSSLAntesDeAssinar OnAntesDeAssinar() const { return FSSL->AntesDeAssinar; }

    bool Gravar(const QString& nomeArquivo, const QString& conteudoXML, const QString& aPath = QString(),
                bool conteudoEhUTF8 = true);
    void FazerLog(const QString& msg, bool& tratado);
    // Not certain to throw: a log handler that marks the message as handled makes it return.
    void GerarException(const QString& msg, const std::exception* e = nullptr);
    virtual void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem = nullptr,
                             const QStringList* sCC = nullptr, const QStringList* anexos = nullptr,
                             const QByteArray* streamNFe = nullptr, const QString& nomeArq = QString(),
                             const QStringList* sReplyTo = nullptr);

    // An empty name, as returned here, means that the service's version is not matched against
    // schema files.
    virtual QString NomeSchemaDoServico(const QString& servico) { return {}; }
    QString VersaoDoArquivoSchema(const QString& arquivo) const;
    static QString VersaoSchemaParaTexto(double versao);
    static double TextoParaVersaoSchema(const QString& texto);
    // versao is both input and output, and is set to 0 when no file fits; pass a copy if the
    // requested value is still needed.
    QString LocalizarArquivoSchema(const QString& nomeSchema, double& versao);
    QString GetNomeModeloDFe() override { return {}; }
    // Read once, during Inicializar, and copied to the facade, so a value that changes later has
    // no effect there.
    virtual QString GetNameSpaceURI() { return {}; }

    virtual void CarregarIniServicos(bool somenteSeNaoCarregado = true);
    void LerServicoChaveDeParams(const QString& secao, const QString& servico, double& versao, QString& url);
    void LerDeParams(const QString& secao, const QString& servico, double& versao, QString& resultado);
    void LerServicoDeParams(const QString& modeloDFe, const QString& uf, TpcnTipoAmbiente ambiente,
                            const QString& servico, double& versao, QString& url, QString& servicoWsdl,
                            QString& soapAction);
    void LerServicoDeParams(const QString& modeloDFe, const QString& uf, TpcnTipoAmbiente ambiente,
                            const QString& servico, double& versao, QString& url);
    virtual double LerVersaoDeParams(const QString& modeloDFe, const QString& uf, TpcnTipoAmbiente ambiente,
                                     const QString& servico, double versaoBase);
    virtual QString LerURLDeParams(const QString& modeloDFe, const QString& uf, TpcnTipoAmbiente ambiente,
                                   const QString& servico, double versaoBase);

protected:
    // Descendants pass false and call Inicializar() at the end of their constructor, so that their
    // own settings class and namespace are used.
    TFxDFe(QObject* owner, bool inicializar);
    void Inicializar();
    // The result must be allocated with new, since the destructor deletes it; an override should
    // also pass this as the owner.
    virtual TConfiguracoes* CriarConfiguracoesDFe() { return new TConfiguracoes(this); }

private:
    std::unique_ptr<TDFeSSL> FSSL;
    TConfiguracoes* FConfiguracoes = nullptr;
    QPointer<QObject> FMAIL;
    QPointer<QObject> FIntegrador;
    // Valid only for the folder recorded in FPathSchemas, so the two must change together.
    QStringList FListaDeSchemas;
    QString FPathSchemas;
    // Filled by CarregarIniServicos, which the look-ups call first; read it only after that.
    TTabelaServicos FPIniParams;
    // Used both to build schema file names and to take the version out of them, so one change
    // affects both directions.
    const QString FPSeparadorVersaoSchema = QStringLiteral("_v");
};
