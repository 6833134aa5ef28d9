// Second phase of the answer reader: the message groups every provider family uses, then the blocks
// proper to some providers. Every message is appended; none replaces another.

#include "nfse/retornos/TRetornoNFSe.h"

#include <algorithm>

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }
QString U(const char *t) { return QString::fromUtf8(t); }

bool em(P p, std::initializer_list<P> l) { return std::find(l.begin(), l.end(), p) != l.end(); }

} // namespace

// Tries each known message layout in turn; an answer may match several, and each match appends its
// own messages. The outcome of the reading is not touched here, so a caller learns of a refusal
// from the message list.
void TRetornoNFSe::lerMensagens()
{
    // lerNotas can leave the reader inside the last note, so the search starts again from the
    // whole answer.
    Leitor.Grupo = Leitor.Arquivo;
    TLeitor &L = Leitor;

    // The search stops at the first spelling found, which leaves that list as the reader's current
    // element for the loops below.
    if (!L.rExtrai(1, S("ListaMensagemRetorno")).isEmpty() || !L.rExtrai(1, S("Listamensagemretorno")).isEmpty()
        || !L.rExtrai(1, S("ListaMensagemRetornoLote")).isEmpty()) {
        ParaCada(L, 2, S("MensagemRetorno"), [this, &L](const QString &) {
            TMsgRetornoNFSeCollectionItem *m = mensagem("Codigo", "Mensagem", "Correcao");
            // Runs after the three message fields are read, because selecting IdentificacaoRps
            // moves the current group away from them.
            if (em(Provedor, {P::proPVH, P::proPronimv2}) && !L.rExtrai(3, S("IdentificacaoRps")).isEmpty())
                m->ChaveNFeRPS.Numero = campo("Numero");
        });
        ParaCada(L, 2, S("MensagemRetornoLote"), [this](const QString &) { mensagem("Codigo", "Mensagem", "Correcao"); });
        ParaCada(L, 2, S("tcMensagemRetorno"), [this](const QString &) { mensagem("Codigo", "Mensagem", "Correcao"); });
    }
    // Prefixes are already gone, so a soap:Fault is found here under its plain name.
    ParaCada(L, 1, S("Fault"), [this](const QString &) { mensagem("faultcode", "faultstring", nullptr); });
    if (!L.rExtrai(1, S("mensagemRetorno")).isEmpty()) {
        if (!L.rExtrai(2, S("listaErros")).isEmpty())
            ParaCada(L, 3, S("erro"), [this](const QString &) { mensagem("cdMensagem", "dsMensagem", "dsCorrecao"); });
        if (!L.rExtrai(2, S("listaAlertas")).isEmpty())
            ParaCada(L, 3, S("alerta"), [this](const QString &) { mensagem("cdMensagem", "dsMensagem", "dsCorrecao"); });
    }
    if (!L.rExtrai(2, S("Alertas")).isEmpty())
        ParaCada(L, 3, S("Alerta"), [this](const QString &) { mensagem("Codigo", "Descricao", nullptr); });
    // Only an Erro in this form carries these fields; the SP family's Erro is read by its own block.
    if (!L.rExtrai(2, S("Erro")).isEmpty()
        && !(campo("ErroID").isEmpty() && campo("ErroMensagem").isEmpty() && campo("ErroSolucao").isEmpty()))
        mensagem("ErroID", "ErroMensagem", "ErroSolucao");
    // An Erro comes either with child fields or as bare text. For <Erro>Lote vazio</Erro> the
    // field Descricao is empty, so the text of the element becomes the message.
    if (!L.rExtrai(2, S("Erros")).isEmpty())
        ParaCada(L, 3, S("Erro"), [this, &L](const QString &e) {
            TMsgRetornoNFSeCollectionItem *m = mensagem("Codigo", "Descricao", "AvisoTecnico");
            if (m->Mensagem.isEmpty())
                m->Mensagem = TextoDoElemento(e);
            if (em(Provedor, {P::proIssDSF, P::proSiat}) && e.contains(S("ChaveRPS"))) {
                // Makes the whole Erro the current group, so that the key fields nested in it can
                // be read.
                L.Grupo = e;
                m->ChaveNFeRPS.InscricaoPrestador = campo("InscricaoPrestador");
                m->ChaveNFeRPS.SerieRPS = campo("SerieRPS");
                m->ChaveNFeRPS.NumeroRPS = campo("NumeroRPS");
            }
        });
}

// Receives the outcome of lerNotas in resultado, and a block changes it only where its provider's
// answer decides otherwise. The blocks are separate tests, not one chain, because a provider can
// pass through more than one: proNotaBlu uses the block of the SP family and then its own.
void TRetornoNFSe::lerBlocosProvedor(bool &resultado)
{
    TLeitor &L = Leitor;
    L.Grupo = L.Arquivo;
    const P p = Provedor;
    if (p == P::proNFSeBrasil && !L.rExtrai(2, S("erros")).isEmpty())
        ParaCada(L, 3, S("erro"), [&](const QString &e) { mensagemTexto({}, TextoDoElemento(e)); });

    if (p == P::proGoverna) {
        // DesOco carries successes as well as refusals; texts with one of the three success marks
        // are skipped, and the others become messages without a code.
        ParaCada(L, 2, S("DesOco"), [&](const QString &e) {
            const QString t = TextoDoElemento(e);
            if (!t.contains(S("OK!")) && !t.contains(U("RPS já Importado")) && !t.contains(S("Sucesso")))
                mensagemTexto({}, t);
        });
        ParaCada(L, 1, S("InfRetConsultaNotCan"), [&](const QString &) {
            // Any value other than N, an empty one included, is reported as cancelled.
            mensagemTexto({}, campo("SitCan") != S("N") ? S("Nota cancelada!") : U("Nota não cancelada!"));
            const QString data = campo("DatCan");
            if (!data.isEmpty())
                mensagemTexto({}, S("Data de Cancelamento: ") + data);
        });
        // The outcome is true whatever the messages say, so for this provider refusals show only
        // in the message list. The entry added here carries the present time as its receipt date.
        resultado = true;
        ListaNFSe.CompNFSe.New()->NFSe().dhRecebimento = QDateTime::currentDateTime();
    }

    if (p == P::proEgoverneISS && !L.rExtrai(1, S("EmitirResponse")).isEmpty()) {
        // Only the exact text "false" leads to a note; a missing Erro field is reported as an
        // error.
        if (campo("Erro") != S("false")) {
            mensagemTexto(S("Erro"), campo("MensagemErro"));
        } else {
            TNFSe &n = ListaNFSe.CompNFSe.New()->NFSe();
            n.Autenticador = campo("Autenticador");
            n.Link = campo("Link");
            n.Numero = campo("Numero");
        }
    }

    // The first of the five envelopes found becomes the current group, and Sucesso is read from it
    // before the loops below move on to other elements.
    if (em(p, {P::proIssDSF, P::proSP, P::proNotaBlu, P::proSiat})
        && (!L.rExtrai(1, S("RetornoConsulta")).isEmpty() || !L.rExtrai(1, S("RetornoConsultaLote")).isEmpty()
            || !L.rExtrai(1, S("RetornoEnvioRPS")).isEmpty() || !L.rExtrai(1, S("EnvioRPSResult")).isEmpty()
            || !L.rExtrai(1, S("RetornoEnvioLoteRPS")).isEmpty())) {
        ListaNFSe.Sucesso = campo("Sucesso");
        // These items carry a key but neither code nor text, so for this family the number of
        // messages is not the number of errors.
        ParaCada(L, 2, S("ChaveNFeRPS"), [&](const QString &) { lerChave(ListaNFSe.MsgRetorno.New()->ChaveNFeRPS, 3, "Numero", "NumeroNFe"); });
        // Code and text are read first and the key second, since lerChave moves the current group.
        // Alerts and errors land in the same list, alerts first.
        for (const char *tag : {"Alerta", "Erro"})
            ParaCada(L, 2, S(tag), [&](const QString &) { lerChave(mensagem("Codigo", "Descricao", nullptr)->ChaveNFeRPS, 3, "Numero"); });
        // True here means that the envelope was recognised; whether the provider accepted the
        // request is in ListaNFSe.Sucesso.
        resultado = true;
    }

    if (p == P::proNotaBlu) {
        if (!L.rExtrai(1, S("RetornoEnvioRPS")).isEmpty())
            ListaNFSe.Sucesso = campo("Sucesso");
        // Applies even when none of the envelopes above was found.
        resultado = true;
    }

    if (p == P::proCONAM && !L.rExtrai(2, S("Messages")).isEmpty())
        ParaCada(L, 3, S("Message"), [&](const QString &) { mensagem("Id", "Description", nullptr); });
    if (p == P::proSpeedGov)
        ParaCada(L, 2, S("MensagemRetorno"), [&](const QString &) { mensagem("Codigo", "Mensagem", "Correcao"); });
    // Here the message is looked for at the outermost level, without a surrounding list.
    if (p == P::proCoplan)
        ParaCada(L, 1, S("MensagemRetorno"), [&](const QString &) { mensagem("Codigo", "Mensagem", "Correcao"); });
    if (p == P::proEL)
        ParaCada(L, 1, S("mensagens"), [&](const QString &e) { mensagemTexto({}, TextoDoElemento(e)); });
    // Must follow lerMensagens, because the block gives up when messages already exist.
    if (p == P::proIPM)
        lerBlocoIPM(resultado);
    if (p == P::proGiap && !L.rExtrai(1, S("consultaResposta")).isEmpty()) {
        // A missing notaExiste counts as "no such note". When the note exists, its number and code
        // go to the key of the list, and no note entry is created.
        if (campo("notaExiste") != S("Sim")) {
            mensagemTexto(S("0"), U("Nota Não Existe"));
            resultado = false;
        } else {
            ListaNFSe.ChaveNFeRPS.CodigoVerificacao = campo("codigoVerificacao");
            ListaNFSe.ChaveNFeRPS.Numero = campo("numeroNota");
            ListaNFSe.ChaveNFeRPS.Link.clear();
            ListaNFSe.Sucesso = S("True");
        }
    }
    if (p == P::proiiBrasilv2 && !L.rExtrai(1, S("InformacoesNfse")).isEmpty()) {
        TNFSe &n = ListaNFSe.CompNFSe.New()->NFSe();
        n.IdentificacaoRps.Numero = campo("NumeroRps");
        n.IdentificacaoRps.Serie = campo("SerieRps");
        n.Prestador.Cnpj = campo("Cnpj");
        n.Numero = campo("NumeroNfse");
        n.SeriePrestacao = campo("SerieNfse");
        n.CodigoVerificacao = campo("CodigoVerificacao");
        n.Link = campo("LinkNfse");
    }
    if (p == P::proWebFisco)
        lerBlocoWebFisco();
    if (p == P::proSigIss && !L.rExtrai(1, S("RetornoNota")).isEmpty()) {
        // Three outcomes: 1 gives a note with its number and print link, a DescricaoErros group
        // gives the provider's own error, and anything else is reported as a note that does not
        // exist.
        if (campo("Resultado") != S("1")) {
            if (!L.rExtrai(1, S("DescricaoErros")).isEmpty()) {
                resultado = false;
                // An error group with no description still makes the result false but adds no
                // message.
                if (!campo("DescricaoErro").isEmpty())
                    mensagemTexto(campo("id"), campo("DescricaoProcesso") + S(": ") + campo("DescricaoErro"));
            } else {
                mensagemTexto(S("0"), U("Nota Não Existe"));
                resultado = false;
            }
        } else {
            TNFSe &n = ListaNFSe.CompNFSe.New()->NFSe();
            n.Numero = campo("Nota");
            n.Link = campo("LinkImpressao");
        }
    }
    // The answer's root name must appear twice, one inside the other, before the Msg elements are
    // read at the third level. The first name that fits ends the search.
    if (p == P::proGeisWeb)
        for (const char *raiz : {"ConsultaLoteRpsResposta", "ConsultaNfseResposta"})
            if (!L.rExtrai(1, S(raiz)).isEmpty() && !L.rExtrai(2, S(raiz)).isEmpty()) {
                ParaCada(L, 3, S("Msg"), [&](const QString &) { mensagem("Erro", "Status", nullptr); });
                break;
            }
    if (p == P::proAssessorPublico && !L.rExtrai(2, S("INCONSISTENCIA")).isEmpty())
        ParaCada(L, 3, S("ERRO"), [&](const QString &e) { mensagemTexto({}, TextoDoElemento(e)); });
}

} // namespace quelvar::nfse
