/*
 * Turns a provider's cancellation answer into InfCanc: whether and when the note was cancelled,
 * the request echoed back and the messages. LerXml cleans the text, points the reader at the whole
 * of it and runs the routine the table gives for Provedor, with LerXml_ABRASF for providers not in
 * the table. That one picks an abrasf variant by provider and then collects Fault elements. The
 * routines share the state of Leitor: rExtrai narrows Grupo level by level and campo reads from
 * the current group, so a step that went deeper has to be undone before an outer block is read
 * again.
 */
#include "nfse/retornos/TretCancNFSe.h"

#include "dfe/util/FxDatas.h"
#include "nfse/conversao/TabelaProvedores.h"
#include "nfse/retornos/LimpezaRetornoNFSe.h"
#include "nfse/retornos/TretEnvLote.h"

#include <QRegularExpression>

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {
QString S(const char *t) { return QString::fromLatin1(t); }
// An invalid date and one at or before this day zero both count as "no date", so callers need a
// single test to learn whether the cancellation has a time.
bool zero(const QDateTime &d) { return !d.isValid() || d.date() <= QDate(1899, 12, 30); }
} // namespace

// Letters and digits on either side spoil the match, accented ones included, thanks to the Unicode
// classes. "sucesso!" holds "sucesso"; "insucesso" and "sucesso2" do not. The word is escaped, so
// punctuation in it is matched literally.
bool ContemPalavra(const QString &texto, const QString &palavra, Qt::CaseSensitivity caixa)
{
    const QRegularExpression re(S("(?<![\\p{L}\\p{N}])") + QRegularExpression::escape(palavra) + S("(?![\\p{L}\\p{N}])"),
                                caixa == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                             : QRegularExpression::NoPatternOption);
    return re.match(texto).hasMatch();
}

bool TretCancNFSe::LerXml()
{
    using R = bool (TretCancNFSe::*)();
    static const TabelaProvedores<R> rotinas{
        {{P::proIssDSF, P::proCTA}, &TretCancNFSe::LerXml_proISSDSF},
        {{P::proEquiplano}, &TretCancNFSe::LerXML_proEquiplano},
        {{P::proEL}, &TretCancNFSe::LerXml_proEL},
        {{P::proEgoverneISS}, &TretCancNFSe::LerXML_proEGoverneISS},
        {{P::proInfisc, P::proInfiscv11}, &TretCancNFSe::LerXml_proInfisc},
        {{P::proNFSeBrasil}, &TretCancNFSe::LerXml_proNFSeBrasil},
        {{P::proCONAM}, &TretCancNFSe::LerXml_proCONAM},
        {{P::proGoverna}, &TretCancNFSe::LerXml_proGoverna},
        {{P::proSP, P::proNotaBlu}, &TretCancNFSe::LerXml_proSP},
        {{P::proSMARAPD}, &TretCancNFSe::LerXml_proSMARAPD},
        {{P::proIPM}, &TretCancNFSe::LerXml_proIPM},
        {{P::proGiap}, &TretCancNFSe::LerXml_proGIAP},
        {{P::proAssessorPublico}, &TretCancNFSe::LerXml_proAssessorPublico},
        {{P::proSigIss}, &TretCancNFSe::LerXml_proSigISS},
        {{P::proSiat}, &TretCancNFSe::LerXml_proSiat},
        {{P::proGeisWeb}, &TretCancNFSe::LerXml_proGeisWeb},
    };
    // Provedor must be set before the call, since both the cleaning and the choice of routine
    // depend on it.
    const QString limpo = RetornoParaLeitura(Leitor.Arquivo, Provedor);
    Leitor.Arquivo = limpo;
    // Grupo starts as the whole answer because some routines, such as LerXML_proEquiplano, call
    // campo before any rExtrai.
    Leitor.Grupo = limpo;
    const R rotina = rotinas.rotina(Provedor, &TretCancNFSe::LerXml_ABRASF);
    return LerProtegido([&] { return (this->*rotina)(); });
}

// Expects the reader to stand on the IdentificacaoNfse group already. Without comMunicipio,
// CodigoMunicipio keeps the value it had.
void TretCancNFSe::identificacaoNfse(bool comMunicipio)
{
    TIdentificacaoNfse &i = InfCanc.Pedido.IdentificacaoNfse;
    i.Numero = campo("Numero");
    i.Cnpj = campo("Cnpj");
    i.InscricaoMunicipal = campo("InscricaoMunicipal");
    if (comMunicipio)
        i.CodigoMunicipio = campo("CodigoMunicipio");
}

// Starts again at level 1, so it can run after a routine that left the reader deep in the
// confirmation block. Only messages in a list inside CancelarNfseResposta are taken.
void TretCancNFSe::mensagensDaResposta()
{
    TLeitor &L = Leitor;
    if (!L.rExtrai(1, S("CancelarNfseResposta")).isEmpty() && !L.rExtrai(2, S("ListaMensagemRetorno")).isEmpty())
        ParaCada(L, 3, S("MensagemRetorno"), [&](const QString &) { mensagem("Codigo", "Mensagem", "Correcao"); });
}

void TretCancNFSe::abrasfISSNet()
{
    TLeitor &L = Leitor;
    if (!L.rExtrai(1, S("CancelarNfseResposta")).isEmpty() && !L.rExtrai(2, S("Confirmacao")).isEmpty()) {
        if (!L.rExtrai(3, S("Pedido")).isEmpty() && !L.rExtrai(4, S("InfPedidoCancelamento")).isEmpty()
            && !L.rExtrai(5, S("IdentificacaoNfse")).isEmpty()) {
            TIdentificacaoNfse &i = InfCanc.Pedido.IdentificacaoNfse;
            i.Numero = campo("Numero");
            // Here the taxpayer number is read from CpfCnpj, which is why identificacaoNfse, which
            // reads Cnpj, is not used.
            i.Cnpj = campo("CpfCnpj");
            i.InscricaoMunicipal = campo("InscricaoMunicipal");
        }
        // The descent into Pedido moved the reader down to level 5; Confirmacao is extracted again
        // so that its other child can be found at level 3.
        L.rExtrai(2, S("Confirmacao"));
        if (!L.rExtrai(3, S("InfConfirmacaoCancelamento")).isEmpty()) {
            InfCanc.Sucesso = campo("Sucesso");
            InfCanc.DataHora = L.rCampo(tcDatHor, S("DataHora")).toDateTime();
        }
    }
    mensagensDaResposta();
}

// Serves proGINFES and proSpeedGov. Success is decided by the Sucesso field in any letter case;
// otherwise DataHora is emptied, which marks the cancellation as not confirmed.
void TretCancNFSe::abrasfGINFES()
{
    TLeitor &L = Leitor;
    if (!L.rExtrai(1, S("CancelarNfseResposta")).isEmpty()) {
        if (campo("Sucesso").toLower() == S("true")) {
            InfCanc.DataHora = L.rCampo(tcDatHor, S("DataHora")).toDateTime();
            InfCanc.Sucesso = campo("Sucesso");
            if (Provedor == P::proGINFES)
                InfCanc.MsgCanc = campo("Mensagem");
        } else {
            InfCanc.DataHora = QDateTime();
        }
        InfCanc.Pedido.InfID.ID.clear();
        InfCanc.Pedido.CodigoCancelamento.clear();
    }
    // A success notice also arrives as MensagemRetorno. "Nota Cancelada com Sucesso" is lowered,
    // found to hold the phrase and kept out of MsgRetorno, so that callers do not take it for a
    // refusal.
    if (!L.rExtrai(1, S("MensagemRetorno")).isEmpty()
        && !campo("Mensagem").toLower().contains(S("cancelada com sucesso")))
        mensagem("Codigo", "Mensagem", "Correcao");
}

void TretCancNFSe::abrasfElotech()
{
    TLeitor &L = Leitor;
    if (!L.rExtrai(1, S("CancelarNfseResposta")).isEmpty() && !L.rExtrai(2, S("tcRetCancelamento")).isEmpty()
        && !L.rExtrai(3, S("NfseCancelamento")).isEmpty() && !L.rExtrai(4, S("ConfirmacaoCancelamento")).isEmpty()) {
        // The confirmation group is kept because the search for the request below replaces Grupo,
        // and DataHora must be read from the confirmation itself.
        const QString confirmacao = L.Grupo;
        if (!L.rExtrai(5, S("Pedido")).isEmpty() && !L.rExtrai(6, S("InfPedidoCancelamento")).isEmpty()
            && !L.rExtrai(7, S("IdentificacaoNfse")).isEmpty())
            identificacaoNfse(true);
        L.Grupo = confirmacao;
        InfCanc.DataHora = L.rCampo(tcDatHorCFe, S("DataHora")).toDateTime();
        // Success is derived from the date: a confirmation with a usable DataHora counts as "S",
        // and without one Sucesso is left as it was.
        if (!zero(InfCanc.DataHora))
            InfCanc.Sucesso = S("S");
    }
    L.Grupo = L.Arquivo;
    QString lista;
    int nivel = 2;
    L.rExtrai(1, S("CancelarNfseResposta"));
    // The first list name that yields text wins; the isEmpty test stops the second name from
    // replacing it.
    for (const char *n : {"ListaMensagemRetorno", "ListaMensagemRetornoLote"})
        if (lista.isEmpty())
            lista = L.rExtrai(2, S(n));
    if (lista.isEmpty()) {
        nivel = 1;
        for (const char *n : {"ListaMensagemRetorno", "ListaMensagemRetornoLote"})
            if (lista.isEmpty())
                lista = L.rExtrai(1, S(n));
    }
    // Messages sit one level below their list. A list inside the response (nivel 2) gives 3, a
    // list found at the top (nivel 1) gives 2, and with no list the messages are sought at level
    // 1.
    const int nivelMensagem = lista.isEmpty() ? 1 : nivel + 1;
    ParaCada(L, nivelMensagem, S("MensagemRetorno"), [&](const QString &) {
        TMsgRetornoNFSeCollectionItem *m = mensagem("Codigo", "Mensagem", "Correcao");
        // The RPS number and series come from the same message group, so they go to the item just
        // added.
        m->IdentificacaoRps.Numero = campo("Numero");
        m->IdentificacaoRps.Serie = campo("Serie");
    });
}

void TretCancNFSe::abrasfDSFSJC()
{
    TLeitor &L = Leitor;
    const char *caminho[] = {"CancelarNfseResposta", "RetCancelamento", "NfseCancelamento", "Confirmacao"};
    bool achou = true;
    // Index i maps to level i + 1, from CancelarNfseResposta at 1 to Confirmacao at 4. The first
    // missing step ends the loop, so achou is true only when the full path exists.
    for (int i = 0; i < 4 && achou; ++i)
        achou = !L.rExtrai(i + 1, S(caminho[i])).isEmpty();
    if (achou) {
        const QString confirmacao = L.Grupo;
        if (!L.rExtrai(5, S("Pedido")).isEmpty() && !L.rExtrai(6, S("InfPedidoCancelamento")).isEmpty()
            && !L.rExtrai(7, S("IdentificacaoNfse")).isEmpty())
            identificacaoNfse(true);
        // Back to the confirmation after the request was read, as in abrasfElotech; a valid date
        // again stands for success.
        L.Grupo = confirmacao;
        InfCanc.DataHora = L.rCampo(tcDatHor, S("DataHoraCancelamento")).toDateTime();
        if (!zero(InfCanc.DataHora))
            InfCanc.Sucesso = S("S");
    }
    mensagensDaResposta();
}

void TretCancNFSe::abrasfAdm()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("CancelarNfseEnvioResposta")).isEmpty())
        return;
    InfCanc.DataHora = QDateTime();
    InfCanc.Pedido.InfID.ID.clear();
    InfCanc.Pedido.CodigoCancelamento.clear();
    if (L.rExtrai(2, S("ListaMensagemRetorno")).isEmpty())
        return;
    ParaCada(L, 3, S("MensagemRetorno"), [&](const QString &) {
        const QString codigo = campo("Codigo");
        // The code is compared as text, hence both spellings. Code and wording are tested
        // separately: code 5 sets Sucesso, while only the success phrase keeps the message out of
        // the list.
        if (codigo == S("5") || codigo == S("05"))
            InfCanc.Sucesso = S("S");
        if (!campo("Mensagem").toLower().contains(S("nota cancelada com sucesso")))
            mensagem("Codigo", "Mensagem", "Correcao");
    });
}

void TretCancNFSe::abrasfPadrao()
{
    TLeitor &L = Leitor;
    QString raiz;
    // Accepts several spellings of the root; the first one found is kept in raiz, since the reader
    // must return to it later.
    for (const char *n : {"CancelarNfseResposta", "Cancelarnfseresposta", "CancelarNfseReposta", "CancelarNfseResult",
                          "GerarNfseResposta"})
        if (!L.rExtrai(1, S(n)).isEmpty()) {
            raiz = S(n);
            break;
        }
    if (raiz.isEmpty())
        return;
    InfCanc.DataHora = L.rCampo(tcDatHor, S("DataHora")).toDateTime();
    // DataHoraCancelamento is the second choice, used only when DataHora gave no date. For
    // proSigCorp it is parsed as text with the month first.
    if (zero(InfCanc.DataHora)) {
        if (Provedor == P::proSigCorp)
            InfCanc.DataHora = TextoParaDataHora(campo("DataHoraCancelamento"), S("MM/DD/YYYY hh:nn:ss"));
        else
            InfCanc.DataHora = L.rCampo(tcDatHor, S("DataHoraCancelamento")).toDateTime();
    }
    InfCanc.Confirmacao = L.rAtributo(S("Id"), S("Confirmacao")).toString();
    // proCenti reports a status instead of Sucesso: "3" becomes "S", anything else leaves Sucesso
    // unchanged.
    if (Provedor == P::proCenti)
        InfCanc.Sucesso = campo("Status") == S("3") ? S("S") : InfCanc.Sucesso;
    else
        InfCanc.Sucesso = campo("Sucesso");
    if (Provedor == P::proAgili)
        InfCanc.Protocolo = campo("ProtocoloRequerimentoCancelamento");
    InfCanc.Pedido.InfID.ID = L.rAtributo(S("Id"), S("InfPedidoCancelamento")).toString();
    // Attribute names are case-sensitive in XML, so the lower-case id is tried when Id gives
    // nothing.
    if (InfCanc.Pedido.InfID.ID.isEmpty())
        InfCanc.Pedido.InfID.ID = L.rAtributo(S("id"), S("InfPedidoCancelamento")).toString();
    InfCanc.Pedido.CodigoCancelamento = campo("CodigoCancelamento");
    // Must follow the two assignments above: for these providers the cancellation code replaces
    // what was read from Sucesso.
    if (Provedor == P::proSimplISS || Provedor == P::proTcheInfov2)
        InfCanc.Sucesso = InfCanc.Pedido.CodigoCancelamento;
    // Done after the other fields, because it narrows Grupo to the identification block.
    if (!L.rExtrai(2, S("IdentificacaoNfse")).isEmpty())
        identificacaoNfse(true);
    L.rExtrai(1, raiz);
    // The count taken here tells whether the search inside the root added a message; the top-level
    // list is read only if it did not.
    const qsizetype antes = InfCanc.MsgRetorno.Count();
    if (!L.rExtrai(2, S("ListaMensagemRetorno")).isEmpty() || !L.rExtrai(2, S("MensagemRetorno")).isEmpty())
        ParaCada(L, 3, S("MensagemRetorno"), [&](const QString &) { mensagem("Codigo", "Mensagem", "Correcao"); });
    L.Grupo = L.Arquivo;
    if (InfCanc.MsgRetorno.Count() == antes && !L.rExtrai(1, S("ListaMensagemRetorno")).isEmpty())
        mensagem("Codigo", "Mensagem", "Correcao");
}

bool TretCancNFSe::LerXml_ABRASF()
{
    switch (Provedor) {
    case P::proISSNet: abrasfISSNet(); break;
    case P::proGINFES:
    case P::proSpeedGov: abrasfGINFES(); break;
    case P::proElotech: abrasfElotech(); break;
    case P::proDSFSJC: abrasfDSFSJC(); break;
    case P::proAdm: abrasfAdm(); break;
    default: abrasfPadrao(); break;
    }
    // The variants leave Grupo anywhere; the whole text is restored so that a SOAP Fault outside
    // the response is found. A fault has no correction field.
    Leitor.Grupo = Leitor.Arquivo;
    ParaCada(Leitor, 1, S("Fault"), [&](const QString &) { mensagem("faultcode", "faultstring", nullptr); });
    return true;
}

} // namespace quelvar::nfse
