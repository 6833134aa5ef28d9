/*
 * Declares the base of the web service calls as virtual steps that share their data through the
 * object instead of passing it as arguments. Most steps take no parameter and return nothing: the
 * public strings hold the request, the envelope and the reply between them. No step is pure
 * virtual, so a descendant that leaves out an override still compiles and runs the base body.
 */
#pragma once

#include "dfe/component/TFxDFe.h"
#include "dfe/xml/TGerador.h"

#include <QString>

#include <exception>
#include <functional>

// One call to a tax authority's SOAP 1.2 web service, run by Executar as a fixed sequence of
// overridable steps. Descendants fill the abstract steps.
class TDFeWebService {
public:
    explicit TDFeWebService(TFxDFe* dono);
    virtual ~TDFeWebService() = default;

    // Shows a log line to the user (the program's message service); none by default.
    static std::function<void(const QString&)>& ExibirMensagem();

    virtual QString NomeClasse() const { return QStringLiteral("TDFeWebService"); }
    virtual bool Executar();
    virtual void Clear();
    // A null owner counts as no integrator, so the owner is tested before it is asked.
    bool UsarIntegrador() const { return FPDFeOwner && FPDFeOwner->Integrador(); }
    void AplicarOpcoesGerador(TGeradorOpcoes& opcoes) const;

    QString SoapVersion = QStringLiteral("soap12");
    // The prefix soap12 declared here is the same text as SoapVersion; change one and the other
    // must follow.
    QString SoapEnvelopeAtributtes =
        QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                       "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"");
    QString HeaderElement = QStringLiteral("nfeCabecMsg");
    QString BodyElement = QStringLiteral("nfeDadosMsg");
    QString CabMsg, DadosMsg, EnvelopeSoap, RetornoWS, RetWS, Msg, URL, VersaoServico, ArqEnv, ArqResp, Servico,
        SoapAction, MimeType, AuthorizationHeader;

protected:
    virtual void RegistrarLogServico(const QString& mensagem, bool exibir = false);
    virtual void LevantarErroServico(const QString& mensagem, const std::exception* e = nullptr);
    virtual void PrepararServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    // Does nothing here, like EncerrarServico, so a descendant overrides either one only when it
    // has work to do there.
    virtual void PrepararIntegrador() {}
    virtual void MontarEnvelopeSoap();
    virtual void GravarArquivoEnvio();
    virtual void Transmitir();
    virtual bool TratarResposta();
    virtual void SalvarResposta();
    virtual void EncerrarServico() {}
    virtual void VerificarRetornoVazio();
    virtual QString MontarNameSpaceWsdl();
    virtual void AssinarDadosMsg(const QString& xml, const QString& docElement, const QString& infElement,
                                 const QString& prefixoErro = QString(), const QString& signatureNode = QString(),
                                 const QString& selectionNamespaces = QString(), const QString& idSignature = QString());
    virtual QString MontarMensagemLog() { return {}; }
    virtual QString MontarMensagemErro(const std::exception&) { return {}; }
    virtual QString MontarCabecalhoSoap();
    virtual QString GerarVersaoDadosSoap();
    virtual QString MontarTagUF();
    virtual QString PrefixoArquivo();

    // Plain pointers that the defaulted destructor does not free: the owner must outlive this
    // object.
    TFxDFe* FPDFeOwner;
    TConfiguracoes* FPConfiguracoes;
};
