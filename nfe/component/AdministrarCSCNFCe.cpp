/*
 * Asks the NFC-e service to consult, create or revoke security codes and reads its answer. The
 * request is filled from the public fields, and the answer is parsed into FRetAdmCSCNFCe, from
 * which the success flag and the log text are taken. The steps that save or quote these texts are
 * wrapped so that the codes are masked only while the base class runs them.
 */
#include "nfe/component/AdministrarCSCNFCe.h"

#include "nfe/messages/MensagensNFe.h"
#include "nfe/messages/PedidosNFe.h"

#include <QRegularExpression>

#include <vector>

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TFxNFe *AOwner) : TNFeWebService(AOwner)
{
    FStatus = TStatusFxNFe::stAdmCSCNFCe;
}

void TAdministrarCSCNFCe::Clear()
{
    LimparServico(TStatusFxNFe::stAdmCSCNFCe, TLayOut::LayAdministrarCSCNFCe, QStringLiteral("ped-csc"),
                  QStringLiteral("csc"));
    // A new result object drops the previous answer, so a reference taken earlier from
    // retAdmCSCNFCe() is no longer valid after this.
    FRetAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    Servico = MontarNameSpaceWsdl() + QStringLiteral("CscNFCe");
    SoapAction = Servico + QStringLiteral("/admCscNFCe");
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    TAdmCSCNFCe pedido;
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    pedido.Versao = VersaoServico;
    pedido.tpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    pedido.raizCNPJ = RaizCNPJ;
    pedido.indOP = indOP;
    pedido.idCsc = idCsc;
    pedido.codigoCsc = codigoCsc;
    pedido.GerarXML();
    DadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

bool TAdministrarCSCNFCe::TratarResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("cscNFCeResult"), QStringLiteral("nfeResultMsg")});
    // Runs before parsing, so an empty answer is reported as such and not as a result without
    // status.
    VerificarRetornoVazio();
    FRetAdmCSCNFCe->Leitor.Arquivo = RetWS;
    FRetAdmCSCNFCe->LerXml();
    Msg = FRetAdmCSCNFCe->xMotivo;
    // Only 150 to 153 count as success; 149 or 154 returns false, with the reason already in Msg.
    return FRetAdmCSCNFCe->cStat >= 150 && FRetAdmCSCNFCe->cStat <= 153;
}

void TAdministrarCSCNFCe::comCodigosOcultos(std::initializer_list<QString *> textos, const std::function<void()> &gravar)
{
    // The answer may carry its elements with a namespace prefix, or escaped as the text of another one.
    static const QRegularExpression codigo(QStringLiteral(
        "((?:<|&lt;)(?:[\\w.-]+:)?codigoCsc\\b(?:(?!&gt;)[^>])*(?:>|&gt;))[^<&]*((?:<|&lt;)/(?:[\\w.-]+:)?codigoCsc\\s*(?:>|&gt;))"));
    std::vector<std::pair<QString *, QString>> originais;
    for (QString *t : textos) {
        originais.emplace_back(t, *t);
        // Keeps both tags and replaces what lies between them with a fixed run of asterisks, so
        // the code's length does not show either.
        t->replace(codigo, QStringLiteral("\\1****************\\2"));
    }
    // The real texts must come back, even after an exception, because the masked ones are of no
    // use for sending or parsing. It moves the copies out, so it may run only once on each path.
    const auto restaurar = [&] {
        for (auto &[t, original] : originais)
            *t = std::move(original);
    };
    try {
        gravar();
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}

void TAdministrarCSCNFCe::GravarArquivoEnvio()
{
    comCodigosOcultos({&DadosMsg, &EnvelopeSoap}, [this] { TNFeWebService::GravarArquivoEnvio(); });
}

void TAdministrarCSCNFCe::VerificarRetornoVazio()
{
    // Its error message quotes the whole answer.
    comCodigosOcultos({&RetornoWS}, [this] { TNFeWebService::VerificarRetornoVazio(); });
}

void TAdministrarCSCNFCe::SalvarResposta()
{
    // RetWS is extracted from the answer, so the code can stand in both texts and both are masked.
    comCodigosOcultos({&RetWS, &RetornoWS}, [this] { TNFeWebService::SalvarResposta(); });
}

QString TAdministrarCSCNFCe::MontarMensagemLog()
{
    const TRetAdmCSCNFCe &r = *FRetAdmCSCNFCe;
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n")
        .arg(r.versao, TipoAmbienteParaTexto(r.tpAmb), QString::number(r.cStat), r.xMotivo);
}

QString TAdministrarCSCNFCe::MontarMensagemErro(const std::exception &)
{
    return QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.");
}
