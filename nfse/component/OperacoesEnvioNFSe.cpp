/*
 * Sends a batch of RPS in one synchronous call and, where the provider does not answer with the
 * notes at once, follows the batch until they can be read. TWebServices::EnviaSincrono picks the
 * sending operation, hands its protocol and batch number to the situation and batch consultations,
 * and runs these if the configuration asks for it. The operations build their message in
 * DefinirDadosMsg and interpret the reply in TratarResposta. They are long-lived objects working
 * on the same list of notes, so results of an earlier call must be cleared before new ones are
 * read. NotaRetornada is the signal that the send already brought the notes and nothing more need
 * be asked.
 */
#include "nfse/component/OperacoesEnvioNFSe.h"

#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "nfse/component/NotasFiscaisNFSe.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/requisicoes/ConjuntosProvedores.h"
#include "nfse/retornos/LimpezaRetornoNFSe.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

const QString kCRLF = QStringLiteral("\r\n");
constexpr int kMaximoRps = 50;

} // namespace

TNFSeEnviarSincrono::TNFSeEnviarSincrono(TFxNFSe *dono, TNotasFiscais *notas)
    : TNFSeWebService(dono, notas, operacoes::EnviarSincrono())
{
}

void TNFSeEnviarSincrono::Clear()
{
    // The protocol decides how a reply is treated and is passed to the consultations, so one from
    // an earlier batch must not survive here.
    TNFSeWebService::Clear();
    Protocolo.clear();
}

void TNFSeEnviarSincrono::DefinirDadosMsg()
{
    const int quantidade = FNotasFiscais->Count();
    if (quantidade == 0)
        LevantarErroServico(QStringLiteral("ERRO: Nenhum RPS adicionado ao Lote"));
    // A batch of 50 passes and one of 51 is refused, before any message is built.
    if (quantidade > kMaximoRps)
        LevantarErroServico(QStringLiteral("ERRO: Conjunto de RPS transmitidos (máximo de 50 RPS) excedido. Quantidade atual: ") +
                            QString::number(quantidade));
    MontarCorpo(
        true,
        [this, quantidade](TNFSeG &g) {
            g.NumeroLote = NumeroLote;
            g.QtdeNotas = quantidade;
            g.Notas = vNotas;
            PreencherCabecalhoDoLote(g, *FNotasFiscais);
        },
        [](TNFSeG &g) { return g.Gera_DadosMsgEnviarSincrono(); });
    // The password data goes just before the closing tag, so DadosMsg must still end with TagF
    // here. With 200 characters and a TagF of 20, it is inserted at position 180.
    if (Provedor == P::proAEG)
        DadosMsg.insert(DadosMsg.size() - TagF.size(), DadosSenha);
    // IPM's file goes up by a form the program builds, without an envelope.
    if (DadosMsg.isEmpty() || (DadosEnvelope.isEmpty() && Provedor != P::proIPM))
        Indisponivel();
    DefinirNoAssinatura(TagGrupo);
    // Actcon receives the batch under the ordinary group name. Text and TagGrupo change together
    // and before signing, so that the signer looks for the name the message really has.
    if (Provedor == P::proActcon) {
        DadosMsg.replace(QStringLiteral("EnviarLoteRpsSincronoEnvio"), QStringLiteral("EnviarLoteRpsEnvio"));
        TagGrupo = QStringLiteral("EnviarLoteRpsEnvio");
    }
    FNotasFiscais->NumeroLote = NumeroLote;
    DadosMsg = FNotasFiscais->AssinarLote(DadosMsg, TagGrupo, TagElemento, Geral().ConfigAssinar().Lote, xSignatureNode,
                                          xDSIGNSLote, xIdSignature);
    // The schema check runs on the text returned by the signing, so the signature is part of what
    // is validated.
    if (Geral().ConfigSchemas().Validar)
        FNotasFiscais->ValidarLote(DadosMsg, Cfg()->Arquivos()->PathSchemas() + Geral().ConfigSchemas().ServicoEnviarSincrono);
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
    // The size is checked last because the signature and the declaration change the length of what
    // is sent.
    if (const QString excesso = ExcessoDeDados(DadosMsg); !excesso.isEmpty())
        LevantarErroServico(excesso);
}

bool TNFSeEnviarSincrono::TratarResposta()
{
    Msg.clear();
    aMsg.clear();
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().RecSincrono);
    // IPM answers the upload with the note's number itself.
    NotaRetornada = RetWS.contains(QStringLiteral("CompNfse")) ||
                    (Provedor == P::proIPM && RetWS.contains(QStringLiteral("<numero_nfse>")));
    // With the notes in the reply there is no receipt to read, and EnviaSincrono stops after this
    // send.
    if (NotaRetornada)
        return AplicarNotasRetornadas();
    // The receipt is read ahead of the provider branches, so FRetEnvLote is available to the
    // callers in those cases too.
    const TInfRec &inf = LerReciboDoLote(FRetEnvLote);
    if (em(Provedor, {P::proSP, P::proNotaBlu}))
        return NotasPorChave();
    if (Provedor == P::proSigIss && inf.Sucesso == QLatin1String("1"))
        return NotaDoRetornoSigISS(inf);
    // Every note of the batch gets the same protocol and reception time, as the receipt speaks for
    // the batch and not for single notes.
    if (!Protocolo.isEmpty()) {
        for (int i = 0; i < FNotasFiscais->Count(); ++i) {
            FNotasFiscais->Items(i).NFSe().Protocolo = Protocolo;
            FNotasFiscais->Items(i).NFSe().dhRecebimento = DataRecebimento;
        }
        aMsg = BlocoRecebimento(QStringLiteral("Numero do Lote : ") + inf.NumeroLote + kCRLF);
    }
    for (qsizetype i = 0; i < inf.MsgRetorno.Count(); ++i)
        AdicionarMensagem(*inf.MsgRetorno.Items(i));
    // Both conditions are needed: a receipt with a protocol still counts as a failure if Msg holds
    // any text.
    return !inf.Protocolo.isEmpty() && Msg.isEmpty();
}

// SigISS answers the note's call with the note: its number (read as the receipt's protocol), its
// verification code and its link; no consultation follows. A refusal's messages are the send's error.
bool TNFSeEnviarSincrono::NotaDoRetornoSigISS(const TInfRec &inf)
{
    TNFSe r;
    r.Numero = inf.Protocolo;
    r.Protocolo = inf.Protocolo;
    r.dhRecebimento = inf.DataRecebimento;
    const auto campo = [this](const char *tag) {
        // The values are cut from raw XML, so entities have to be decoded: a link holding
        // a=1&amp;b=2 becomes a=1&b=2.
        return ConverterEntidadesHTML(ExtrairConteudoTag(RetWS, QString::fromLatin1(tag)).trimmed().toUtf8());
    };
    r.CodigoVerificacao = campo("autenticidade");
    r.Link = campo("LinkImpressao");
    r.XML = RetWS;
    CopiarNotaUnica(r);
    // The note counts as returned only if the batch's first note ended up confirmed. Items(0)
    // exists because DefinirDadosMsg refuses an empty batch.
    NotaRetornada = FNotasFiscais->Items(0).Confirmada;
    for (qsizetype i = 0; i < inf.MsgRetorno.Count(); ++i)
        AdicionarMensagem(*inf.MsgRetorno.Items(i));
    return NotaRetornada;
}

// The São Paulo family answers the batch at once: each issued note is a key (number, verification code,
// the RPS it came from) beside the alerts and errors, and no consultation follows. The answer that names
// the note is what is kept of it.
bool TNFSeEnviarSincrono::NotasPorChave()
{
    // This has to come first, since the loop relies on the confirmations and XML it leaves on the
    // notes.
    const bool sucesso = AplicarNotasRetornadas();
    for (int i = 0; i < FNotasFiscais->Count(); ++i) {
        NotaFiscal &n = FNotasFiscais->Items(i);
        // Notes left unconfirmed are skipped, and a note that already has its own XML keeps it.
        if (!n.Confirmada || !n.XMLNFSe.isEmpty())
            continue;
        // One such note is enough to end the send without consultations.
        NotaRetornada = true;
        TNFSe &nfse = n.NFSe();
        const QString pasta = Cfg()->Arquivos()->GetPathNFSe(QDateTime::currentDateTime(), ExtrairDigitos(nfse.Prestador.Cnpj),
                                                             ExtrairDigitos(nfse.Prestador.InscricaoEstadual));
        const QString nome = NomeArquivoNFSe(nfse);
        n.NomeArq = pasta + QLatin1Char('/') + nome;
        // The whole reply is stored on each of these notes, so three notes from one batch hold the
        // same text.
        n.XMLNFSe = RetWS;
        // NomeArq is set even when saving is off; only the writing of the file depends on this
        // option.
        if (Cfg()->Arquivos()->Salvar)
            FxNFSe->Gravar(nome, RetWS, pasta);
    }
    return sucesso;
}

TNFSeConsultarSituacaoLoteRPS::TNFSeConsultarSituacaoLoteRPS(TFxNFSe *dono, TNotasFiscais *notas)
    : TNFSeWebService(dono, notas, operacoes::ConsultarSituacao())
{
}

void TNFSeConsultarSituacaoLoteRPS::Clear()
{
    TNFSeWebService::Clear();
    FSituacao.clear();
}

bool TNFSeConsultarSituacaoLoteRPS::Executar()
{
    FxNFSe->SetStatus(TStatusFxNFSe::stNFSeConsultaSituacao);
    try {
        const TWebServicesConf &w = *Cfg()->WebServices();
        // The provider is given time before the first question. After it come at most Tentativas
        // more, so a setting of 3 means up to four requests.
        Aguardar(int(w.AguardarConsultaRet));
        bool aguardando = TNFSeWebService::Executar();
        for (int n = 0; aguardando && n < w.Tentativas(); ++n) {
            // Pauses between attempts last at least one second: a configured 200 ms becomes 1000.
            Aguardar(std::max(1000, int(w.IntervaloTentativas())));
            aguardando = TNFSeWebService::Executar();
        }
    } catch (...) {
        // The status must return to idle on failure too, before the exception goes on to the
        // caller.
        FxNFSe->SetStatus(TStatusFxNFSe::stNFSeIdle);
        throw;
    }
    FxNFSe->SetStatus(TStatusFxNFSe::stNFSeIdle);
    // The loop's flag only says whether to keep waiting. Success is decided from the last reply,
    // so running out of attempts is not in itself a failure.
    return AnalisarRetorno();
}

void TNFSeConsultarSituacaoLoteRPS::DefinirDadosMsg()
{
    MontarCorpo(
        false,
        [this](TNFSeG &g) {
            if (!DocElemento.isEmpty())
                DocElemento = Prefixo3 + DocElemento;
            g.Protocolo = Protocolo;
            g.NumeroLote = NumeroLote;
        },
        [](TNFSeG &g) { return g.Gera_DadosMsgConsSitLote(); });
    DefinirNoAssinatura(TagGrupo);
    if (Geral().ConfigAssinar().ConsSit && !DadosMsg.isEmpty())
        AssinarDadosMsg(DadosMsg, TagGrupo, InfElemento, QStringLiteral("Falha ao Assinar - Consultar Situação do Lote: "));
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
    AjustarCorpoConsulta(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"));
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        Indisponivel();
}

bool TNFSeConsultarSituacaoLoteRPS::TratarResposta()
{
    Msg.clear();
    aMsg.clear();
    // AnalisarRetorno reads this object after the polling ends, so it must hold the latest reply
    // only.
    FRetSitLote = std::make_unique<TretSitLote>();
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().ConsSit);
    FRetSitLote->Leitor.Arquivo = RetWS;
    FRetSitLote->Provedor = Provedor;
    FRetSitLote->LerXml();
    FSituacao = FRetSitLote->InfSit.Situacao;
    // The result means that the batch is still waiting, not that it succeeded. The waiting code is
    // 1 for Equiplano and EL and 2 for the others, so a 2 from EL ends the polling.
    const bool pelaPrimeira = Provedor == P::proEquiplano || Provedor == P::proEL;
    return FSituacao == (pelaPrimeira ? QStringLiteral("1") : QStringLiteral("2"));
}

bool TNFSeConsultarSituacaoLoteRPS::AnalisarRetorno()
{
    Msg.clear();
    aMsg.clear();
    // Without a reply that was read there is nothing to judge, and the consultation fails with Msg
    // empty.
    if (!FRetSitLote)
        return false;
    const TInfSit &inf = FRetSitLote->InfSit;
    const QString titulo = LayOutNFSeParaDescricao(Layout);
    // Only a reply without messages passes its situation on to the notes and produces the summary
    // text.
    if (inf.MsgRetorno.Count() == 0) {
        for (int i = 0; i < FNotasFiscais->Count(); ++i)
            FNotasFiscais->Items(i).NFSe().Situacao = FSituacao;
        aMsg = QStringLiteral("Método........ : ") + titulo + kCRLF + QStringLiteral("Numero do Lote : ") + inf.NumeroLote +
               kCRLF + QStringLiteral("Situação...... : ") + FSituacao + '-' + DescricaoSituacaoLote(Provedor, FSituacao) + kCRLF;
    }
    for (qsizetype i = 0; i < inf.MsgRetorno.Count(); ++i) {
        const TMsgRetornoNFSeCollectionItem &m = *inf.MsgRetorno.Items(i);
        // Messages from Infiscv11, or with situation 4, are reported in aMsg but kept out of Msg,
        // so they do not make the consultation fail. The same message with situation 3 from
        // another provider does.
        if (Provedor != P::proInfiscv11 && inf.Situacao != QStringLiteral("4"))
            Msg += m.Mensagem + kCRLF + m.Correcao + kCRLF;
        aMsg += BlocoMensagem(m);
    }
    return Msg.isEmpty();
}

TNFSeConsultarLoteRPS::TNFSeConsultarLoteRPS(TFxNFSe *dono, TNotasFiscais *notas)
    : TNFSeWebService(dono, notas, operacoes::ConsultarLote())
{
}

void TNFSeConsultarLoteRPS::Clear()
{
    TNFSeWebService::Clear();
    FSituacao.clear();
}

void TNFSeConsultarLoteRPS::DefinirDadosMsg()
{
    MontarCorpo(
        false,
        [this](TNFSeG &g) {
            g.Protocolo = Protocolo;
            g.NumeroLote = NumeroLote;
        },
        [](TNFSeG &g) { return g.Gera_DadosMsgConsLote(); });
    // As in the send, the password data goes in just before the closing TagF, so this must precede
    // any change to the end of the message.
    if (Provedor == P::proAEG)
        DadosMsg.insert(DadosMsg.size() - TagF.size(), DadosSenha);
    // The protocol alone is this provider's message.
    if (Provedor == P::proNFSeBrasil)
        DadosMsg = Protocolo;
    if (Geral().ConfigAssinar().ConsLote && !DadosMsg.isEmpty())
        AssinarDadosMsg(DadosMsg, TagGrupo, InfElemento, QStringLiteral("Falha ao Assinar - Consultar Lote de RPS: "));
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
    AjustarCorpoConsulta(QStringLiteral("ConsultarLoteRpsEnvio"));
    // Here IPM is exempt from both tests, while in the synchronous send it still needs a message.
    if ((DadosMsg.isEmpty() || DadosEnvelope.isEmpty()) && Provedor != P::proIPM)
        Indisponivel();
}

bool TNFSeConsultarLoteRPS::TratarResposta()
{
    Msg.clear();
    aMsg.clear();
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().ConsLote);
    const bool r = AplicarNotasRetornadas();
    // Read after the notes are applied; when no return object exists the situation becomes empty
    // instead of keeping the previous one.
    FSituacao = RetornoNFSe() ? RetornoNFSe()->Situacao : QString();
    return r;
}

// The operations all receive the address of the owner's note list, so the owner must already have
// that list when this runs and must outlive this object. They take dono because FxNFSe is declared
// after them and is not yet set.
TWebServices::TWebServices(TFxNFSe *dono)
    : GerarLoteRPS(dono, &dono->NotasFiscais()), EnviarLoteRPS(dono, &dono->NotasFiscais()),
      EnviarSincrono(dono, &dono->NotasFiscais()), GerarNFSe(dono, &dono->NotasFiscais()),
      ConsSitLoteRPS(dono, &dono->NotasFiscais()), ConsLote(dono, &dono->NotasFiscais()),
      ConsNFSeRps(dono, &dono->NotasFiscais()), ConsNFSe(dono, &dono->NotasFiscais()),
      CancNFSe(dono, &dono->NotasFiscais()), SubNFSe(dono, &dono->NotasFiscais()),
      AbrirSessao(dono, &dono->NotasFiscais()), FecharSessao(dono, &dono->NotasFiscais()),
      ConsURL(dono, &dono->NotasFiscais()), EnvioWebService(dono, &dono->NotasFiscais()),
      TesteEnvioLoteRPS(dono, &dono->NotasFiscais()), FxNFSe(dono)
{
}

const TNFSeWebService &TWebServices::UltimoEnvio() const
{
    // Follows the route of the last EnviaSincrono; before any send the flag is false and the
    // synchronous operation is given. The cast gives both branches a common base type.
    return FPelaRecepcao ? static_cast<const TNFSeWebService &>(EnviarLoteRPS) : EnviarSincrono;
}

const TretEnvLote *TWebServices::ReciboDoUltimoEnvio() const
{
    // May be null, as the synchronous operation has no receipt until a reply has been read as one.
    return FPelaRecepcao ? EnviarLoteRPS.RetEnvLote() : EnviarSincrono.RetEnvLote();
}

bool TWebServices::EnviaSincrono(const QString &ALote)
{
    TConfiguracoesNFSe &c = *FxNFSe->Configuracoes();
    const P p = c.Geral()->Provedor();
    // A layout without a synchronous batch (GINFES and the other ABRASF 1 services) whose provider file
    // offers the batch reception sends there: the consultations below bring the notes.
    const bool pelaRecepcao = provedores::SemEnvioSincrono().contem(p) && p != P::proNenhum &&
                              !c.Geral()->ConfigEnvelope().Recepcionar.Envelope.isEmpty();
    // Stored before the send so that UltimoEnvio names the right operation even if the send fails.
    FPelaRecepcao = pelaRecepcao;
    TNFSeWebService &envio = pelaRecepcao ? static_cast<TNFSeWebService &>(EnviarLoteRPS) : EnviarSincrono;
    envio.NumeroLote = ALote;
    bool resultado = envio.Executar();
    if (!resultado)
        FxNFSe->GerarExcecao(envio.MensagemDeFalha());
    // Only the synchronous operation can report returned notes; the reception route goes on to the
    // consultations.
    if (!pelaRecepcao && EnviarSincrono.NotaRetornada)
        return resultado;
    const QString protocolo = pelaRecepcao ? EnviarLoteRPS.Protocolo : EnviarSincrono.Protocolo;
    // The inputs are filled in before the configuration is tested, so both consultations refer to
    // this batch even when they are not run here.
    ConsSitLoteRPS.Protocolo = protocolo;
    ConsSitLoteRPS.NumeroLote = envio.NumeroLote;
    ConsLote.Protocolo = protocolo;
    ConsLote.NumeroLote = envio.NumeroLote;
    // The retry loop below is driven by this flag, which must not carry over from an earlier
    // batch.
    ConsLote.LoteNaoProc = false;
    if (!c.Geral()->ConsultaLoteAposEnvio)
        return resultado;
    // The situation is asked only for version 1.00 layouts; the others go straight to the batch
    // consultation.
    if (NfseProvedorParaVersaoNFSe(p) == TVersaoNFSe::ve100 && !ConsSitLoteRPS.Executar())
        FxNFSe->GerarExcecao(ConsSitLoteRPS.MensagemDeFalha());
    const bool homologacao = c.WebServices()->Ambiente == TpcnTipoAmbiente::taHomologacao;
    // For these providers, 4R only in the test environment, the send ends here as a success
    // without consulting the batch.
    if (p == P::proInfisc || p == P::proInfiscv11 || (p == P::pro4R && homologacao))
        return true;
    const auto aguardar = [this](int ms) {
        // The wait is an optional callback; when none is set the attempts follow one another
        // without a pause.
        if (FxNFSe->Aguardar)
            FxNFSe->Aguardar(ms);
    };
    try {
        aguardar(int(c.WebServices()->AguardarConsultaRet));
        resultado = ConsLote.Executar();
        // Only these providers are asked again while the batch is unprocessed. With Tentativas at
        // 5 there are up to six consultations, and the last one's result stands.
        if (NfseProvedorParaVersaoNFSe(p) == TVersaoNFSe::ve200 || p == P::proIssDSF || p == P::proSiat)
            for (int n = 0; ConsLote.LoteNaoProc && n < c.WebServices()->Tentativas(); ++n) {
                aguardar(std::max(1000, int(c.WebServices()->IntervaloTentativas())));
                resultado = ConsLote.Executar();
            }
    } catch (...) {
        FxNFSe->SetStatus(TStatusFxNFSe::stNFSeIdle);
        throw;
    }
    FxNFSe->SetStatus(TStatusFxNFSe::stNFSeIdle);
    // Checked after the retries, so a failure in an earlier attempt does not matter once a later
    // one succeeds.
    if (!resultado)
        FxNFSe->GerarExcecao(ConsLote.MensagemDeFalha());
    return true;
}

} // namespace quelvar::nfse
