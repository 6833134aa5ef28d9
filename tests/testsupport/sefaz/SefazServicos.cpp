/*
 * Builds the XML answers of a simulated SEFAZ, one method per service, from the request text and
 * the notes, batches, events, voided ranges and documents held in memory. Most handlers work out
 * the natural cStat from that state, pass it through roteiro, which can put another code in its
 * place, and write the answer with the code that comes back. Notes enter the store through
 * protocolo, and evento then appends to them and may cancel them. Later queries, voiding requests
 * and distribution read what those two left, so the order of requests decides the answers.
 */
#include "sefaz/SefazSimulada.h"

#include <algorithm>

#include <QDateTime>

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxCompactacao.h"
#include "dfe/util/FxXmlTexto.h"
#include "sefaz/SefazXml.h"

namespace quelvar::testsupport {

namespace {

// Starts with a space because it is glued straight after an element name that is still open.
const QString kNs = QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// The value goes in as it is, with no escaping. That lets callers pass ready text, but free text
// holding markup characters has to be escaped before it gets here.
QString el(const QString &tag, const QString &valor) { return QLatin1Char('<') + tag + QLatin1Char('>') + valor + QStringLiteral("</") + tag + QLatin1Char('>'); }
QString el(const QString &tag, int valor) { return el(tag, QString::number(valor)); }

// The outcomes that put a note in the store and give its answer a protocol number. 101 is left
// out: it is a state a stored note reaches later, through a cancellation event, and consulta
// relies on this to tell the two apart.
bool guardaNota(int cStat) { return cStat == 100 || cStat == 110 || cStat == 150 || (cStat >= 301 && cStat <= 303); }

}  // namespace

// Gives the type and sequence of a stored event as one text, such as 110110|1, the same form
// evento builds for an incoming event. The toInt step makes 01 and 1 the same sequence.
QString SefazSimulada::marcaDoEvento(const QString &proc)
{
    // The stored text is the event followed by its answer, and both hold these fields; reading
    // starts at the answer.
    const QString ret = proc.mid(proc.indexOf(QStringLiteral("<retEvento")));
    return campo(ret, QStringLiteral("tpEvento")) + QLatin1Char('|') + QString::number(campo(ret, QStringLiteral("nSeqEvento")).toInt());
}

// A mark ending in a bar matches the type with any sequence: 210210| finds 210210|3. A full mark
// has to be equal, so that 110110|1 does not match a stored 110110|12.
bool SefazSimulada::temEvento(const Nota &n, const QString &marca)
{
    return std::any_of(n.eventos.cbegin(), n.eventos.cend(), [&](const QString &e) {
        return marca.endsWith(QLatin1Char('|')) ? marcaDoEvento(e).startsWith(marca) : marcaDoEvento(e) == marca;
    });
}



QByteArray SefazSimulada::status(const QString &)
{
    const int c = roteiro(Servico::Status, 107);
    return (QStringLiteral("<retConsStatServ") + kNs + QStringLiteral(" versao=\"4.00\">") + el(QStringLiteral("tpAmb"), 2) +
            el(QStringLiteral("verAplic"), FOpcoes.verAplic) + el(QStringLiteral("cStat"), c) +
            el(QStringLiteral("xMotivo"), motivo(c)) + el(QStringLiteral("cUF"), FOpcoes.cUF) +
            el(QStringLiteral("dhRecbto"), agora()) + el(QStringLiteral("tMed"), 1) + QStringLiteral("</retConsStatServ>"))
        .toUtf8();
}

// Decides one note, stores it when the outcome calls for it, and returns its protNFe block. The
// final code also goes out through cStat.
QString SefazSimulada::protocolo(const QString &nfe, int &cStat)
{
    // The Id attribute is the access key behind a three-character prefix, which mid(3) drops.
    const QString chave = atributo(nfe, QStringLiteral("Id")).mid(3);
    const QString blocoEmit = campo(nfe, QStringLiteral("emit"));
    // An issuer has either a CNPJ or a CPF and the missing one reads as empty, so joining them
    // gives whichever is there.
    const QString emitente = campo(blocoEmit, QStringLiteral("CNPJ")) + campo(blocoEmit, QStringLiteral("CPF"));
    const int serie = campo(nfe, QStringLiteral("serie")).toInt();
    const int numero = campo(nfe, QStringLiteral("nNF")).toInt();
    // NF-e and NFC-e are numbered apart: the model is part of the number.
    const QString numeroChave = emitente + QLatin1Char('|') + campo(nfe, QStringLiteral("mod")) + QLatin1Char('|') +
                                QString::number(serie) + QLatin1Char('|') + QString::number(numero);
    // A note refused for its own fields is refused before any look-up.
    const Recusa recusa = conferirNota(nfe);
    // Zero means no rule refused the note; only then are the key and number looked up below.
    int natural = recusa.cStat;
    if (recusa.cStat != 0)  // for whoever reads the double's output: which rule refused the note
        qInfo("SEFAZ simulada: nota %s recusada: %d %s", qPrintable(chave), recusa.cStat, qPrintable(recusa.xMotivo));
    if (natural == 0) {
        // The key is tested before the number. A note sent twice has both its key and its number
        // on record, and must get 204; 539 is left for a number held under a different key.
        natural = FNotas.contains(chave) ? 204 : (FNumeros.contains(numeroChave) ? 539 : 100);
        natural = naBase(natural, chave, numeroChave, nfe);
    }
    cStat = roteiro(Servico::Autorizacao, natural);
    if (cStat == 103)  // batch-level outcome asked for: the note itself is authorised
        cStat = natural;
    QString nProt;
    // Storing follows the final code, so a scripted refusal leaves no trace and the same note can
    // be sent again. A key already held keeps its first XML and protocol, even if the script asks
    // for 100 again.
    if (guardaNota(cStat) && !FNotas.contains(chave)) {
        nProt = novoProtocolo();
        Nota n;
        n.chave = chave;
        n.emitente = emitente;
        n.serie = serie;
        n.numero = numero;
        n.cStat = cStat;
        n.nProt = nProt;
        n.xml = nfe.toUtf8();
        FNotas.insert(chave, n);
        FNumeros.insert(numeroChave, chave);
        guardar(n);
    } else if (FNotas.contains(chave)) {
        // A repeated key is answered with the protocol of the note on record, not with a new one.
        nProt = FNotas.value(chave).nProt;
    }
    QString inf = el(QStringLiteral("tpAmb"), 2) + el(QStringLiteral("verAplic"), FOpcoes.verAplic) +
                  el(QStringLiteral("chNFe"), chave) + el(QStringLiteral("dhRecbto"), agora());
    // 204 also carries a protocol, that of the stored note. A new number is drawn when there is
    // none to repeat, as when the script asks for 204 on a key never stored.
    if (guardaNota(cStat) || cStat == 204)
        inf += el(QStringLiteral("nProt"), nProt.isEmpty() ? novoProtocolo() : nProt) +
               el(QStringLiteral("digVal"), campo(nfe, QStringLiteral("DigestValue")));
    // A refusal of the published rules carries the rule's own text; 539 names the key the authority holds.
    const bool publicado = cStat == recusa.cStat && !FMotivos.contains(cStat) && cStat != 539;
    inf += el(QStringLiteral("cStat"), cStat) +
           el(QStringLiteral("xMotivo"), publicado ? recusa.xMotivo : motivoDaNota(cStat, numeroChave));
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt>") + inf + QStringLiteral("</infProt></protNFe>");
}

// A duplicate number with another key names the key the authority holds, as the authority does.
QString SefazSimulada::motivoDaNota(int cStat, const QString &numeroChave) const
{
    // Falls back to the plain reason when 539 was scripted for a number that is not on record, as
    // there is no key to name.
    if (cStat != 539 || !FNumeros.contains(numeroChave))
        return motivo(cStat);
    return motivo(cStat) + QStringLiteral(" [chNFe:") + FNumeros.value(numeroChave) + QLatin1Char(']');
}

// Answers a batch at once with 104 and the protocol, or with 103 and a receipt to be queried
// through recibo. Either way the notes are decided and stored here; the receipt only delays the
// delivery of the results.
QByteArray SefazSimulada::autorizacao(const QString &msg)
{
    const bool sincrono = campo(msg, QStringLiteral("indSinc")) == QLatin1String("1");
    const QStringList nfes = elementos(msg, QStringLiteral("NFe"));
    // Looks at the front of the script without taking it, and before the loop below, where
    // protocolo calls roteiro for each note.
    const bool forcarLote = !FRoteiro[Servico::Autorizacao].empty() && FRoteiro[Servico::Autorizacao].front() == 103;
    QString cab = QStringLiteral("<retEnviNFe") + kNs + QStringLiteral(" versao=\"4.00\">") + el(QStringLiteral("tpAmb"), 2) +
                  el(QStringLiteral("verAplic"), FOpcoes.verAplic);
    // A batch that breaks a rule of its own is refused as a whole, no note looked at.
    const Recusa lote = FOpcoes.regrasPublicadas ? regraDoLote(msg) : Recusa{};
    if (lote.cStat != 0)
        return (cab + el(QStringLiteral("cStat"), lote.cStat) + el(QStringLiteral("xMotivo"), lote.xMotivo) +
                el(QStringLiteral("cUF"), FOpcoes.cUF) + el(QStringLiteral("dhRecbto"), agora()) + QStringLiteral("</retEnviNFe>"))
            .toUtf8();
    QStringList protocolos;
    for (const QString &nfe : nfes) {
        int c = 0;
        protocolos << protocolo(nfe, c);
    }
    // The immediate answer needs indSinc 1, exactly one note and no scripted 103. Anything else,
    // an empty batch included, gets a receipt.
    if (sincrono && nfes.size() == 1 && !forcarLote) {
        return (cab + el(QStringLiteral("cStat"), 104) + el(QStringLiteral("xMotivo"), motivo(104)) +
                el(QStringLiteral("cUF"), FOpcoes.cUF) + el(QStringLiteral("dhRecbto"), agora()) + protocolos.first() +
                QStringLiteral("</retEnviNFe>"))
            .toUtf8();
    }
    // The sequence is added to a 13-digit base, which keeps the width fixed: with cUF 35 and a
    // sequence going from 0 to 1, the receipt is 351000000000001, 15 digits.
    const QString nRec = QString::number(FOpcoes.cUF) + QString::number(1000000000000 + ++FSequencia);
    // The batch takes the value FEmProcessamento has now, so changing it later does not touch
    // receipts already issued.
    FLotes.insert(nRec, {protocolos, FEmProcessamento});
    return (cab + el(QStringLiteral("cStat"), 103) + el(QStringLiteral("xMotivo"), motivo(103)) +
            el(QStringLiteral("cUF"), FOpcoes.cUF) + el(QStringLiteral("dhRecbto"), agora()) + QStringLiteral("<infRec>") +
            el(QStringLiteral("nRec"), nRec) + el(QStringLiteral("tMed"), 1) + QStringLiteral("</infRec></retEnviNFe>"))
        .toUtf8();
}

// Hands over the protocols autorizacao kept for a receipt. Each query of a batch with pendentes
// above zero uses one up and gets 105: starting at 2, the answers are 105, 105, then 104. The
// protocols stay stored, so a later query gets them again.
QByteArray SefazSimulada::recibo(const QString &msg)
{
    const QString nRec = campo(msg, QStringLiteral("nRec"));
    int c = 104;
    // Tested first because the bracket access below would create an empty entry for an unknown
    // receipt.
    if (!FLotes.contains(nRec))
        c = 223;  // unknown receipt
    else if (FLotes[nRec].pendentes > 0) {
        --FLotes[nRec].pendentes;
        c = 105;
    }
    c = roteiro(Servico::Recibo, c);
    QString r = QStringLiteral("<retConsReciNFe") + kNs + QStringLiteral(" versao=\"4.00\">") + el(QStringLiteral("tpAmb"), 2) +
                el(QStringLiteral("verAplic"), FOpcoes.verAplic) + el(QStringLiteral("nRec"), nRec) +
                el(QStringLiteral("cStat"), c) + el(QStringLiteral("xMotivo"), motivo(c)) +
                el(QStringLiteral("cUF"), FOpcoes.cUF) + el(QStringLiteral("dhRecbto"), agora());
    // Depends on the code after the script. A scripted 104 for an unknown receipt reads a default
    // batch and adds no protocols.
    if (c == 104)
        r += FLotes.value(nRec).protocolos.join(QString());
    return (r + QStringLiteral("</retConsReciNFe>")).toUtf8();
}

// The outer cStat is the present state of the note, while the protNFe inside keeps the outcome of
// its authorisation. The note's block and events follow whenever it is stored, whatever code the
// script put outside.
QByteArray SefazSimulada::consulta(const QString &msg)
{
    const QString chave = campo(msg, QStringLiteral("chNFe"));
    const bool existe = FNotas.contains(chave);
    const Nota n = FNotas.value(chave);
    // The key's own rules are checked only for a key not on record; a stored note answers with its
    // state.
    const Recusa daChave = FOpcoes.regrasPublicadas && !existe ? regraDaChave(chave, relogio().date()) : Recusa{};
    int c = roteiro(Servico::Consulta, daChave.cStat ? daChave.cStat : (existe ? n.cStat : 217));
    QString r = QStringLiteral("<retConsSitNFe") + kNs + QStringLiteral(" versao=\"4.00\">") + el(QStringLiteral("tpAmb"), 2) +
                el(QStringLiteral("verAplic"), FOpcoes.verAplic) + el(QStringLiteral("cStat"), c) +
                el(QStringLiteral("xMotivo"), motivo(c)) + el(QStringLiteral("cUF"), FOpcoes.cUF) +
                el(QStringLiteral("dhRecbto"), agora()) + el(QStringLiteral("chNFe"), chave);
    if (existe) {
        // A cancelled note has 101 as its state, which guardaNota rejects, so its protocol shows
        // 100 here. A note stored with 110 or 302 shows that same code.
        r += QStringLiteral("<protNFe versao=\"4.00\"><infProt>") + el(QStringLiteral("tpAmb"), 2) +
             el(QStringLiteral("verAplic"), FOpcoes.verAplic) + el(QStringLiteral("chNFe"), chave) +
             el(QStringLiteral("dhRecbto"), agora()) + el(QStringLiteral("nProt"), n.nProt) +
             el(QStringLiteral("digVal"), campo(QString::fromUtf8(n.xml), QStringLiteral("DigestValue"))) +
             el(QStringLiteral("cStat"), guardaNota(n.cStat) ? n.cStat : 100) +
             el(QStringLiteral("xMotivo"), motivo(guardaNota(n.cStat) ? n.cStat : 100)) + QStringLiteral("</infProt></protNFe>");
        for (const QString &ev : n.eventos)
            r += ev;
    }
    return (r + QStringLiteral("</retConsSitNFe>")).toUtf8();
}

// The event's own date-time against the note's issue and the authority's clock: not before the note
// was issued (577), not after the moment it is processed, give or take the clock tolerance of the
// notes (578). 135 when it passes.
int SefazSimulada::dataDoEventoRecusada(const QString &evento, const Nota &nota) const
{
    const QDateTime dh = QDateTime::fromString(campo(evento, QStringLiteral("dhEvento")), Qt::ISODate);
    const QDateTime emissao = QDateTime::fromString(campo(QString::fromUtf8(nota.xml), QStringLiteral("dhEmi")), Qt::ISODate);
    if (!FOpcoes.regrasPublicadas || !dh.isValid())
        return 135;
    if (emissao.isValid() && dh < emissao)
        return 577;
    if (dh > relogio().addSecs(5 * 60))
        return 578;
    return 135;
}

// Each event starts from a natural code that the tests below replace in turn, so their order
// matters. Events are stored as they are handled, which means a repeat inside the same batch
// already finds the first one and gets 573.
QByteArray SefazSimulada::evento(const QString &msg)
{
    QString rets;
    for (const QString &ev : elementos(msg, QStringLiteral("evento"))) {
        const QString chave = campo(ev, QStringLiteral("chNFe"));
        const QString tp = campo(ev, QStringLiteral("tpEvento"));
        const int seq = campo(ev, QStringLiteral("nSeqEvento")).toInt();
        const QString marca = tp + QLatin1Char('|') + QString::number(seq);
        const bool existe = FNotas.contains(chave);
        const Recusa daChave = FOpcoes.regrasPublicadas && !existe ? regraDaChave(chave, relogio().date()) : Recusa{};
        // Without a refusal from the key rules, 135 stands for a note on record and 136 for one
        // that is not held.
        int c = daChave.cStat ? daChave.cStat : (existe ? 135 : 136);
        // The recipient manifests only a note the national environment knows: stored or distributed.
        const bool manifesto = tp.startsWith(QLatin1String("2102"));
        if (manifesto && !existe && !daChave.cStat &&
            std::none_of(FDocumentos.cbegin(), FDocumentos.cend(),
                         [&](const Documento &d) { return d.xml.contains(chave.toLatin1()); }))
            c = 494;
        // A note distributed to its recipient is known to the national environment.
        if (manifesto && !existe && !daChave.cStat && FDistribuidas.contains(chave)) {
            const bool acesso = tp == QLatin1String("210200") || tp == QLatin1String("210210");
            // The set holds two kinds of entry: the key with the mark, which detects a repeated
            // event, and the bare key, which notaManifestada looks up. The test has to come before
            // the insert, or the first event would count as its own duplicate.
            c = FManifestadas.contains(chave + marca) ? 573 : 135;
            FManifestadas.insert(chave + marca);
            if (acesso)
                FManifestadas.insert(chave);
        }
        if (existe && temEvento(FNotas[chave], marca))
            c = 573;
        // Only an event still accepted has its date checked, so earlier refusals keep their code.
        // For a distributed note outside the store the default Nota has no issue date, leaving
        // just the test against the clock.
        if (c == 135)
            c = dataDoEventoRecusada(ev, FNotas.value(chave));
        c = roteiro(Servico::Evento, c);
        const bool registrado = c == 135 || c == 136 || c == 155;
        QString inf = el(QStringLiteral("tpAmb"), 2) + el(QStringLiteral("verAplic"), FOpcoes.verAplic) +
                      el(QStringLiteral("cOrgao"), campo(ev, QStringLiteral("cOrgao"))) + el(QStringLiteral("cStat"), c) +
                      el(QStringLiteral("xMotivo"), motivo(c)) + el(QStringLiteral("chNFe"), chave) +
                      el(QStringLiteral("tpEvento"), tp) + el(QStringLiteral("nSeqEvento"), seq) +
                      el(QStringLiteral("dhRegEvento"), agora());
        const QString nProt = registrado ? novoProtocolo() : QString();
        if (registrado)
            inf += el(QStringLiteral("nProt"), nProt);
        const QString ret = QStringLiteral("<retEvento versao=\"1.00\"><infEvento>") + inf + QStringLiteral("</infEvento></retEvento>");
        rets += ret;
        // An event answered 136 gets a protocol but is kept nowhere, as there is no note to attach
        // it to.
        if (registrado && existe) {
            // A reference, so that the event and the new state land in the stored note and not in
            // a copy.
            Nota &n = FNotas[chave];
            n.eventos << QStringLiteral("<procEventoNFe") + kNs + QStringLiteral(" versao=\"1.00\">") + ev + ret +
                             QStringLiteral("</procEventoNFe>");
            // These two types cancel the note: from here on consulta answers 101 for it.
            if (tp == QLatin1String("110111") || tp == QLatin1String("110112"))
                n.cStat = 101;
            guardar(n);
        }
    }
    // 128 speaks for the batch alone and is sent even if every event was refused; the caller has
    // to read the cStat inside each retEvento.
    return (QStringLiteral("<retEnvEvento") + kNs + QStringLiteral(" versao=\"1.00\">") +
            el(QStringLiteral("idLote"), campo(msg, QStringLiteral("idLote"))) + el(QStringLiteral("tpAmb"), 2) +
            el(QStringLiteral("verAplic"), FOpcoes.verAplic) + el(QStringLiteral("cOrgao"), FOpcoes.cUF) +
            el(QStringLiteral("cStat"), 128) + el(QStringLiteral("xMotivo"), motivo(128)) + rets +
            QStringLiteral("</retEnvEvento>"))
        .toUtf8();
}

// The authority's database against a range to void (CNPJ, model, series, first, last): a number it
// holds a note of was used (241), one inside a range voided before is voided already (256).
int SefazSimulada::faixaRecusada(const QStringList &partes) const
{
    const int inicial = partes[3].toInt(), final = partes[4].toInt();
    // Looks at no more than the first 10000 numbers, which bounds the work for a huge range. The
    // lookup key must have the same shape as numeroChave in protocolo, hence the toInt on the
    // series: 001 has to become 1.
    for (int n = inicial; n <= final && n - inicial < 10000; ++n)
        if (FNumeros.contains(QStringList{partes[0], partes[1], QString::number(partes[2].toInt()), QString::number(n)}
                                  .join(QLatin1Char('|'))))
            return 241;
    for (const QString &voidada : FInutilizadas) {
        const QStringList f = voidada.split(QLatin1Char('|'));
        // Two ranges overlap when each starts no later than the other ends. With 10 to 20 voided,
        // a request for 20 to 30 meets it at 20 and gets 256.
        if (f.size() == 5 && f[0] == partes[0] && f[1] == partes[1] && f[2].toInt() == partes[2].toInt() &&
            f[3].toInt() <= final && inicial <= f[4].toInt())
            return 256;
    }
    return 102;
}

QByteArray SefazSimulada::inutilizacao(const QString &msg)
{
    const QStringList partes = {campo(msg, QStringLiteral("CNPJ")), campo(msg, QStringLiteral("mod")),
                                campo(msg, QStringLiteral("serie")), campo(msg, QStringLiteral("nNFIni")),
                                campo(msg, QStringLiteral("nNFFin"))};
    const QString faixa = partes.join(QLatin1Char('|'));
    // The identical range is looked for first, since it also overlaps itself and would otherwise
    // come back as 256 instead of 563.
    int c = roteiro(Servico::Inutilizacao, FInutilizadas.contains(faixa) ? 563 : faixaRecusada(partes));
    // Only a range that ends with 102 is recorded, so one refused by the script can be requested
    // again.
    if (c == 102) {
        FInutilizadas.insert(faixa);
        guardarInutilizadas();
    }
    QString inf = el(QStringLiteral("tpAmb"), 2) + el(QStringLiteral("verAplic"), FOpcoes.verAplic) + el(QStringLiteral("cStat"), c) +
                  el(QStringLiteral("xMotivo"), motivo(c)) + el(QStringLiteral("cUF"), FOpcoes.cUF) +
                  el(QStringLiteral("ano"), campo(msg, QStringLiteral("ano"))) + el(QStringLiteral("CNPJ"), partes[0]) +
                  el(QStringLiteral("mod"), partes[1]) + el(QStringLiteral("serie"), partes[2]) +
                  el(QStringLiteral("nNFIni"), partes[3]) + el(QStringLiteral("nNFFin"), partes[4]) +
                  el(QStringLiteral("dhRecbto"), agora());
    if (c == 102)
        inf += el(QStringLiteral("nProt"), novoProtocolo());
    return (QStringLiteral("<retInutNFe") + kNs + QStringLiteral(" versao=\"4.00\"><infInut>") + inf +
            QStringLiteral("</infInut></retInutNFe>"))
        .toUtf8();
}

// Returns the whole note for a key whose recipient has sent event 210200 or 210210, and an empty
// array otherwise. Distributed notes are looked up by the bare key evento recorded; stored notes
// by their own events, with any sequence.
QByteArray SefazSimulada::notaManifestada(const QString &chave) const
{
    if (FManifestadas.contains(chave))
        return FDistribuidas.value(chave);
    const auto n = FNotas.constFind(chave);
    if (n == FNotas.cend() || n->nProt.isEmpty())
        return {};
    if (!temEvento(*n, QStringLiteral("210210|")) && !temEvento(*n, QStringLiteral("210200|")))
        return {};
    return (QStringLiteral("<nfeProc") + kNs + QStringLiteral(" versao=\"4.00\">") + QString::fromUtf8(n->xml) +
            QStringLiteral("<protNFe versao=\"4.00\"><infProt>") + el(QStringLiteral("tpAmb"), 2) +
            el(QStringLiteral("verAplic"), FOpcoes.verAplic) + el(QStringLiteral("chNFe"), chave) +
            el(QStringLiteral("dhRecbto"), agora()) + el(QStringLiteral("nProt"), n->nProt) +
            el(QStringLiteral("digVal"), campo(QString::fromUtf8(n->xml), QStringLiteral("DigestValue"))) +
            el(QStringLiteral("cStat"), 100) + el(QStringLiteral("xMotivo"), motivo(100)) +
            QStringLiteral("</infProt></protNFe></nfeProc>"))
        .toUtf8();
}

// Serves three kinds of request, tried in this order: one NSU, one access key, or everything after
// ultNSU. The first two leave ultNSU as it was sent.
QByteArray SefazSimulada::distribuicao(const QString &msg)
{
    QList<int> escolhidos;  // indexes into FDocumentos (NSU = FNsuBase + index + 1)
    const QString nsu = campo(campo(msg, QStringLiteral("consNSU")), QStringLiteral("NSU"));
    const QString chave = campo(campo(msg, QStringLiteral("consChNFe")), QStringLiteral("chNFe"));
    qint64 ult = campo(msg, QStringLiteral("ultNSU")).toLongLong();
    // A note of the store the recipient manifested comes whole by its key.
    const QByteArray manifestada = chave.isEmpty() ? QByteArray() : notaManifestada(chave);
    if (!nsu.isEmpty()) {
        // Turns the NSU into a position counted from 1. With FNsuBase at 100, NSU 101 is the first
        // document, index 0; numbers outside the list select nothing.
        const qint64 n = nsu.toLongLong() - FNsuBase;
        if (n >= 1 && n <= FDocumentos.size())
            escolhidos << int(n - 1);
    } else if (!chave.isEmpty()) {
        // Matches the key anywhere in the XML, so documents that merely quote it, such as an event
        // of the note, are selected too.
        for (int i = 0; i < FDocumentos.size(); ++i)
            if (FDocumentos[i].xml.contains(chave.toLatin1()))
                escolhidos << i;
    } else {
        // ultNSU is the last one the caller has, and ult minus the base is the index of the next.
        // A value below the base starts at the first document, and one answer carries at most 50.
        for (qint64 i = std::max<qint64>(ult - FNsuBase, 0); i < FDocumentos.size() && escolhidos.size() < 50; ++i)
            escolhidos << int(i);
    }
    const int c = roteiro(Servico::Distribuicao, escolhidos.isEmpty() && manifestada.isEmpty() ? 137 : 138);
    // Moves ultNSU to the last document chosen, so the caller can go on from there. With base 0
    // and 120 documents, successive calls starting at 0 return 50, 100 and 120, the last being
    // equal to maxNSU.
    if (!escolhidos.isEmpty() && nsu.isEmpty() && chave.isEmpty())
        ult = FNsuBase + escolhidos.last() + 1;
    const auto nsu15 = [](qint64 n) { return QString::number(n).rightJustified(15, QLatin1Char('0')); };
    QString r = QStringLiteral("<retDistDFeInt") + kNs + QStringLiteral(" versao=\"1.01\">") + el(QStringLiteral("tpAmb"), 2) +
                el(QStringLiteral("verAplic"), FOpcoes.verAplic) + el(QStringLiteral("cStat"), c) +
                el(QStringLiteral("xMotivo"), motivo(c)) + el(QStringLiteral("dhResp"), agora()) +
                el(QStringLiteral("ultNSU"), nsu15(ult)) + el(QStringLiteral("maxNSU"), nsu15(FNsuBase + FDocumentos.size()));
    // Compresses first and then encodes in Base64, as docZip content is text. FDeflate picks the
    // compression format.
    const auto doc = [&](qint64 n, const QString &schema, const QByteArray &xml) {
        const QByteArray zip = CompactarTexto(xml, FDeflate ? FormatoCompactacao::Deflate : FormatoCompactacao::GZip);
        return QStringLiteral("<docZip NSU=\"") + nsu15(n) + QStringLiteral("\" schema=\"") + schema + QStringLiteral("\">") +
               QString::fromLatin1(CodificarBase64(zip)) + QStringLiteral("</docZip>");
    };
    // A scripted 138 with nothing to send leaves the batch element out, and any other code holds
    // the documents back.
    if (c == 138 && (!escolhidos.isEmpty() || !manifestada.isEmpty())) {
        r += QStringLiteral("<loteDistDFeInt>");
        for (const int i : escolhidos)
            r += doc(FNsuBase + i + 1, FDocumentos[i].schema, FDocumentos[i].xml);
        // The manifested note is not in FDocumentos and has no NSU of its own, so it goes out
        // under the same number as maxNSU.
        if (!manifestada.isEmpty())
            r += doc(FNsuBase + FDocumentos.size(), QStringLiteral("procNFe_v4.00.xsd"), manifestada);
        r += QStringLiteral("</loteDistDFeInt>");
    }
    return (r + QStringLiteral("</retDistDFeInt>")).toUtf8();
}

QByteArray SefazSimulada::cadastro(const QString &msg)
{
    const QString inf = campo(msg, QStringLiteral("infCons"));
    const QString uf = campo(inf, QStringLiteral("UF"));
    const QString ie = campo(inf, QStringLiteral("IE"));
    const QString doc = campo(inf, QStringLiteral("CNPJ")) + campo(inf, QStringLiteral("CPF"));
    QString itens;
    int n = 0;
    for (const Cadastro &cad : std::as_const(FCadastros)) {
        // The state must match in every case. A given IE decides alone, and the CNPJ or CPF is
        // compared only when the IE is empty.
        if (cad.uf != uf || (!ie.isEmpty() ? cad.ie != ie : cad.cnpj != doc))
            continue;
        ++n;
        itens += QStringLiteral("<infCad>") + el(QStringLiteral("IE"), cad.ie) + el(QStringLiteral("CNPJ"), cad.cnpj) +
                 el(QStringLiteral("UF"), cad.uf) + el(QStringLiteral("cSit"), 1) + el(QStringLiteral("indCredNFe"), 1) +
                 el(QStringLiteral("indCredCTe"), 4) + el(QStringLiteral("xNome"), ConverterEntidadesHTML(cad.xNome.toUtf8(), false)) +
                 QStringLiteral("</infCad>");
    }
    // No match gives 259, a single one 111 and several 112.
    const int c = roteiro(Servico::Cadastro, n == 0 ? 259 : (n == 1 ? 111 : 112));
    return (QStringLiteral("<retConsCad") + kNs + QStringLiteral(" versao=\"2.00\"><infCons>") +
            el(QStringLiteral("verAplic"), FOpcoes.verAplic) + el(QStringLiteral("cStat"), c) +
            el(QStringLiteral("xMotivo"), motivo(c)) + el(QStringLiteral("UF"), uf) +
            (ie.isEmpty() ? el(doc.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), doc) : el(QStringLiteral("IE"), ie)) +
            el(QStringLiteral("dhCons"), agora()) + el(QStringLiteral("cUF"), FOpcoes.cUF) + itens +
            QStringLiteral("</infCons></retConsCad>"))
        .toUtf8();
}

}  // namespace quelvar::testsupport
