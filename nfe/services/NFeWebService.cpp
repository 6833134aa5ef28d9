/*
 * Supplies the steps shared by the NF-e service calls. PrepararServico saves the transport
 * settings and publishes FStatus, DefinirURL fills address and version from FLayout, and
 * EncerrarServico puts the saved settings back and returns the component to idle. A derived class
 * must therefore set FStatus and FLayout beforehand, normally in its Clear.
 */
#include "nfe/services/NFeWebService.h"

#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/ChaveAcesso.h"

TNFeWebService::TNFeWebService(TFxNFe *AOwner)
    : TDFeWebService(AOwner), FPConfiguracoesNFe(AOwner->Configuracoes()), FPNFe(AOwner)
{
}

void TNFeWebService::Clear()
{
    TDFeWebService::Clear();
    FStatus = TStatusFxNFe::stIdle;
    if (FPNFe->SSL())
        FPNFe->SSL()->UseCertificateHTTP = true;
}

TpcnModeloDF TNFeWebService::ModeloDaChaveOuPadrao(const QString &chave) const
{
    const QString modelo = ModeloDaChave(chave.trimmed());
    if (modelo == QLatin1String("55"))
        return TpcnModeloDF::moNFe;
    if (modelo == QLatin1String("65"))
        return TpcnModeloDF::moNFCe;
    return FPConfiguracoesNFe->Geral()->ModeloDF();
}

void TNFeWebService::PrepararServico()
{
    // Saved first, so that a refused start still ends with the settings it found.
    FOldSSLType = FPNFe->SSL()->SSLType;
    FOldHeaderElement = HeaderElement;
    TDFeWebService::PrepararServico();
    // Done after the saved copy was taken, so EncerrarServico can bring the header back.
    if (FPConfiguracoesNFe->Geral()->VersaoDF == TpcnVersaoDF::ve400)
        HeaderElement.clear();
    FPNFe->SetStatus(FStatus);
}

void TNFeWebService::DefinirURL()
{
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    double versao = 0;
    FPNFe->LerServicoDeParams(FLayout, versao, URL, Servico, SoapAction);
    // Two decimals are forced, so 3.1 becomes 3.10 and 4 becomes 4.00.
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeWebService::EncerrarServico()
{
    FPNFe->SSL()->SSLType = FOldSSLType;
    HeaderElement = FOldHeaderElement;
    FPNFe->SetStatus(TStatusFxNFe::stIdle);
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
    // Looks the version up only when DefinirURL has not already supplied it.
    if (VersaoServico.isEmpty())
        VersaoServico = FPNFe->LerVersaoDeParams(FLayout);
    return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

QString TNFeWebService::ConteudoResposta(const QStringList &elementos) const
{
    for (const QString &e : elementos) {
        const QString c = ExtrairConteudoTag(RetornoWS, e).trimmed();
        if (!c.isEmpty())
            return c;
    }
    return QString();
}
