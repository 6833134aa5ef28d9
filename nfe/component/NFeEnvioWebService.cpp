/*
 * Passes a ready-made message through the shared web service call: the URL, SOAP action and XML
 * set by the caller are handed over unchanged, and the reply is cut down to the content of
 * soap:Body. The version for the SOAP data comes from the message itself, so DefinirDadosMsg has
 * to run before GerarVersaoDadosSoap.
 */
#include "nfe/component/NFeEnvioWebService.h"

#include "dfe/util/FxXmlTexto.h"

#include <QXmlStreamReader>

namespace {

// The "versao" attribute of the root element (past the declaration, comments and processing
// instructions); empty when the root has none.
QString versaoDaRaiz(const QString &xml)
{
    QXmlStreamReader leitor(xml);
    // Malformed or empty XML ends the loop too, as atEnd() turns true on a reader error; no start
    // element is current then and the version stays empty.
    while (!leitor.atEnd() && leitor.readNext() != QXmlStreamReader::StartElement) {
    }
    return leitor.isStartElement() ? leitor.attributes().value(QStringLiteral("versao")).toString() : QString();
}

}  // namespace

TNFeEnvioWebService::TNFeEnvioWebService(TFxNFe *AOwner) : TNFeWebService(AOwner)
{
    FStatus = TStatusFxNFe::stEnvioWebService;
}

void TNFeEnvioWebService::Clear()
{
    TNFeWebService::Clear();
    FStatus = TStatusFxNFe::stEnvioWebService;
    FVersao.clear();
}

void TNFeEnvioWebService::DefinirURL() { URL = URLEnvio; }

void TNFeEnvioWebService::DefinirServicoEAction()
{
    Servico = SoapActionEnvio;
    SoapAction = SoapActionEnvio;
}

void TNFeEnvioWebService::DefinirDadosMsg()
{
    FVersao = versaoDaRaiz(XMLEnvio);
    DadosMsg = XMLEnvio;
}

QString TNFeEnvioWebService::GerarVersaoDadosSoap()
{
    return QStringLiteral("<versaoDados>") + FVersao + QStringLiteral("</versaoDados>");
}

bool TNFeEnvioWebService::TratarResposta()
{
    RetWS = ExtrairConteudoTag(RetornoWS, QStringLiteral("soap:Body"));
    VerificarRetornoVazio();
    // The status inside the answer is not examined, so judging it is left to the caller.
    return true;
}

QString TNFeEnvioWebService::MontarMensagemErro(const std::exception &)
{
    return QStringLiteral("WebService: ") + Servico + QStringLiteral("\r\n") +
           QStringLiteral("- Inativo ou Inoperante tente novamente.");
}
