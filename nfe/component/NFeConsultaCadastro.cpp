/*
 * Queries a state's taxpayer registry and copies the answer's header into public fields. The query
 * is a document number plus the state in UF, which DefinirURL fills from the configuration when it
 * is empty and which the lookup, the tag and the message read through ufConsulta(). For MT in
 * version ve400 two changes belong together: another BodyElement, set in PrepararServico and put
 * back in EncerrarServico, and an extra element around the message.
 */
#include "nfe/component/NFeConsultaCadastro.h"

#include "dfe/validators/UFs.h"
#include "nfe/messages/PedidosNFe.h"

// BodyElement is saved already here, so EncerrarServico has a value to restore even if
// PrepararServico did not run.
TNFeConsultaCadastro::TNFeConsultaCadastro(TFxNFe *AOwner) : TNFeWebService(AOwner), FOldBodyElement(BodyElement)
{
    FStatus = TStatusFxNFe::stNFeCadastro;
}

void TNFeConsultaCadastro::SetIE(const QString &valor)
{
    FIE = valor;
    // The comma joins both clears into one statement under the if. An empty value therefore
    // empties just its own field and leaves the other two as they are.
    if (!valor.isEmpty())
        FCNPJ.clear(), FCPF.clear();
}

void TNFeConsultaCadastro::SetCNPJ(const QString &valor)
{
    FCNPJ = valor;
    if (!valor.isEmpty())
        FIE.clear(), FCPF.clear();
}

void TNFeConsultaCadastro::SetCPF(const QString &valor)
{
    FCPF = valor;
    if (!valor.isEmpty())
        FIE.clear(), FCNPJ.clear();
}

void TNFeConsultaCadastro::Clear()
{
    LimparServico(TStatusFxNFe::stNFeCadastro, TLayOut::LayNfeCadastro, QStringLiteral("ped-cad"),
                  QStringLiteral("cad"));
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    DhCons = QDateTime();
    FRetConsCad = std::make_unique<TRetConsCad>();
}

bool TNFeConsultaCadastro::mt() const
{
    return FPConfiguracoesNFe->Geral()->VersaoDF == TpcnVersaoDF::ve400 && ufConsulta() == QLatin1String("MT");
}

void TNFeConsultaCadastro::PrepararServico()
{
    TNFeWebService::PrepararServico();
    // Saved after the base has prepared the service, so what is put back later is the value the
    // base left, not the MT one.
    FOldBodyElement = BodyElement;
    if (mt())
        BodyElement = QStringLiteral("consultaCadastro");
}

void TNFeConsultaCadastro::EncerrarServico()
{
    TNFeWebService::EncerrarServico();
    BodyElement = FOldBodyElement;
}

void TNFeConsultaCadastro::DefinirURL()
{
    if (UF.isEmpty())
        UF = FPConfiguracoesNFe->WebServices()->UF();
    LerServicoDaTabela(FxNFe()->GetNomeModeloDFe(), ufConsulta(), FPConfiguracoesNFe->WebServices()->Ambiente,
                       FPConfiguracoesNFe->Geral()->VersaoDF);
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    const QString wsdl = MontarNameSpaceWsdl();
    if (FPConfiguracoesNFe->Geral()->VersaoDF != TpcnVersaoDF::ve400) {
        Servico = wsdl + QStringLiteral("CadConsultaCadastro2");
        SoapAction = Servico;
        return;
    }
    ServicoDaTabelaOuPadrao(QStringLiteral("CadConsultaCadastro4"), QStringLiteral("/consultaCadastro"));
}

QString TNFeConsultaCadastro::MontarTagUF()
{
    // Taken from UF and not from cUF, which holds the configured state or that of the last answer.
    return QStringLiteral("<cUF>") + QString::number(SiglaUFParaCodigo(ufConsulta())) + QStringLiteral("</cUF>");
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad pedido;
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    pedido.UF = ufConsulta();
    pedido.IE = FIE;
    pedido.CNPJ = FCNPJ;
    pedido.CPF = FCPF;
    // Fixed here, independent of the document version used to look up the address.
    pedido.Versao = QStringLiteral("2.00");
    pedido.GerarXML();
    DadosMsg = pedido.Gerador.ArquivoFormatoXML;
    if (mt())
        DadosMsg = QStringLiteral("<nfeDadosMsg>") + DadosMsg + QStringLiteral("</nfeDadosMsg>");
}

bool TNFeConsultaCadastro::TratarResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("consultaCadastro2Result"), QStringLiteral("nfeResultMsg"),
                              QStringLiteral("consultaCadastro4Result")});
    VerificarRetornoVazio();
    FRetConsCad->Leitor.Arquivo = RetWS;
    FRetConsCad->LerXML();
    versao = FRetConsCad->versao;
    verAplic = FRetConsCad->verAplic;
    cStat = FRetConsCad->cStat;
    xMotivo = FRetConsCad->xMotivo;
    DhCons = FRetConsCad->dhCons;
    cUF = FRetConsCad->cUF;
    Msg = xMotivo;
    // Other statuses give false, yet the fields above are already filled for the caller to read.
    return cStat == 111 || cStat == 112;
}

QString TNFeConsultaCadastro::MontarMensagemLog()
{
    return QStringLiteral("Versão Layout: %1 \r\nVersão Aplicativo: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n"
                          "UF: %5 \r\nConsulta: %6 \r\n")
        .arg(versao, verAplic, QString::number(cStat), xMotivo, CodigoUFParaSigla(cUF),
             DataHoraOuVazio(DhCons));
}
