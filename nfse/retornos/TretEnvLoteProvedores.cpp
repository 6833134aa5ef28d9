// The batch-receipt routines of the provider families with their own answer.

#include "nfse/retornos/LimpezaRetornoNFSe.h"
#include "nfse/retornos/TretEnvLote.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }
// For literals with accents, which the source holds as UTF-8; S is enough for plain ASCII.
QString U(const char *t) { return QString::fromUtf8(t); }

// Kept in capitals because LerXml_proNFSeBrasil compares it with the upper-cased protocol.
const QString kSemProtocolo = S("NAO FOI GERADO NUMERO DE PROTOCOLO PARA ESSA TRANSACAO.");
const QString kSenhaInvalidaIPM = S("Nao foi encontrado na tb.dcarq.unico a cidade(codmun) do Usuario:");

QDateTime dataHora(TLeitor &L, const char *tag) { return L.rCampo(tcDatHor, S(tag)).toDateTime(); }

// "1234 Error ..." gives "1234" when the reason names an error.
QString codigoDoMotivo(const QString &motivo)
{
    if (!motivo.contains(S("Error")))
        return {};
    // Only the first word counts, so digits later in the reason do not leak into the code. Without
    // a space the whole text is used: "Error12" gives "12".
    const qsizetype b = motivo.indexOf(QLatin1Char(' '));
    return ExtrairDigitos(b < 0 ? motivo : motivo.left(b));
}

} // namespace

bool TretEnvLote::LerXML_proAssessorPublica()
{
    // Read before the search for ERRO, while the reader still stands on the whole answer.
    const QString msg = campo("Mensagem").trimmed();
    if (!Leitor.rExtrai(1, S("ERRO")).isEmpty() && !campo("ERRO").trimmed().isEmpty()) {
        mensagemTexto({}, campo("ERRO"));
        return false;
    }
    // Mensagem carries the protocol when it is a positive whole number: "12345" is taken, while
    // "0" or a sentence leaves InfRec unfilled and the result is still True.
    bool ok = false;
    const qint64 n = msg.toLongLong(&ok);
    if (ok && n > 0) {
        InfRec.Protocolo = msg;
        InfRec.Sucesso = S("Sim");
        // The receipt date is this machine's clock at the time of reading, not a value from the
        // answer.
        InfRec.DataRecebimento = QDateTime::currentDateTime();
    }
    return true;
}

void TretEnvLote::lerCabecalhoDSF()
{
    // Level 2 lies inside the root, so the caller must have extracted its root element at level 1
    // first.
    if (Leitor.rExtrai(2, S("Cabecalho")).isEmpty())
        return;
    InfRec.Sucesso = campo("Sucesso");
    // Only the exact text "true" fills the batch data, and the batch number then doubles as the
    // protocol. With any other value only Sucesso is set.
    if (InfRec.Sucesso == S("true")) {
        InfRec.NumeroLote = campo("NumeroLote");
        InfRec.Protocolo = InfRec.NumeroLote;
        InfRec.DataRecebimento = dataHora(Leitor, "DataEnvioLote");
    }
}

void TretEnvLote::lerAlertasErrosDSF(bool textoDoErro)
{
    TLeitor &L = Leitor;
    const QString texto = L.Arquivo;
    const auto lista = [&](const char *grupo, const char *item, bool textoProprio) {
        // Each list starts again from the whole answer, so Erros is looked up the same way whether
        // or not Alertas was found.
        L.Grupo = texto;
        const QString g = L.rExtrai(1, S(grupo));
        if (g.isEmpty())
            return;
        // Each element read on its own: a second reader over the group keeps the outer levels intact.
        TLeitor sub;
        sub.Arquivo = g;
        ParaCada(sub, 1, S(item), [&](const QString &e) {
            TMsgRetornoEnvCollectionItem *m = InfRec.MsgRetorno.New();
            // Puts the second reader on this element, so that Codigo and Descricao come from it
            // and not from a neighbour.
            sub.Grupo = e;
            m->Codigo = sub.rCampo(tcStr, S("Codigo")).toString();
            m->Mensagem = sub.rCampo(tcStr, S("Descricao")).toString();
            // Covers an element that holds its text directly, as in <Erro>text</Erro>, with no
            // Descricao inside.
            if (textoProprio && m->Mensagem.isEmpty())
                m->Mensagem = TextoDoElemento(e);
        });
    };
    // Alerts and errors go into the same collection, alerts first, so a message there does not by
    // itself mean a refusal.
    lista("Alertas", "Alerta", false);
    lista("Erros", "Erro", textoDoErro);
}

bool TretEnvLote::LerXml_proISSDSF()
{
    TLeitor &L = Leitor;
    // Two shapes are known: the full receipt, or a bare enviarResponse whose enviarReturn becomes
    // one message without a code. Any other answer adds nothing and still gives True.
    if (!L.rExtrai(1, S("RetornoEnvioLoteRPS")).isEmpty()) {
        lerCabecalhoDSF();
        lerAlertasErrosDSF(false);
    } else if (!L.rExtrai(1, S("enviarResponse")).isEmpty()) {
        const QString retorno = L.rExtrai(2, S("enviarReturn"));
        if (!retorno.isEmpty())
            mensagemTexto({}, retorno);
    }
    return true;
}

bool TretEnvLote::LerXML_proSiat()
{
    if (Leitor.rExtrai(1, S("RetornoEnvioLoteRPS")).isEmpty()) {
        // An answer without the expected root is kept whole as a message, so its content still
        // reaches the caller.
        mensagemTexto({}, Leitor.Arquivo);
        return true;
    }
    lerCabecalhoDSF();
    lerAlertasErrosDSF(false);
    return true;
}

bool TretEnvLote::LerXml_proCTA()
{
    TLeitor &L = Leitor;
    // Arquivo and Grupo must both get the text without prefixes, since the element names searched
    // below carry none.
    L.Arquivo = RetirarPrefixosXml(L.Arquivo, Provedor);
    L.Grupo = L.Arquivo;
    QString raiz = L.rExtrai(1, S("RetornoEnvioLoteRPS"));
    // The receipt may also come under the request's own root name; whichever is found becomes
    // level 1 for the header and the keys.
    if (raiz.isEmpty())
        raiz = L.rExtrai(1, S("ReqEnvioLoteRPS"));
    if (raiz.isEmpty())
        return true;
    lerCabecalhoDSF();
    // The keys are read before the messages because lerAlertasErrosDSF makes new level 1
    // extractions and leaves the root.
    ParaCada(L, 2, S("ChaveNFSeRPS"), [&](const QString &) {
        TChaveNFeRPS &k = InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS;
        k.Numero = campo("NumeroNFe");
        k.CodigoVerificacao = campo("CodigoVerificacao");
        k.NumeroRPS = campo("NumeroRPS");
    });
    // True here lets an error's own text serve as its message when it has no Descricao.
    lerAlertasErrosDSF(true);
    return true;
}

bool TretEnvLote::LerXml_proEquiplano()
{
    TLeitor &L = Leitor;
    InfRec.NumeroLote = campo("nrLote");
    InfRec.DataRecebimento = dataHora(L, "dtRecebimento");
    InfRec.Protocolo = campo("nrProtocolo");
    if (!L.rExtrai(1, S("mensagemRetorno")).isEmpty()) {
        if (!L.rExtrai(2, S("listaErros")).isEmpty())
            ParaCada(L, 3, S("erro"), [&](const QString &) { mensagem("cdMensagem", "dsMensagem", "dsCorrecao"); });
        // The error loop went down to level 3, so the outer element is entered again; otherwise
        // the alerts would be searched from where the errors left the reader.
        L.rExtrai(1, S("mensagemRetorno"));
        if (!L.rExtrai(2, S("listaAlertas")).isEmpty())
            ParaCada(L, 3, S("alerta"), [&](const QString &) { mensagem("cdMensagem", "dsMensagem", "dsCorrecao"); });
    }
    return true;
}

bool TretEnvLote::LerXML_proFriburgo()
{
    InfRec.Protocolo = campo("Protocolo");
    InfRec.NumeroLote = campo("NumeroLote");
    InfRec.DataRecebimento = dataHora(Leitor, "DataRecebimento");
    ParaCada(Leitor, 1, S("Erro"), [&](const QString &) { mensagem("ErroID", "ErroMensagem", "ErroSolucao"); });
    // A refused batch has no protocol to consult, whatever the answer carried.
    if (InfRec.MsgRetorno.Count() > 0)
        InfRec.Protocolo.clear();
    return true;
}

bool TretEnvLote::LerXml_proInfisc()
{
    if (Leitor.rExtrai(1, S("confirmaLote")).isEmpty())
        return true;
    InfRec.Sucesso = campo("sit");
    // The code in sit decides: "100" fills the batch data, with cLote as both number and protocol,
    // and "200" adds a message. Any other value is only kept in Sucesso.
    if (InfRec.Sucesso == S("100")) {
        InfRec.NumeroLote = campo("cLote");
        InfRec.Protocolo = InfRec.NumeroLote;
        InfRec.DataRecebimento = dataHora(Leitor, "dhRecbto");
    } else if (InfRec.Sucesso == S("200")) {
        const QString motivo = campo("mot");
        // The code comes from the reason, so "1234 Error in batch" gives "1234", and a reason
        // without the word "Error" gives an empty code. The CNPJ and date are appended to the text
        // to identify the sending.
        mensagemTexto(codigoDoMotivo(motivo), motivo + S(" CNPJ ") + campo("CNPJ") + S(" DATA ") + campo("dhRecbto"));
    }
    return true;
}

bool TretEnvLote::LerXml_proEL()
{
    InfRec.NumeroLote = campo("numeroLote");
    InfRec.DataRecebimento = dataHora(Leitor, "dataRecebimento");
    InfRec.Protocolo = campo("numeroProtocolo");
    for (int i = 1;; ++i) {
        const QString e = Leitor.rExtrai(1, S("mensagens"), QString(), i);
        if (e.isEmpty())
            break;
        // The round trip through Latin-1 loses characters which that encoding does not have.
        const QString texto = QString::fromLatin1(TextoDoElemento(e).toLatin1());
        // The text has fixed positions: four characters of code, three of separator, then the
        // message. "E001 - Lote invalido" gives "E001" and "Lote invalido". An entry with nothing
        // after the separator ends the loop, even if others follow.
        if (texto.mid(7).trimmed().isEmpty())
            break;
        mensagemTexto(texto.left(4), texto.mid(7));
    }
    return true;
}

bool TretEnvLote::LerXml_proNFSeBrasil()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("RespostaLoteRps")).isEmpty())
        return true;
    InfRec.Sucesso = campo("Sucesso");
    // The batch number is taken only when the answer has a Sucesso, whatever its value.
    if (!InfRec.Sucesso.isEmpty())
        InfRec.NumeroLote = campo("NumeroLote");
    InfRec.Protocolo = campo("Protocolo");
    // The provider may send this sentence in place of a protocol; clearing it keeps the caller
    // from taking it for a number to consult.
    if (InfRec.Protocolo.toUpper() == kSemProtocolo)
        InfRec.Protocolo.clear();
    // Confirmations join the errors in MsgRetorno, after them, without a code and with nothing to
    // mark the difference.
    for (const auto &[grupo, item] : {std::pair{"erros", "erro"}, std::pair{"confirmacoes", "confirmacao"}}) {
        // The first pass leaves the reader inside its group, so the second must start from the
        // whole answer.
        L.Grupo = L.Arquivo;
        if (L.rExtrai(1, S(grupo)).isEmpty())
            continue;
        ParaCada(L, 2, S(item), [&](const QString &e) { mensagemTexto({}, TextoDoElemento(e) + QChar(13)); });
    }
    return true;
}

bool TretEnvLote::LerXml_proGoverna()
{
    TLeitor &L = Leitor;
    ParaCada(L, 1, S("RetornoLoteRps"), [&](const QString &) {
        ParaCada(L, 2, S("DesOco"), [&](const QString &e) {
            const QString t = TextoDoElemento(e);
            // Occurrences that report success are dropped, so that MsgRetorno keeps only the
            // others. The match is case-sensitive.
            if (!t.contains(S("OK!")) && !t.contains(S("Importado com sucesso")))
                mensagemTexto({}, t);
        });
        ParaCada(L, 2, S("InfRetRps"), [&](const QString &) {
            if (campo("FlgRet") != S("V"))
                return;
            // These three are rewritten for every accepted note, so one accepted note is enough to
            // fill them. The protocol is the fixed text "0", and the date is the local clock.
            InfRec.DataRecebimento = QDateTime::currentDateTime();
            InfRec.Protocolo = S("0");
            InfRec.Sucesso = S("V");
            TChaveNFeRPS &k = InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS;
            k.Numero = campo("NumNot");
            k.CodigoVerificacao = campo("CodVer");
            k.NumeroRPS = campo("NumRPS");
        });
    });
    return true;
}

bool TretEnvLote::LerXml_proCONAM()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("Sdt_processarpsout")).isEmpty())
        return true;
    // Read before Messages is entered, because each Message has an Id of its own, which is its
    // code.
    InfRec.Sucesso = campo("Id");
    if (InfRec.Sucesso == S("Arquivo Aceito")) {
        InfRec.NumeroLote = campo("Protocolo");
        InfRec.Protocolo = InfRec.NumeroLote;
    }
    // Messages are read whether or not the batch was accepted.
    if (!L.rExtrai(2, S("Messages")).isEmpty())
        ParaCada(L, 3, S("Message"), [&](const QString &) { mensagem("Id", "Description", nullptr); });
    return true;
}

bool TretEnvLote::LerXml_proSP()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("RetornoEnvioLoteRPS")).isEmpty())
        return true;
    if (!L.rExtrai(2, S("Cabecalho")).isEmpty()) {
        InfRec.Sucesso = campo("Sucesso");
        if (!L.rExtrai(3, S("InformacoesLote")).isEmpty()) {
            lerInformacoesLote(InfRec.InformacoesLote);
            InfRec.NumeroLote = InfRec.InformacoesLote.NumeroLote;
            // A batch number of "0" means there is nothing to consult: the protocol stays empty,
            // while NumeroLote keeps the "0".
            InfRec.Protocolo = InfRec.NumeroLote == S("0") ? QString() : InfRec.NumeroLote;
            InfRec.DataRecebimento = InfRec.InformacoesLote.DataEnvioLote;
        }
    }
    // Reading the header moved the reader to levels 2 and 3; the root is extracted again so that
    // the level 2 searches below cover all of it.
    L.rExtrai(1, S("RetornoEnvioLoteRPS"));
    ParaCada(L, 2, S("ChaveNFeRPS"), [&](const QString &) { lerChave(InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS, 3, "NumeroNFe"); });
    // mensagem returns the item it has just added, so the key found inside the alert or error is
    // stored with its message. The number is under Numero here and under NumeroNFe in the keys
    // above.
    for (const char *tag : {"Alerta", "Erro"})
        ParaCada(L, 2, S(tag), [&](const QString &) { lerChave(mensagem("Codigo", "Descricao", nullptr)->ChaveNFeRPS, 3, "Numero"); });
    return true;
}

bool TretEnvLote::LerXML_proSmarapd()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("recibo")).isEmpty())
        return true;
    // The raw text is searched because an <Erro> that is present but empty counts as a refusal and
    // a missing one as acceptance; the trimmed value alone could not tell them apart.
    const bool temErro = L.Grupo.contains(S("<Erro"));
    const QString erro = campo("Erro").trimmed();
    // An accepted batch says <Erro>false</Erro> or nothing at all; anything else is the refusal.
    if (!temErro || erro == S("false")) {
        InfRec.Protocolo = campo("codrecibo");
        // Only the first ten characters are parsed: "05/03/2024 14:22" gives 5 March 2024 at
        // midnight. A text that does not parse leaves the date unset.
        const QDate d = QDate::fromString(campo("datahora").left(10), S("dd/MM/yyyy"));
        if (d.isValid())
            InfRec.DataRecebimento = QDateTime(d, QTime(0, 0));
    } else {
        mensagemTexto({}, L.Arquivo);
    }
    return true;
}

bool TretEnvLote::LerXML_proIPM()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("retorno")).isEmpty()) {
        // The known login failure is replaced by a readable sentence; any other answer without
        // retorno is passed on whole. Both use the code 00002.
        if (L.Arquivo.contains(kSenhaInvalidaIPM))
            mensagemTexto(S("00002"), U("Usuário e/ou senha informados são inválidos"));
        else
            mensagemTexto(S("00002"), L.Arquivo);
        return false;
    }
    if (L.rExtrai(2, S("mensagem")).isEmpty())
        return false;
    // Only the first five characters are compared, so a description may follow the code. On a
    // refusal each codigo becomes a message, with those five characters as its code and the full
    // text as its message.
    if (campo("codigo").left(5) != S("00001")) {
        ParaCada(L, 3, S("codigo"), [&](const QString &) {
            const QString t = campo("codigo");
            mensagemTexto(t.left(5), t);
        });
        return false;
    }
    // Back to the outer element, since the note's fields are read from retorno and not from
    // mensagem.
    L.rExtrai(1, S("retorno"));
    // The answer describes one note, so its number stands in as the batch number and its
    // verification code as the protocol.
    InfRec.NumeroLote = campo("numero_nfse");
    InfRec.Protocolo = campo("cod_verificador_autenticidade");
    const QDate d = QDate::fromString(campo("data_nfse").trimmed(), S("dd/MM/yyyy"));
    const QTime t = QTime::fromString(campo("hora_nfse").trimmed(), S("hh:mm:ss"));
    // A missing or unreadable time falls back to midnight; an unreadable date leaves
    // DataRecebimento unset.
    if (d.isValid())
        InfRec.DataRecebimento = QDateTime(d, t.isValid() ? t : QTime(0, 0));
    TChaveNFeRPS &k = InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS;
    k.Numero = campo("numero_nfse");
    k.NumeroRPS = k.Numero;
    k.CodigoVerificacao = campo("cod_verificador_autenticidade");
    k.SerieRPS = campo("serie_nfse");
    k.Link = campo("link_nfse");
    return true;
}

bool TretEnvLote::LerXML_proGeisWeb()
{
    TLeitor &L = Leitor;
    // The element is nested in another of the same name, so both levels must be found before Msg
    // is searched at level 3. In each Msg the code is in Erro and the text in Status.
    if (!L.rExtrai(1, S("EnviaLoteRpsResposta")).isEmpty() && !L.rExtrai(2, S("EnviaLoteRpsResposta")).isEmpty())
        ParaCada(L, 3, S("Msg"), [&](const QString &) { mensagem("Erro", "Status", nullptr); });
    return true;
}

bool TretEnvLote::LerXML_proGiap()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("nfeResposta")).isEmpty())
        return false;
    bool ultimoAceito = false;
    // Every note overwrites Sucesso and ultimoAceito, so both follow the last one: statuses 200
    // and then 500 return False, although the first note's key stays in the list.
    ParaCada(L, 2, S("notaFiscal"), [&](const QString &e) {
        const QString status = campo("statusEmissao");
        ultimoAceito = status == S("200");
        InfRec.Sucesso = ultimoAceito ? S("True") : S("False");
        if (ultimoAceito) {
            InfRec.DataRecebimento = QDateTime::currentDateTime();
            // The protocol receives the status itself, so it is "200" for an accepted note.
            InfRec.Protocolo = status;
            TChaveNFeRPS &k = InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS;
            k.CodigoVerificacao = campo("codigoVerificacao");
            k.Numero = campo("numeroNota");
            k.NumeroRPS = campo("numeroRps");
            k.Link = campo("link");
            return;
        }
        MensagensGiap(e, InfRec.MsgRetorno);
    });
    return ultimoAceito;
}

bool TretEnvLote::LerXML_proSigIss()
{
    if (Leitor.rExtrai(1, S("GerarNotaResponse")).isEmpty())
        return true;
    // A second reader works on a copy without the type attributes, so tags become bare, as in
    // <Resultado>. Leitor.Arquivo stays as it was for lerFaults.
    TLeitor r;
    r.Arquivo = Leitor.Arquivo;
    r.Arquivo.remove(S(" xsi:type=\"xsd:int\""));
    r.Arquivo.remove(S(" xsi:type=\"xsd:string\""));
    r.Grupo = r.Arquivo;
    InfRec.Sucesso = r.rCampo(tcStr, S("Resultado")).toString();
    const bool aceito = InfRec.Sucesso == S("1");
    if (aceito) {
        InfRec.DataRecebimento = QDateTime::currentDateTime();
        InfRec.Protocolo = r.rCampo(tcStr, S("Nota")).toString();
    }
    // Runs for accepted answers too; only the element that supplies the text changes.
    ParaCada(r, 1, S("DescricaoErros"), [&](const QString &) {
        mensagemTexto(r.rCampo(tcStr, S("id")).toString(),
                      r.rCampo(tcStr, aceito ? S("DescricaoProcesso") : S("DescricaoErro")).toString());
    });
    return true;
}

} // namespace quelvar::nfse
