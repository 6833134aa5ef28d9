/*
 * Asks the authority for the state of its NF-e service and turns the answer into plain fields, a
 * log text and a true or false result. Clear starts from the configured environment and state, the
 * service names and the request follow the layout version, and TratarResposta overwrites the
 * fields with what came back. The request takes its version from VersaoServico, so the address
 * must have been looked up before DefinirDadosMsg runs.
 */
#include "nfe/component/NFeStatusServico.h"

#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/FusoHorario.h"
#include "dfe/validators/UFs.h"
#include "nfe/messages/MensagensNFe.h"
#include "nfe/messages/PedidosNFe.h"
#include "nfe/messages/RetornosNFe.h"

#include <QUrl>

void TNFeStatusServico::Clear()
{
    LimparServico(TStatusFxNFe::stNFeStatusServico, TLayOut::LayNfeStatusServico, QStringLiteral("ped-sta"),
                  QStringLiteral("sta"));
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = QDateTime();
    TMed = 0;
    dhRetorno = QDateTime();
    xObs.clear();
    // Environment and state begin as configured, so they already have a value before an answer
    // exists; TratarResposta replaces both with the answer's.
    tpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
}

void TNFeStatusServico::DefinirServicoEAction()
{
    const TGeralConfNFe *g = FPConfiguracoesNFe->Geral();
    const QString wsdl = MontarNameSpaceWsdl();
    if (g->VersaoDF == TpcnVersaoDF::ve400) {
        ServicoDaTabelaOuPadrao(QStringLiteral("NFeStatusServico4"), QStringLiteral("/nfeStatusServicoNF"));
        return;
    }
    // In the other layouts the names from the table are overwritten. Bahia's old service appends
    // the method to the action, while the newer one uses the service name itself as the action.
    if (ServicoAntigoDaBahia(g->ModeloDF())) {
        Servico = wsdl + QStringLiteral("NfeStatusServico");
        SoapAction = Servico + QStringLiteral("/NfeStatusServicoNF");
    } else {
        Servico = wsdl + QStringLiteral("NfeStatusServico2");
        SoapAction = Servico;
    }
}

void TNFeStatusServico::DefinirDadosMsg()
{
    TConsStatServ pedido(VersaoServico, AtributoNamespaceNFe(), QString(), true);
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    pedido.tpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    pedido.cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    pedido.GerarXML();
    DadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

bool TNFeStatusServico::TratarResposta()
{
    // The answer's element name varies with the service, so the candidates are tried in this
    // order.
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
    dhRecbto = r.dhRecbto;
    // Compared as moments, with the offset the answer was written with (the reader keeps only the wall
    // clock, which differs from ours in another time zone). Only an answer ahead of the clock is set back.
    QDateTime momento = QDateTime::fromString(ExtrairConteudoTag(RetWS, QStringLiteral("dhRecbto")).trimmed(), Qt::ISODate);
    if (!momento.isValid())
        momento = r.dhRecbto;
    // The 50-minute limit (3000 seconds) separates an hour's offset from smaller clock
    // differences: an answer 58 minutes ahead (3480) goes back one hour, one 10 minutes ahead
    // (600) stays.
    if (r.dhRecbto.isValid() && enderecoDaSefazVirtualRS() && QDateTime::currentDateTime().secsTo(momento) > 50 * 60 &&
        !EmHorarioDeVeraoNaUF(CodigoUFParaSigla(cUF), r.dhRecbto))
        dhRecbto = r.dhRecbto.addSecs(-60 * 60);
    Msg = xMotivo + QStringLiteral("\r\n") + xObs;
    if (FPConfiguracoesNFe->WebServices()->AjustaAguardaConsultaRet)
        FPConfiguracoesNFe->WebServices()->AguardarConsultaRet = TMed * 1000;
    // Any code but 107 gives false, yet the fields and Msg above are already updated.
    return cStat == 107;
}

bool TNFeStatusServico::enderecoDaSefazVirtualRS() const
{
    const QString host = QUrl(URL).host();
    const QString marca = HostSefazVirtualRS.trimmed();
    if (host.isEmpty() || marca.isEmpty())
        return false;
    // The dot before the marker makes just the host itself or a real subdomain match, not a longer
    // name that happens to end in the same letters.
    return host.compare(marca, Qt::CaseInsensitive) == 0 || host.endsWith(QLatin1Char('.') + marca, Qt::CaseInsensitive);
}

QString TNFeStatusServico::MontarMensagemLog()
{
    // One substitution pass: a "%n" in the authority's texts stays as it came.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\n"
                          "Status Descrição: %5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\n"
                          "Observação: %10\r\n")
        .arg(versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo, CodigoUFParaSigla(cUF),
             DataHoraOuVazio(dhRecbto), QString::number(TMed), DataHoraOuVazio(dhRetorno), xObs);
}

QString TNFeStatusServico::MontarMensagemErro(const std::exception &)
{
    return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}
