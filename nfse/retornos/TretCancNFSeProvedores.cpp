// The cancellation-answer routines of the provider families with their own answer.

#include "nfse/retornos/TretCancNFSe.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }
QString U(const char *t) { return QString::fromUtf8(t); }

} // namespace

// Also serves proCTA, and proSiat through LerXml_proSiat. An answer without
// RetornoCancelamentoNFSe gives false and leaves InfCanc untouched.
bool TretCancNFSe::LerXml_proISSDSF()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("RetornoCancelamentoNFSe")).isEmpty())
        return false;
    if (!L.rExtrai(2, S("Cabecalho")).isEmpty()) {
        InfCanc.Sucesso = campo("Sucesso");
        // The date of a successful answer is today's local date at midnight, not a time read from
        // the answer.
        if (InfCanc.Sucesso == S("S") || InfCanc.Sucesso == S("true"))
            InfCanc.DataHora = QDateTime(QDate::currentDate(), QTime(0, 0));
    }
    for (const auto &[grupo, item] : {std::pair{"NotasCanceladas", "Nota"}, std::pair{"Alertas", "Alerta"},
                                      std::pair{"Erros", "Erro"}}) {
        // Each turn goes back to the root, since the previous group and its items moved the
        // reader; without this the next sibling group would be sought in the wrong place.
        L.rExtrai(1, S("RetornoCancelamentoNFSe"));
        if (L.rExtrai(2, S(grupo)).isEmpty())
            continue;
        // The pairs hold plain C strings, so the text is compared rather than the pointers. Notes
        // go to NotasCanceladas, while alerts and errors both end in MsgRetorno.
        const bool nota = QLatin1String(item) == QLatin1String("Nota");
        ParaCada(L, 3, S(item), [&](const QString &) {
            if (nota) {
                TNotasCanceladasCollectionItem *n = InfCanc.NotasCanceladas.New();
                n->InscricaoMunicipalPrestador = campo("InscricaoMunicipalPrestador");
                n->NumeroNota = campo("NumeroNota");
                n->CodigoVerficacao = campo("CodigoVerificacao");
            } else {
                mensagem("Codigo", "Descricao", nullptr);
            }
        });
    }
    return true;
}

bool TretCancNFSe::LerXml_proSiat() { return LerXml_proISSDSF(); }

bool TretCancNFSe::LerXML_proEquiplano()
{
    TLeitor &L = Leitor;
    // These two fields are read from the whole answer, so they must come before the loop narrows
    // the group.
    InfCanc.Sucesso = campo("Sucesso");
    InfCanc.DataHora = L.rCampo(tcDatHor, S("dtCancelamento")).toDateTime();
    for (const auto &[lista, item] : {std::pair{"listaErros", "erro"}, std::pair{"listaAlertas", "alerta"}}) {
        // Both extractions are repeated for each list because the first list's items have moved
        // the reader; an absent list is simply passed over.
        if (L.rExtrai(1, S("mensagemRetorno")).isEmpty() || L.rExtrai(2, S(lista)).isEmpty())
            continue;
        ParaCada(L, 3, S(item), [&](const QString &) { mensagem("cdMensagem", "dsMensagem", "dsCorrecao"); });
    }
    return true;
}

// The sit value decides what is read: "100" fills the request, date and protocol, "200" yields a
// protocol and a message, and any other value is only kept in Sucesso.
bool TretCancNFSe::LerXml_proInfisc()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("resCancelaNFSe")).isEmpty())
        return false;
    InfCanc.Sucesso = campo("sit");
    if (InfCanc.Sucesso == S("100")) {
        InfCanc.Pedido.IdentificacaoNfse.Cnpj = campo("CNPJ");
        InfCanc.Pedido.IdentificacaoNfse.Numero = campo("chvAcessoNFS-e");
        InfCanc.DataHora = L.rCampo(tcDatHor, S("dhRecbto")).toDateTime();
        InfCanc.Protocolo = campo("nProt");
    } else if (InfCanc.Sucesso == S("200")) {
        InfCanc.Protocolo = campo("nProt");
        const QString motivo = campo("mot");
        QString codigo;
        if (motivo.contains(S("Error"))) {
            // The code is taken from the digits of the first word: "Error42: nota" is cut at the
            // space to "Error42:" and gives "42". A motive without a space is used whole, and one
            // without "Error" leaves the code empty.
            const qsizetype b = motivo.indexOf(QLatin1Char(' '));
            codigo = ExtrairDigitos(b < 0 ? motivo : motivo.left(b));
        }
        // The CNPJ and receipt time are joined to the text because the message is stored as a code
        // and one text.
        mensagemTexto(codigo, motivo + S(" CNPJ ") + campo("CNPJ") + S(" DATA ") + campo("dhRecbto"));
    }
    return true;
}

bool TretCancNFSe::LerXml_proEL()
{
    InfCanc.Sucesso = campo("situacao");
    // Situation "C" brings in the local clock as the cancellation time.
    if (InfCanc.Sucesso == S("C"))
        InfCanc.DataHora = QDateTime::currentDateTime();
    // Each mensagens element is free text, stored whole as a message without a code.
    ParaCada(Leitor, 1, S("mensagens"), [&](const QString &e) { mensagemTexto({}, TextoDoElemento(e)); });
    return false;
}

bool TretCancNFSe::LerXml_proNFSeBrasil() { return false; }

// SMARAPD and AssessorPublico answer in free text; the success word must stand alone, so that
// "insucesso" is not read as a cancellation.
bool TretCancNFSe::lerSucessoComoPalavra(const QString &palavra)
{
    // The whole answer serves as the text, with no tag extracted. It is added to MsgRetorno in
    // either case, so a message there does not by itself mean refusal.
    const QString texto = Leitor.Arquivo;
    if (ContemPalavra(texto, palavra)) {
        InfCanc.Sucesso = S("S");
        InfCanc.MsgCanc = texto;
    } else {
        InfCanc.DataHora = QDateTime();
    }
    mensagemTexto({}, texto);
    return true;
}

// The match is case-sensitive, so the word is passed in the exact case expected from each
// provider: lower case here, capitalised for proAssessorPublico.
bool TretCancNFSe::LerXml_proSMARAPD() { return lerSucessoComoPalavra(S("sucesso")); }
bool TretCancNFSe::LerXml_proAssessorPublico() { return lerSucessoComoPalavra(S("Sucesso")); }

bool TretCancNFSe::LerXml_proGeisWeb()
{
    TLeitor &L = Leitor;
    // The element is nested in another of the same name, so it is extracted at levels 1 and 2
    // before the Msg items are read at level 3.
    if (!L.rExtrai(1, S("CancelaNfseResposta")).isEmpty() && !L.rExtrai(2, S("CancelaNfseResposta")).isEmpty())
        ParaCada(L, 3, S("Msg"), [&](const QString &) { mensagem("Erro", "Status", nullptr); });
    return true;
}

bool TretCancNFSe::LerXml_proGIAP()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("nfeResposta")).isEmpty())
        return false;
    // The return value follows the last notaFiscal read, and stays false when there is none.
    // Accepted notes are listed in NotasCanceladas whatever comes after them.
    bool ultimoAceito = false;
    ParaCada(L, 2, S("notaFiscal"), [&](const QString &e) {
        ultimoAceito = campo("statusEmissao") == S("200");
        if (ultimoAceito) {
            InfCanc.DataHora = QDateTime::currentDateTime();
            InfCanc.Protocolo = S("200");
            InfCanc.Sucesso = S("True");
            InfCanc.MsgCanc = L.rAtributo(S("message"), S("messages")).toString();
            // MsgCanc is never left empty for an accepted note: without a message attribute a
            // fixed text is used.
            if (InfCanc.MsgCanc.isEmpty())
                InfCanc.MsgCanc = S("Nota Fiscal Cancelada com Sucesso!");
            InfCanc.NotasCanceladas.New()->NumeroNota = campo("numeroNota");
            return;
        }
        // Reached only for notes whose status is not "200"; their messages are gathered from the
        // element's own text.
        MensagensGiap(e, InfCanc.MsgRetorno);
    });
    return ultimoAceito;
}

bool TretCancNFSe::LerXml_proSP()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("RetornoCancelamentoNFe")).isEmpty())
        return false;
    if (!L.rExtrai(2, S("Cabecalho")).isEmpty()) {
        InfCanc.Sucesso = campo("Sucesso");
        if (InfCanc.Sucesso == S("true"))
            InfCanc.DataHora = QDateTime::currentDateTime();
        // InformacoesLote is a child of Cabecalho, so it is sought only while the reader stands on
        // that header.
        if (!L.rExtrai(3, S("InformacoesLote")).isEmpty()) {
            lerInformacoesLote(InfCanc.InformacoesLote);
        }
    }
    // Returns from the header to the root, where Alerta and Erro are direct children. Alerts are
    // added before errors, in the same list.
    L.rExtrai(1, S("RetornoCancelamentoNFe"));
    for (const char *tag : {"Alerta", "Erro"})
        ParaCada(L, 2, S(tag), [&](const QString &) {
            // The key belongs to the message just created and lies one level below it, hence level
            // 3.
            lerChave(mensagem("Codigo", "Descricao", nullptr)->ChaveNFeRPS, 3, "NumeroNFe");
        });
    return true;
}

bool TretCancNFSe::LerXml_proCONAM()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("Sdt_retornocancelanfe")).isEmpty())
        return true;
    InfCanc.Sucesso = campo("Retorno");
    // Only probes for a first Message. Since this moves the reader, the root is extracted again
    // further down before the messages are collected.
    const bool recusa = !L.rExtrai(2, S("Messages")).isEmpty() && !L.rExtrai(3, S("Message")).isEmpty();
    // A refusal carries a Message; only an answer without one confirms the cancellation.
    if (!recusa)
        InfCanc.DataHora = QDateTime::currentDateTime();
    L.rExtrai(1, S("Sdt_retornocancelanfe"));
    if (!L.rExtrai(2, S("Messages")).isEmpty())
        ParaCada(L, 3, S("Message"), [&](const QString &) { mensagem("Id", "Description", nullptr); });
    return true;
}

bool TretCancNFSe::LerXML_proEGoverneISS()
{
    if (Leitor.rExtrai(1, S("CancelarResponse")).isEmpty())
        return true;
    // Only the exact text "false" counts as success. A missing or differently written Erro adds a
    // message under the fixed code "Erro".
    if (campo("Erro") != S("false"))
        mensagemTexto(S("Erro"), campo("MensagemErro"));
    else
        InfCanc.Sucesso = S("true");
    return true;
}

bool TretCancNFSe::LerXml_proGoverna()
{
    TLeitor &L = Leitor;
    // The tag is searched without its closing bracket, so a root with attributes is also
    // recognised. Without it nothing is read and the result is still true.
    if (L.Arquivo.indexOf(S("<RetornoLoteCancelamento")) < 0)
        return true;
    ParaCada(L, 1, S("InfRetNotCan"), [&](const QString &) {
        // Overwritten for each InfRetNotCan, so with several of them Sucesso holds the flag of the
        // last.
        InfCanc.Sucesso = campo("FlgRet");
        if (InfCanc.Sucesso == S("V"))
            InfCanc.DataHora = QDateTime::currentDateTime();
        ParaCada(L, 2, S("DesOco"), [&](const QString &e) {
            const QString t = TextoDoElemento(e);
            // Must be tested first, because "ja cancelada" also contains "cancelada". A note
            // cancelled earlier counts as cancelled now and keeps its message; "OK!" and other
            // "cancelada" texts add none; the rest are stored as messages.
            if (t.contains(S("ja cancelada"))) {
                InfCanc.DataHora = QDateTime::currentDateTime();
                mensagemTexto({}, t);
            } else if (!t.contains(S("OK!")) && !t.contains(S("cancelada"))) {
                mensagemTexto({}, t);
            }
        });
    });
    return true;
}

bool TretCancNFSe::LerXml_proIPM()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("retorno")).isEmpty() || L.rExtrai(2, S("mensagem")).isEmpty())
        return false;
    const QString codigo = campo("codigo");
    // The field holds code and text together, split at the first hyphen: "00001 - Nota cancelada"
    // gives "00001" and "Nota cancelada". Later hyphens stay in the text, and without a hyphen the
    // text is empty.
    const qsizetype h = codigo.indexOf(QLatin1Char('-'));
    const QString cod = (h < 0 ? codigo : codigo.left(h)).trimmed();
    const QString texto = h < 0 ? QString() : codigo.mid(h + 1).trimmed();
    bool ok = false;
    // Compared as a number so that leading zeros do not matter: "00001" and "1" both mean success.
    // A code that is not a number falls through to the refusal.
    if (cod.toInt(&ok) == 1 && ok) {
        InfCanc.Sucesso = S("True");
        InfCanc.DataHora = QDateTime::currentDateTime();
        InfCanc.MsgCanc = texto;
        return true;
    }
    InfCanc.Sucesso = S("False");
    mensagemTexto(cod, texto);
    return false;
}

bool TretCancNFSe::LerXml_proSigISS()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("RetornoNota")).isEmpty())
        return false;
    // Compared as text, so a missing Resultado also takes the refusal path.
    if (campo("Resultado") != S("1")) {
        if (L.Arquivo.contains(S("<DescricaoErros"))) {
            // Widens the group to the whole answer, so that the error fields are found outside
            // RetornoNota too.
            L.Grupo = L.Arquivo;
            mensagemTexto(campo("id"), campo("DescricaoProcesso") + S(": ") + campo("DescricaoErro"));
        } else {
            // With no error description in the answer, a fixed message is added so that the
            // refusal does not reach the caller without a reason.
            mensagemTexto(S("0"), U("Nota Não Existe"));
        }
        return false;
    }
    InfCanc.NotasCanceladas.New();
    InfCanc.Sucesso = S("True");
    InfCanc.DataHora = QDateTime::currentDateTime();
    // The descriptions are again sought in the whole answer, then joined as "process: error" into
    // MsgCanc instead of the message list.
    L.Grupo = L.Arquivo;
    InfCanc.MsgCanc = campo("DescricaoProcesso") + S(": ") + campo("DescricaoErro");
    return true;
}

} // namespace quelvar::nfse
