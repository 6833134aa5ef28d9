/*
 * Runs one SOAP call to a fiscal web service as a fixed sequence that derived services fill in.
 * Executar prepares the address and action, has the message built, wraps it in an envelope, saves
 * it, transmits it and has the reply interpreted, logged and saved. The steps pass their data
 * through shared members: DadosMsg feeds EnvelopeSoap, and Transmitir leaves the raw reply in
 * RetornoWS. The default steps for the URL, action, message and reply raise an error, so a service
 * must override them. Settings, logging, saving and the connection come from the owner.
 */
#include "dfe/webservice/TDFeWebService.h"

#include "dfe/signature/FxDFeUtil.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/FusoHorario.h"

#include <QDateTime>

namespace {

QString q(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

QString mensagemDe(const std::exception& e)
{
    // EFxException carries its own message text; for other exceptions the bytes of what() are read
    // as UTF-8.
    const auto* fx = dynamic_cast<const EFxException*>(&e);
    return fx ? fx->Message() : QString::fromUtf8(e.what());
}

}  // namespace

std::function<void(const QString&)>& TDFeWebService::ExibirMensagem()
{
    // One callback shared by all services, created on first use and empty until someone assigns it
    // through the returned reference.
    static std::function<void(const QString&)> exibir;
    return exibir;
}

// Without an owner the configuration pointer is null as well, which is why several methods test
// only FPDFeOwner before using both.
TDFeWebService::TDFeWebService(TFxDFe* dono)
    : FPDFeOwner(dono), FPConfiguracoes(dono ? dono->Configuracoes() : nullptr)
{
    // Called from a constructor, this reaches the Clear of this class even if a derived one
    // overrides it; a derived service has to initialise its own fields.
    Clear();
}

void TDFeWebService::Clear()
{
    DadosMsg.clear();
    RetornoWS.clear();
    RetWS.clear();
    Msg.clear();
}

void TDFeWebService::RegistrarLogServico(const QString& mensagem, bool exibir)
{
    if (mensagem.isEmpty() || !FPDFeOwner)
        return;
    bool tratado = false;
    FPDFeOwner->FazerLog(mensagem, tratado);
    // The message is displayed only if the log step did not mark it as handled, the caller asked
    // for it, the setting allows it and a callback is set.
    if (!tratado && exibir && FPConfiguracoes->WebServices()->Visualizar && ExibirMensagem())
        ExibirMensagem()(mensagem);
}

void TDFeWebService::LevantarErroServico(const QString& mensagem, const std::exception* e)
{
    // PrepararServico and others go on without a return after this call, so they count on it not
    // coming back.
    if (FPDFeOwner)
        FPDFeOwner->GerarException(mensagem, e);
    else
        throw EFxDFeException(mensagem);
}

void TDFeWebService::PrepararServico()
{
    Clear();
    DefinirURL();
    if (URL.isEmpty())
        LevantarErroServico(QStringLiteral("URL não definida para: ") + NomeClasse());
    DefinirServicoEAction();
    if (Servico.isEmpty())
        LevantarErroServico(QStringLiteral("Servico não definido para: ") + NomeClasse());
    if (SoapAction.isEmpty())
        LevantarErroServico(QStringLiteral("SoapAction não definido para: ") + NomeClasse());
    // "*" is how a service declares that it has no action. It must be cleared after the empty test
    // above, which would otherwise reject it.
    if (SoapAction == QStringLiteral("*"))
        SoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction()
{
    Servico.clear();
    SoapAction.clear();
    LevantarErroServico(QStringLiteral("DefinirServicoEAction não implementado para: ") + NomeClasse());
}

void TDFeWebService::DefinirURL() { LevantarErroServico(QStringLiteral("DefinirURL não implementado para: ") + NomeClasse()); }

void TDFeWebService::DefinirDadosMsg()
{
    DadosMsg.clear();
    LevantarErroServico(QStringLiteral("DefinirDadosMsg não implementado para: ") + NomeClasse());
}

void TDFeWebService::MontarEnvelopeSoap()
{
    const QString& p = SoapVersion;
    QString envelope = QLatin1Char('<') + p + QStringLiteral(":Envelope ") + SoapEnvelopeAtributtes + QLatin1Char('>');
    // The header is built only when an element name is set, so a service without one never reaches
    // MontarCabecalhoSoap and its default error.
    if (!HeaderElement.isEmpty())
        envelope += QLatin1Char('<') + p + QStringLiteral(":Header>") + QLatin1Char('<') + HeaderElement
                    + QStringLiteral(" xmlns=") + q(Servico) + QLatin1Char('>') + MontarCabecalhoSoap() + QStringLiteral("</")
                    + HeaderElement + QLatin1Char('>') + QStringLiteral("</") + p + QStringLiteral(":Header>");
    // DadosMsg goes in as it stands, without escaping, so it must already be well-formed XML and
    // carry no XML declaration of its own.
    envelope += QLatin1Char('<') + p + QStringLiteral(":Body>") + QLatin1Char('<') + BodyElement + QStringLiteral(" xmlns=")
                + q(Servico) + QLatin1Char('>') + DadosMsg + QStringLiteral("</") + BodyElement + QLatin1Char('>')
                + QStringLiteral("</") + p + QStringLiteral(":Body>") + QStringLiteral("</") + p + QStringLiteral(":Envelope>");
    EnvelopeSoap = envelope;
}

void TDFeWebService::GravarArquivoEnvio()
{
    if (ArqEnv.isEmpty() || !FPDFeOwner)
        return;
    // Taken once so that both files share the same prefix, since the default one reads the clock.
    const QString prefixo = PrefixoArquivo();
    if (FPConfiguracoes->Geral()->Salvar)
        FPDFeOwner->Gravar(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral(".xml"), DadosMsg, QString(), XmlAssinado(DadosMsg));
    // The envelope is saved before Transmitir runs, so an XML declaration added there does not
    // appear in this file.
    if (FPConfiguracoes->WebServices()->Salvar)
        FPDFeOwner->Gravar(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral("-soap.xml"), EnvelopeSoap, QString(),
                           XmlAssinado(EnvelopeSoap));
}

void TDFeWebService::SalvarResposta()
{
    if (ArqResp.isEmpty() || !FPDFeOwner)
        return;
    const QString prefixo = PrefixoArquivo();
    if (FPConfiguracoes->Geral()->Salvar)
        FPDFeOwner->Gravar(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral(".xml"), RetWS, QString(), true);
    if (FPConfiguracoes->WebServices()->Salvar)
        FPDFeOwner->Gravar(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral("-soap.xml"), RetornoWS, QString(), true);
}

void TDFeWebService::Transmitir()
{
    RetWS.clear();
    RetornoWS.clear();
    TDFeSSL* ssl = FPDFeOwner->SSL();
    // The expiry date is checked only when a certificate is configured and the setting asks for
    // it. This happens before the retry loop, so an expired certificate raises directly and
    // OnTransmitError is not called.
    const TCertificadosConf* cert = FPConfiguracoes->Certificados();
    if ((!cert->NumeroSerie().isEmpty() || !cert->DadosPFX().isEmpty() || !cert->ArquivoPFX().isEmpty())
        && cert->VerificarValidade) {
        const QDateTime vencimento = ssl->CertDataVenc();
        if (vencimento < QDateTime::currentDateTime())
            throw EFxDFeException(QStringLiteral("Data de Validade do Certificado já expirou: ") + FormatarData(vencimento.date()));
    }
    // The body travels as UTF-8 (the transport encodes the text), or as ISO-8859-1 where the envelope
    // declares it (a service that reads only that); a signed envelope is not touched, since its
    // signature covers its bytes.
    const bool xml = MimeType.isEmpty() || MimeType.contains(QStringLiteral("xml"), Qt::CaseInsensitive);
    if (xml && XmlDeclaraLatin1(EnvelopeSoap) && !MimeType.contains(QLatin1String("charset")))
        MimeType += QStringLiteral("; charset=iso-8859-1");
    else if (xml && !XmlAssinado(EnvelopeSoap) && !XmlDeclaraUTF8(EnvelopeSoap))
        EnvelopeSoap = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + ApagarDeclaracaoXml(EnvelopeSoap);
    // Set only to enter the loop; each pass clears it, and just OnTransmitError can ask for
    // another. There is no limit here, so the handler has to stop asking at some point.
    bool retentar = true;
    while (retentar) {
        retentar = false;
        bool tratado = false;
        RetWS.clear();
        RetornoWS.clear();
        int codigoHttp = 0;
        int codigoInterno = 0;
        try {
            // A handler in OnTransmit replaces the built-in connection. Its non-zero internal code
            // is turned into an exception so that both routes end in the same error handling.
            if (FPDFeOwner->OnTransmit) {
                FPDFeOwner->OnTransmit(EnvelopeSoap, URL, SoapAction, MimeType, RetornoWS, codigoHttp, codigoInterno);
                if (codigoInterno != 0)
                    throw EFxDFeException(QStringLiteral("Erro ao Transmitir"));
            } else {
                try {
                    RetornoWS = ssl->Enviar(EnvelopeSoap, URL, SoapAction, MimeType, AuthorizationHeader);
                } catch (...) {
                    // The codes are copied before rethrowing, because the outer handler passes
                    // these local variables to OnTransmitError.
                    codigoHttp = ssl->HTTPResultCode();
                    codigoInterno = ssl->InternalErrorCode();
                    throw;
                }
                codigoHttp = ssl->HTTPResultCode();
                codigoInterno = ssl->InternalErrorCode();
            }
        } catch (...) {
            if (FPDFeOwner->OnTransmitError)
                FPDFeOwner->OnTransmitError(codigoHttp, codigoInterno, URL, EnvelopeSoap, SoapAction, retentar, tratado);
            // With tratado set and no retry, the method returns normally and the caller goes on to
            // TratarResposta, even though the transmission failed.
            if (!retentar && !tratado)
                throw;
        }
    }
}

bool TDFeWebService::TratarResposta()
{
    LevantarErroServico(QStringLiteral("TratarResposta não implementado para: ") + NomeClasse());
    return false;
}

void TDFeWebService::VerificarRetornoVazio()
{
    // Transmitir fills RetornoWS but leaves RetWS empty, so the content must be extracted into
    // RetWS before this test. The raw reply, if there is one, is added to the message.
    if (RetWS.isEmpty())
        throw EFxDFeException(QStringLiteral("Erro ao obter resposta do webservice.")
                              + (RetornoWS.isEmpty() ? QString() : QStringLiteral("\r\n") + RetornoWS));
}

QString TDFeWebService::MontarNameSpaceWsdl() { return FPDFeOwner->GetNameSpaceURI() + QStringLiteral("/wsdl/"); }

void TDFeWebService::AssinarDadosMsg(const QString& xml, const QString& docElement, const QString& infElement,
                                     const QString& prefixoErro, const QString& signatureNode,
                                     const QString& selectionNamespaces, const QString& idSignature)
{
    try {
        // DadosMsg is replaced only if signing succeeds; on failure it keeps its earlier text and
        // the error is raised again behind the caller's prefix.
        DadosMsg = FPDFeOwner->SSL()->Assinar(xml, docElement, infElement, signatureNode, selectionNamespaces, idSignature,
                                              QString());
    } catch (const std::exception& e) {
        LevantarErroServico(prefixoErro + (prefixoErro.isEmpty() ? QString() : QStringLiteral("\r\n")) + mensagemDe(e));
    }
}

// GerarVersaoDadosSoap raises by default, so a service that sets HeaderElement must override it or
// this method.
QString TDFeWebService::MontarCabecalhoSoap() { return MontarTagUF() + GerarVersaoDadosSoap(); }

QString TDFeWebService::GerarVersaoDadosSoap()
{
    LevantarErroServico(QStringLiteral("GerarVersaoDadosSoap não implementado para: ") + NomeClasse());
    return {};
}

QString TDFeWebService::MontarTagUF()
{
    return QStringLiteral("<cUF>") + QString::number(FPConfiguracoes->WebServices()->UFCodigo()) + QStringLiteral("</cUF>");
}

QString TDFeWebService::PrefixoArquivo() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")); }

void TDFeWebService::AplicarOpcoesGerador(TGeradorOpcoes& opcoes) const
{
    opcoes.FormatoAlerta = FPConfiguracoes->Geral()->FormatoAlerta();
    opcoes.RetirarAcentos = FPConfiguracoes->Geral()->RetirarAcentos;
    opcoes.RetirarEspacos = FPConfiguracoes->Geral()->RetirarEspacos;
    opcoes.IdentarXML = FPConfiguracoes->Geral()->IdentarXML;
    opcoes.QuebraLinha = FPConfiguracoes->WebServices()->QuebradeLinha;
    // Has an effect beyond the options passed in: the configured time zone is assigned to the
    // object ConfiguracaoFusoHorario returns.
    ConfiguracaoFusoHorario().Assign(FPConfiguracoes->WebServices()->TimeZoneConf);
}

bool TDFeWebService::Executar()
{
    RegistrarLogServico(QStringLiteral("Inicio ") + NomeClasse(), false);
    // Stands outside the try block, so a failure while preparing leaves without calling
    // EncerrarServico.
    PrepararServico();
    bool resultado = false;
    try {
        DefinirDadosMsg();
        // Has to run between building the message and wrapping it, so that any change it makes to
        // DadosMsg reaches the envelope.
        if (UsarIntegrador())
            PrepararIntegrador();
        MontarEnvelopeSoap();
        GravarArquivoEnvio();
        try {
            Transmitir();
            // Logging and saving are repeated in the handler so that a reply that could not be
            // interpreted is still kept. A failed transmission skips both.
            try {
                resultado = TratarResposta();
            } catch (...) {
                RegistrarLogServico(MontarMensagemLog(), true);
                SalvarResposta();
                throw;
            }
            RegistrarLogServico(MontarMensagemLog(), true);
            SalvarResposta();
        } catch (const std::exception& e) {
            resultado = false;
            // Standard exceptions are raised again with the service's own message and the original
            // as cause; other types pass unchanged to the outer handler.
            LevantarErroServico(MontarMensagemErro(e), &e);
        }
    } catch (...) {
        // Closes the service on the error path before passing the exception on; the call after the
        // block does the same on success.
        EncerrarServico();
        throw;
    }
    EncerrarServico();
    return resultado;
}
