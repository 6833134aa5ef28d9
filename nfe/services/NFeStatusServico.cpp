/*
 * Asks the authority whether its service is up and keeps the answer in public fields. Clear resets
 * them and picks the status and layout that the base class uses to look up the address.
 * DefinirServicoEAction then settles the SOAP names, DefinirDadosMsg builds the request, and
 * TratarResposta copies the parsed reply into the fields. The two message builders turn the
 * outcome into text for the log or for an error.
 */
#include "nfe/services/NFeStatusServico.h"

#include "dfe/util/FxDatas.h"
#include "dfe/validators/FusoHorario.h"
#include "dfe/validators/UFs.h"
#include "nfe/messages/MensagensNFe.h"
#include "nfe/messages/PedidosNFe.h"
#include "nfe/messages/RetornosNFe.h"

namespace {

// An invalid date gives an empty text, so dates still at the value set by Clear show as blanks in
// the log.
QString dataOuVazio(const QDateTime &d) { return d.isValid() ? FormatarDataHora(d) : QString(); }

}  // namespace

void TNFeStatusServico::Clear()
{
    // Must run first: the base Clear sets FStatus to stIdle, which the next line replaces.
    TNFeWebService::Clear();
    FStatus = TStatusFxNFe::stNFeStatusServico;
    FLayout = TLayOut::LayNfeStatusServico;
    ArqEnv = QStringLiteral("ped-sta");
    ArqResp = QStringLiteral("sta");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = QDateTime();
    TMed = 0;
    dhRetorno = QDateTime();
    xObs.clear();
    // Environment and state start from the configuration and are overwritten by the reply in
    // TratarResposta.
    tpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
}

void TNFeStatusServico::DefinirServicoEAction()
{
    const TGeralConfNFe *g = FPConfiguracoesNFe->Geral();
    const QString wsdl = MontarNameSpaceWsdl();
    if (g->VersaoDF == TpcnVersaoDF::ve400) {
        // In 4.00 the names found by DefinirURL win and only blanks are filled. SoapAction comes
        // second because it is built on the final Servico.
        if (Servico.isEmpty())
            Servico = wsdl + QStringLiteral("NFeStatusServico4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeStatusServicoNF");
        return;
    }
    // Older layouts overwrite whatever the table gave. The first pair of names needs all four
    // conditions; state 29 with another model, version or emission type takes the second pair.
    if (FPConfiguracoesNFe->WebServices()->UFCodigo() == 29 && g->ModeloDF() == TpcnModeloDF::moNFe &&
        g->VersaoDF == TpcnVersaoDF::ve310 && g->FormaEmissao == TpcnTipoEmissao::teNormal) {
        Servico = wsdl + QStringLiteral("NfeStatusServico");
        SoapAction = Servico + QStringLiteral("/NfeStatusServicoNF");
    } else {
        Servico = wsdl + QStringLiteral("NfeStatusServico2");
        SoapAction = Servico;
    }
}

void TNFeStatusServico::DefinirDadosMsg()
{
    // VersaoServico must already be set by DefinirURL.
    TConsStatServ pedido(VersaoServico, AtributoNamespaceNFe(), QString(), true);
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    pedido.tpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    pedido.cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    pedido.GerarXML();
    DadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

bool TNFeStatusServico::TratarResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("nfeStatusServicoNF2Result"), QStringLiteral("NfeStatusServicoNFResult"),
                              QStringLiteral("nfeResultMsg")});
    VerificarRetornoVazio();
    TRetConsStatServ r;
    r.Leitor.Arquivo = RetWS;
    r.LerXml();
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    TMed = r.tMed;
    dhRetorno = r.dhRetorno;
    xObs = r.xObs;
    // The test below uses the reply's own time: 15:00 received at 14:02 is 58 minutes off, above
    // the limit of 50, and is stored as 14:00.
    dhRecbto = r.dhRecbto;
    // The virtual authority of Rio Grande do Sul answers an hour ahead outside daylight saving time.
    if (URL.contains(QLatin1String("svrs"), Qt::CaseInsensitive) && r.dhRecbto.isValid() &&
        qAbs(r.dhRecbto.secsTo(QDateTime::currentDateTime())) > 50 * 60 &&
        !EmHorarioDeVeraoNaUF(CodigoUFParaSigla(cUF), r.dhRecbto))
        dhRecbto = r.dhRecbto.addSecs(-3600);
    Msg = xMotivo + QStringLiteral("\r\n") + xObs;
    // Changes the shared configuration, not just this object: a TMed of 5 stores 5000.
    if (FPConfiguracoesNFe->WebServices()->AjustaAguardaConsultaRet)
        FPConfiguracoesNFe->WebServices()->AguardarConsultaRet = TMed * 1000;
    // Any other code returns false, with the fields already filled.
    return cStat == 107;
}

QString TNFeStatusServico::MontarMensagemLog()
{
    // The first arg call fills %1 to %9 and the second fills %10.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\n"
                          "Status Descrição: %5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\n"
                          "Observação: %10\r\n")
        .arg(versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo, CodigoUFParaSigla(cUF),
             dataOuVazio(dhRecbto), QString::number(TMed), dataOuVazio(dhRetorno))
        .arg(xObs);
}

QString TNFeStatusServico::MontarMensagemErro(const std::exception &)
{
    return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}
