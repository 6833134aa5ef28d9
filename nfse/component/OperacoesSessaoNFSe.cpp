// Sessions around a provider's calls and the free sending of a prepared message.

#include "nfse/component/OperacoesLoteNFSe.h"

#include "dfe/util/FxXmlTexto.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/retornos/LimpezaRetornoNFSe.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

} // namespace

// Prepares the text first, then reads it for proEL alone; with another provider it returns false
// and InfAbrirSessao stays as it was.
bool TretAbrirSessao::LerXml()
{
    PrepararLeitorResposta(Leitor, Provedor);
    return Provedor == P::proEL && LerProtegido([this] { return LerXml_proEL(); });
}

bool TretAbrirSessao::LerXml_proEL()
{
    InfAbrirSessao.HashIdent = campo("return");
    // The loop has no upper limit: it ends at the first index without a "mensagens" group or at
    // the first entry without a text.
    for (int i = 1;; ++i) {
        const QString t = Leitor.rExtrai(1, QStringLiteral("mensagens"), QString(), i);
        if (t.isEmpty())
            break;
        // "CCCC - texto": four characters of code, three of separator.
        QString texto = campo("mensagens");
        // When the field reader finds nothing, the text is taken straight from the extracted tag.
        if (texto.isEmpty())
            texto = ExtrairConteudoTag(t, QStringLiteral("mensagens"), false, true, true);
        // For "E001 - Falha" the code is "E001" and mid(7) starts at "Falha". An entry shorter
        // than eight characters has no text and ends the loop.
        const QString mensagem = texto.mid(7).trimmed();
        if (mensagem.isEmpty())
            break;
        mensagemTexto(texto.left(4), mensagem);
    }
    return true;
}

void TNFSeAbrirSessao::Clear()
{
    TNFSeWebService::Clear();
    HashIdent.clear();
}

void TNFSeAbrirSessao::DefinirDadosMsg()
{
    // An opening call has no fields to fill, hence the empty first function.
    MontarCorpo(false, [](TNFSeG &) {}, [](TNFSeG &g) { return g.Gera_DadosMsgAbrirSessao(); });
    if (Geral().ConfigAssinar().AbrirSessao && !DadosMsg.isEmpty())
        AssinarDadosMsg(DadosMsg, TagGrupo, QString(), QStringLiteral("Falha ao Assinar - Abrir Sessão: "));
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
    // Checked last, so an empty body skips the signing above and is reported here.
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        Indisponivel();
}

// The result of LerXml is not used: success means that no message was collected. Each message adds
// at least two line breaks to Msg, so even one with blank texts makes the result false.
bool TNFSeAbrirSessao::TratarResposta()
{
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().AbrirSessao);
    TretAbrirSessao r;
    r.Leitor.Arquivo = RetWS;
    r.Provedor = Provedor;
    r.LerXml();
    // Keeps the session's identifier in the operation; closing a session puts HashIdent in its own
    // message.
    HashIdent = r.InfAbrirSessao.HashIdent;
    Msg.clear();
    aMsg.clear();
    // Every message counts here: a session answer has no success notices.
    const auto &m = r.InfAbrirSessao.MsgRetorno;
    for (qsizetype i = 0; i < m.Count(); ++i) {
        aMsg += BlocoMensagem(*m.Items(i));
        Msg += m.Items(i)->Mensagem + kCRLF + m.Items(i)->Correcao + kCRLF;
    }
    return Msg.isEmpty();
}

void TNFSeFecharSessao::DefinirDadosMsg()
{
    MontarCorpo(
        false, [this](TNFSeG &g) { g.HashIdent = HashIdent; }, [](TNFSeG &g) { return g.Gera_DadosMsgFecharSessao(); });
    if (Geral().ConfigAssinar().FecharSessao && !DadosMsg.isEmpty())
        AssinarDadosMsg(DadosMsg, TagGrupo, QString(), QStringLiteral("Falha ao Assinar - Fechar Sessão: "));
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        Indisponivel();
}

// Closing counts as done once an answer has arrived: its content is kept in RetWS but not examined
// for messages.
bool TNFSeFecharSessao::TratarResposta()
{
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().FecharSessao);
    Msg.clear();
    aMsg.clear();
    return true;
}

void TNFSeEnvioWebService::Clear()
{
    TNFSeWebService::Clear();
    FVersao.clear();
}

// The caller's action also serves as the service name, which the error text below shows.
void TNFSeEnvioWebService::DefinirServicoEAction()
{
    SoapAction = SoapActionEnvio;
    Servico = SoapAction;
}

// Sends the caller's XML unchanged. The message is parsed only to find its "versao" attribute, so
// versao="2.02" gives FVersao the value that GerarVersaoDadosSoap wraps.
void TNFSeEnvioWebService::DefinirDadosMsg()
{
    FCabecalhoStr = Geral().ConfigXML().CabecalhoStr;
    FDadosStr = Geral().ConfigXML().DadosStr;
    TLeitor leitor;
    leitor.Arquivo = XMLEnvio;
    leitor.Grupo = XMLEnvio;
    FVersao = leitor.rAtributo(QStringLiteral("versao=")).toString();
    DadosMsg = XMLEnvio;
}

// Returns true for any answer; judging the content of the body is left to the caller.
bool TNFSeEnvioWebService::TratarResposta()
{
    RetWS = ExtrairConteudoTag(RetornoWS, QStringLiteral("soap:Body"), false, true, true);
    return true;
}

// The exception's own text is not used, so the message is the same for every kind of failure.
QString TNFSeEnvioWebService::MontarMensagemErro(const std::exception &)
{
    return QStringLiteral("WebService: ") + Servico + kCRLF + QStringLiteral("- Inativo ou Inoperante tente novamente.");
}

} // namespace quelvar::nfse
