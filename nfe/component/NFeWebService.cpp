/*
 * Supplies the steps shared by the NF-e service calls: resetting state, finding the address,
 * preparing and restoring the transport, and saving notes. PrepararServico stores the TLS type and
 * SOAP header before changing anything, and EncerrarServico puts them back and returns the
 * component to idle. DefinirURL fills the address, service, action and version that the concrete
 * services then complete or replace. The component passed as owner is dereferenced at
 * construction, so it must exist by then.
 */
#include "nfe/component/NFeWebService.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/model/ConversaoNFe.h"

#include <QDir>
#include <QFile>
#include <QPointer>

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

void TNFeWebService::LimparServico(TStatusFxNFe status, TLayOut layout, const QString &arqEnv, const QString &arqResp)
{
    // The class name in the call is needed: a service's own Clear calls LimparServico, so a plain
    // virtual Clear() here would come back to that override and recurse without end.
    TNFeWebService::Clear();
    FStatus = status;
    FLayout = layout;
    ArqEnv = arqEnv;
    ArqResp = arqResp;
}

void TNFeWebService::LerServicoDaTabela(const QString &modelo, const QString &uf, TpcnTipoAmbiente ambiente,
                                        TpcnVersaoDF versaoDF)
{
    VersaoServico.clear();
    URL.clear();
    double versao = VersaoDFParaNumero(versaoDF);
    FPNFe->LerServicoDeParams(modelo, uf, ambiente, LayOutParaServico(FLayout), versao, URL, Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeWebService::ServicoDaTabelaOuPadrao(const QString &servico, const QString &acao)
{
    // The service is settled first because the default action is built from it: a table entry with
    // a service but no action gets that same service followed by acao.
    if (Servico.isEmpty())
        Servico = MontarNameSpaceWsdl() + servico;
    if (SoapAction.isEmpty())
        SoapAction = Servico + acao;
}

QString TNFeWebService::UFDoServico(int cUF) const
{
    // In the two SVC contingencies the address belongs to the virtual authority, so cUF is
    // ignored.
    switch (FPConfiguracoesNFe->Geral()->FormaEmissao) {
    case TpcnTipoEmissao::teSVCAN: return QStringLiteral("SVC-AN");
    case TpcnTipoEmissao::teSVCRS: return QStringLiteral("SVC-RS");
    default: return CodigoUFParaSigla(cUF);
    }
}

bool TNFeWebService::ServicoAntigoDaBahia(TpcnModeloDF modelo) const
{
    const TGeralConfNFe *g = FPConfiguracoesNFe->Geral();
    return FPConfiguracoesNFe->WebServices()->UFCodigo() == 29 && modelo == TpcnModeloDF::moNFe &&
           g->VersaoDF == TpcnVersaoDF::ve310 && g->FormaEmissao == TpcnTipoEmissao::teNormal;
}

QString TNFeWebService::DataHoraOuVazio(const QDateTime &d) { return d.isValid() ? FormatarDataHora(d) : QString(); }

bool TNFeWebService::ExecutarOuGerarException()
{
    if (Executar())
        return true;
    FPNFe->GerarException(Msg);
    return false;
}

NotaFiscal *TNFeWebService::NotaDaChave(const TNotasFiscais *notas, const QString &chave)
{
    return notas ? notas->NotaDaChave(chave) : nullptr;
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
    // The header is cleared after the base step, so nothing the base sets there survives in layout
    // 4.00. The status comes last: if the base step throws, this method has not changed the
    // component's status.
    TDFeWebService::PrepararServico();
    if (FPConfiguracoesNFe->Geral()->VersaoDF == TpcnVersaoDF::ve400)
        HeaderElement.clear();
    FPNFe->SetStatus(FStatus);
}

void TNFeWebService::DefinirURL()
{
    // Emptied before the lookup so that nothing from an earlier call remains;
    // ServicoDaTabelaOuPadrao relies on an empty name to know that the table gave none.
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    double versao = 0;
    FPNFe->LerServicoDeParams(FLayout, versao, URL, Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeWebService::PrepararIntegrador()
{
    if (auto *integrador = dynamic_cast<INFeIntegrador *>(FPNFe->Integrador()))
        integrador->SetNomeComponente(ModeloDFParaPrefixo(FPConfiguracoesNFe->Geral()->ModeloDF()).toUpper());
}

void TNFeWebService::Transmitir()
{
    QPointer<QObject> integrador = FPNFe->Integrador();
    if (!integrador || FPConfiguracoesNFe->Geral()->ModeloDF() != TpcnModeloDF::moNFe) {
        TDFeWebService::Transmitir();
        return;
    }
    // Linked again also after a failure; one destroyed meanwhile stays unlinked.
    struct Religar {
        TFxNFe *componente;
        QPointer<QObject> &integrador;
        // religar is declared after integrador, so it is destroyed first and the reference is
        // still valid here, on a normal return as well as on an exception.
        ~Religar() { componente->SetIntegrador(integrador.data()); }
    } religar{FPNFe, integrador};
    FPNFe->SetIntegrador(nullptr);
    TDFeWebService::Transmitir();
}

void TNFeWebService::RestaurarTransporte()
{
    // Needs the values saved by PrepararServico; without them the TLS type would become LT_all and
    // the header empty, their initial values.
    FPNFe->SSL()->SSLType = FOldSSLType;
    HeaderElement = FOldHeaderElement;
}

void TNFeWebService::EncerrarServico()
{
    RestaurarTransporte();
    FPNFe->SetStatus(TStatusFxNFe::stIdle);
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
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

QString TNFeWebService::MensagemNfeProcNaoMontado(const NotaFiscal &nota, const TProcNFe &wrapper)
{
    return QStringLiteral("Não foi possível montar o XML autorizado (nfeProc) da nota ") + nota.NumID() +
           QStringLiteral(": ") + wrapper.Gerador().ListaDeAlertas.join(QStringLiteral("; "));
}

void TNFeWebService::SalvarNotaProcessada(NotaFiscal &nota) const
{
    const TArquivosConfNFe *a = FPConfiguracoesNFe->Arquivos();
    if (!a->Salvar || (a->SalvarApenasNFeProcessadas && !nota.Processada()))
        return;
    // Paths are normalised for comparison and lookup: backslashes become slashes and "." parts go,
    // so "a\.\b.xml" equals "a/b.xml".
    const auto comparavel = [](const QString &c) { return QDir::cleanPath(QString(c).replace(QLatin1Char('\\'), QLatin1Char('/'))); };
    const QString atual = nota.NomeArq;
    if (!atual.isEmpty() && QFile::exists(comparavel(atual)))
        FPNFe->Gravar(atual, nota.XMLOriginal());
    // With no current name this test is true as well, so a note without a file yet is saved under
    // its default name.
    if (comparavel(nota.CalcularNomeArquivoCompleto()) != comparavel(atual))
        nota.GravarXML();
}
