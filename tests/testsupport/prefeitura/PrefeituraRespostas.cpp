// The double's shared XML helpers and the answers of every operation it serves.

#include "prefeitura/PrefeituraXml.h"

#include "sefaz/SefazXml.h"

#include <QDateTime>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace quelvar::testsupport {

namespace prefeitura {

namespace {

// Walks the siblings from n and goes down into each, collecting every Rps as XML text in document
// order. An Rps found is not searched further, so one nested inside it stays part of the outer one
// and is not counted as a second RPS.
void rpsEm(xmlDocPtr d, xmlNodePtr n, QStringList &r)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrcmp(n->name, BAD_CAST "Rps") == 0) {
            xmlBufferPtr b = xmlBufferCreate();
            xmlNodeDump(b, d, n, 0, 0);
            // The text is copied into the QString before the buffer that owns it is freed on the
            // next line.
            r << QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(b)));
            xmlBufferFree(b);
            continue;
        }
        rpsEm(d, n->children, r);
    }
}

} // namespace

QString escapar(const QString &t)
{
    QString r = t;
    // The ampersand has to go first: done last, it would turn the "&lt;" just written into
    // "&amp;lt;". Quotes are left alone, so the result fits element text and not attribute values.
    return r.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

QString mensagens(const QList<PrefeituraSimulada::Mensagem> &lista)
{
    QString r = QStringLiteral("<ListaMensagemRetorno>");
    for (const auto &m : lista)
        r += QStringLiteral("<MensagemRetorno><Codigo>") + escapar(m.codigo) + QStringLiteral("</Codigo><Mensagem>") +
             escapar(m.texto) + QStringLiteral("</Mensagem><Correcao>") + escapar(m.correcao) +
             QStringLiteral("</Correcao></MensagemRetorno>");
    return r + QStringLiteral("</ListaMensagemRetorno>");
}

// Text that does not parse gives an empty list, not an error, so the caller sees a batch without
// RPS.
QStringList rpsDoLote(const QString &corpo)
{
    const QByteArray bytes = corpo.toUtf8();
    xmlDocPtr d = xmlReadMemory(bytes.constData(), int(bytes.size()), "dados.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    QStringList r;
    if (d)
        rpsEm(d, xmlDocGetRootElement(d), r);
    xmlFreeDoc(d);
    return r;
}

} // namespace prefeitura

using namespace prefeitura;

QString PrefeituraSimulada::responderOperacao(const QString &operacao, const QString &corpo)
{
    {
        // The lock ends with this block because the operations below take it themselves. A
        // scripted answer is removed as it is given, so the next request of that operation is
        // answered normally.
        QMutexLocker l(&FMutex);
        if (FRespostas.contains(operacao))
            return FRespostas.take(operacao);
    }
    // This has to come before the abrasf1 branch, which would otherwise take the cancellation
    // along with everything else. Here the lock is taken for cancelamentoGinfes.
    if (!FOpcoes.servicoGinfes.isEmpty() && operacao == QLatin1String("CancelarNfseEnvio")) {
        QMutexLocker l(&FMutex);
        return cancelamentoGinfes(corpo);
    }
    if (FOpcoes.abrasf1)
        return responderAbrasf1(operacao, corpo);
    // The three ways of sending share envio and differ in the root of the answer and in whether
    // the notes come with it: here only when the script says NFSeImediata, never for the plain
    // batch, always for GerarNfseEnvio. Without them the sender has to ask with the protocol.
    if (operacao == QLatin1String("EnviarLoteRpsSincronoEnvio"))
        return envio(corpo, QStringLiteral("EnviarLoteRpsSincronoResposta"), FRoteiro == Roteiro::NFSeImediata);
    if (operacao == QLatin1String("EnviarLoteRpsEnvio"))
        return envio(corpo, QStringLiteral("EnviarLoteRpsResposta"), false);
    if (operacao == QLatin1String("GerarNfseEnvio"))
        return envio(corpo, QStringLiteral("GerarNfseResposta"), true);
    if (operacao == QLatin1String("ConsultarLoteRpsEnvio"))
        return consultaLote(corpo);
    if (operacao == QLatin1String("ConsultarSituacaoLoteRpsEnvio"))
        return consultaSituacao(corpo);
    if (operacao == QLatin1String("ConsultarNfseRpsEnvio"))
        return consultaRps(corpo);
    if (operacao == QLatin1String("ConsultarNfseServicoPrestadoEnvio"))
        return consultaNfse(corpo);
    if (operacao == QLatin1String("CancelarNfseEnvio"))
        return cancelamento(corpo);
    if (operacao == QLatin1String("SubstituirNfseEnvio"))
        return substituicao(corpo);
    if (operacao == QLatin1String("ConsultarUrlVisualizacaoNfseEnvio"))
        return urlVisualizacao(corpo);
    // A name not matched above ends here, and sessao answers any of them except finalizarSessao as
    // the opening of a session.
    return sessao(operacao, corpo);
}

// Takes in a request's RPS in two passes: the first reads them all and looks for repeats, the
// second numbers and stores them. On false nothing was stored and no note number used, and recusa
// holds the message list. On true novos has the issued numbers. It touches FRps and the counter
// without locking, so the caller holds the lock.
bool PrefeituraSimulada::receber(const QString &corpo, const QString &protocolo, QList<Rps> &novos, QString &recusa)
{
    QList<Mensagem> repetidos;
    for (const QString &x : rpsDoLote(corpo)) {
        Rps r;
        r.xml = x;
        r.numero = campo(campo(x, QStringLiteral("IdentificacaoRps")), QStringLiteral("Numero"));
        r.serie = campo(campo(x, QStringLiteral("IdentificacaoRps")), QStringLiteral("Serie"));
        r.cnpj = campo(campo(x, QStringLiteral("Prestador")), QStringLiteral("Cnpj"));
        r.protocolo = protocolo;
        // Taxpayer, series and number together identify an RPS, and they are compared as text.
        // Every repeat is reported, not only the first.
        for (const Rps &v : std::as_const(FRps))
            if (v.cnpj == r.cnpj && v.serie == r.serie && v.numero == r.numero)
                repetidos << Mensagem{QStringLiteral("E10"), QStringLiteral("RPS já informado."),
                                      QStringLiteral("Para essa Inscrição Municipal/CNPJ já existe um RPS informado com o mesmo número, série e tipo.")};
        novos << r;
    }
    if (!repetidos.isEmpty()) {
        recusa = mensagens(repetidos);
        return false;
    }
    // By reference, so that the caller's list gets the number and code too, and not just the copy
    // appended to FRps.
    for (Rps &r : novos) {
        r.numeroNfse = QString::number(FProximaNota++);
        // Derived from the number, so it is the same on every run: note 1 gives 7919, 1EEF in
        // hexadecimal, and so "CV00001EEF".
        r.codigoVerificacao = QStringLiteral("CV%1").arg(r.numeroNfse.toInt() * 7919, 8, 16, QLatin1Char('0')).toUpper();
        FRps << r;
    }
    return true;
}

QString PrefeituraSimulada::envio(const QString &corpo, const QString &raiz, bool notasJa)
{
    QMutexLocker l(&FMutex);
    const QString lote = campo(corpo, QStringLiteral("NumeroLote"));
    QString resposta = QLatin1Char('<') + raiz + QStringLiteral(" xmlns=\"") + ns() + QStringLiteral("\">");
    const QString fim = QStringLiteral("</") + raiz + QLatin1Char('>');
    // The scripted refusal is used up by one request and comes before a protocol is drawn. A batch
    // refused for repeats, further down, has already taken its protocol number.
    if (!FRecusa.isEmpty()) {
        resposta += mensagens(FRecusa) + fim;
        FRecusa.clear();
        return resposta;
    }
    // Six digits with leading zeros, so counter 12 gives "PROT000012". The text is stored in each
    // note and later compared whole by listaNfse.
    const QString protocolo = QStringLiteral("PROT%1").arg(FProximoProtocolo++, 6, 10, QLatin1Char('0'));
    QList<Rps> novos;
    QString recusa;
    if (!receber(corpo, protocolo, novos, recusa))
        return resposta + recusa + fim;
    if (!lote.isEmpty())
        resposta += QStringLiteral("<NumeroLote>") + lote + QStringLiteral("</NumeroLote>");
    resposta += QStringLiteral("<DataRecebimento>") + QDateTime::currentDateTime().toString(Qt::ISODate) +
                QStringLiteral("</DataRecebimento>");
    // The notes are stored under the protocol even when it is withheld, which lets a test see what
    // the client does with an answer that lacks it.
    if (!FSemProtocolo)
        resposta += QStringLiteral("<Protocolo>") + protocolo + QStringLiteral("</Protocolo>");
    if (notasJa)
        resposta += listaNfse(protocolo);
    if (!FAvisos.isEmpty()) {
        resposta += mensagens(FAvisos);
        FAvisos.clear();
    }
    return resposta + fim;
}

QString PrefeituraSimulada::compNfse(const Rps &rps) const
{
    // The stored XML loses its outer tag, so that its children can go under
    // DeclaracaoPrestacaoServico: in "<Rps><A/></Rps>" the content starts at 5, the last "</" is
    // at 9, and the 4 characters "<A/>" remain. The net value further down is fixed at 100.00,
    // whatever the RPS says.
    const qsizetype ini = rps.xml.indexOf(QLatin1Char('>')) + 1;
    const QString declaracao = rps.xml.mid(ini, rps.xml.lastIndexOf(QLatin1String("</")) - ini);
    return QStringLiteral("<CompNfse><Nfse versao=\"2.04\"><InfNfse Id=\"nfse") + rps.numeroNfse +
           QStringLiteral("\"><Numero>") + rps.numeroNfse + QStringLiteral("</Numero><CodigoVerificacao>") +
           rps.codigoVerificacao + QStringLiteral("</CodigoVerificacao><DataEmissao>") +
           QDateTime::currentDateTime().toString(Qt::ISODate) +
           QStringLiteral("</DataEmissao><ValoresNfse><ValorLiquidoNfse>100.00</ValorLiquidoNfse></ValoresNfse>"
                          "<PrestadorServico><IdentificacaoPrestador><CpfCnpj><Cnpj>") +
           rps.cnpj + QStringLiteral("</Cnpj></CpfCnpj></IdentificacaoPrestador><RazaoSocial>EMPRESA TESTE LTDA</RazaoSocial>"
                                     "</PrestadorServico><DeclaracaoPrestacaoServico>") +
           declaracao + QStringLiteral("</DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>");
}

QString PrefeituraSimulada::listaNfse(const QString &protocolo) const
{
    QString r = QStringLiteral("<ListaNfse>");
    // Cancelled notes are listed like the others, and an unknown protocol gives an empty
    // ListaNfse. Reads FRps without locking, so the lock has to be held already.
    for (const Rps &rps : FRps)
        if (rps.protocolo == protocolo)
            r += compNfse(rps);
    return r + QStringLiteral("</ListaNfse>");
}

// Returns a pointer into FRps, so changes through it reach the store. It is good only under the
// lock and until something is appended, which may move the elements; null means no such number.
PrefeituraSimulada::Rps *PrefeituraSimulada::nota(const QString &numeroNfse)
{
    for (Rps &r : FRps)
        if (r.numeroNfse == numeroNfse)
            return &r;
    return nullptr;
}

QString PrefeituraSimulada::consultaLote(const QString &corpo)
{
    QMutexLocker l(&FMutex);
    const QString protocolo = campo(corpo, QStringLiteral("Protocolo"));
    QString resposta = QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"") + kNs + QStringLiteral("\">");
    // Each query counts, and a protocol not seen before starts at 0. With FEmProcessamento at 2
    // the first two answers are 2, still in process, and the third is 4 with the notes; at 0 the
    // notes come at once.
    if (FConsultas[protocolo]++ < FEmProcessamento)
        resposta += QStringLiteral("<Situacao>2</Situacao>");
    else
        resposta += QStringLiteral("<Situacao>4</Situacao>") + listaNfse(protocolo);
    return resposta + QStringLiteral("</ConsultarLoteRpsResposta>");
}

QString PrefeituraSimulada::consultaSituacao(const QString &corpo)
{
    QMutexLocker l(&FMutex);
    const QString protocolo = campo(corpo, QStringLiteral("Protocolo"));
    // Reads the count that consultaLote raises without raising it, so asking for the situation
    // alone does not bring the batch nearer to its end.
    const bool aguardando = FConsultas.value(protocolo) < FEmProcessamento;
    return QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"") + kNs +
           QStringLiteral("\"><NumeroLote>1</NumeroLote><Situacao>") + (aguardando ? QStringLiteral("2") : QStringLiteral("4")) +
           QStringLiteral("</Situacao></ConsultarSituacaoLoteRpsResposta>");
}

QString PrefeituraSimulada::consultaRps(const QString &corpo)
{
    QMutexLocker l(&FMutex);
    const QString id = campo(corpo, QStringLiteral("IdentificacaoRps"));
    const QString numero = campo(id, QStringLiteral("Numero")), serie = campo(id, QStringLiteral("Serie"));
    const QString cnpj = campo(campo(corpo, QStringLiteral("Prestador")), QStringLiteral("Cnpj"));
    QString r = QStringLiteral("<ConsultarNfseRpsResposta xmlns=\"") + kNs + QStringLiteral("\">");
    // The same three fields by which receber finds repeats; all have to match, and the first note
    // that does is the answer.
    for (const Rps &rps : std::as_const(FRps))
        if (rps.numero == numero && rps.serie == serie && rps.cnpj == cnpj)
            return r + compNfse(rps) + QStringLiteral("</ConsultarNfseRpsResposta>");
    return r + mensagens({{QStringLiteral("E4"), QStringLiteral("RPS não encontrado."), QString()}}) +
           QStringLiteral("</ConsultarNfseRpsResposta>");
}

QString PrefeituraSimulada::consultaNfse(const QString &corpo)
{
    QMutexLocker l(&FMutex);
    const QString cnpj = campo(campo(corpo, QStringLiteral("Prestador")), QStringLiteral("Cnpj"));
    const QString numero = campo(corpo, QStringLiteral("NumeroNfse"));
    // A missing or unreadable page converts to 0 and is raised to 1, the first page.
    const int pagina = std::max(1, campo(corpo, QStringLiteral("Pagina")).toInt());
    QList<const Rps *> achadas;
    for (const Rps &rps : std::as_const(FRps))
        if (rps.cnpj == cnpj && (numero.isEmpty() || rps.numeroNfse == numero))
            achadas << &rps;
    QString r = QStringLiteral("<ConsultarNfseServicoPrestadoResposta xmlns=\"") + kNs + QStringLiteral("\">");
    if (achadas.isEmpty())
        return r + mensagens({{QStringLiteral("E180"), QStringLiteral("Nenhuma NFS-e encontrada."), QString()}}) +
               QStringLiteral("</ConsultarNfseServicoPrestadoResposta>");
    r += QStringLiteral("<ListaNfse>");
    // Pages count from 1: with FPagina at 50 and 70 notes, page 2 covers indexes 50 to 69, and as
    // 100 is not below 70 no next page is announced. A page past the end gives an empty list, not
    // the E180 above.
    for (qsizetype i = qsizetype(pagina - 1) * FPagina; i < achadas.size() && i < qsizetype(pagina) * FPagina; ++i)
        r += compNfse(*achadas.at(i));
    if (qsizetype(pagina) * FPagina < achadas.size())
        r += QStringLiteral("<ProximaPagina>") + QString::number(pagina + 1) + QStringLiteral("</ProximaPagina>");
    return r + QStringLiteral("</ListaNfse></ConsultarNfseServicoPrestadoResposta>");
}

QString PrefeituraSimulada::cancelamento(const QString &corpo)
{
    QMutexLocker l(&FMutex);
    const QString numero = campo(campo(corpo, QStringLiteral("IdentificacaoNfse")), QStringLiteral("Numero"));
    const QString r = QStringLiteral("<CancelarNfseResposta xmlns=\"") + kNs + QStringLiteral("\">");
    const QString fim = QStringLiteral("</CancelarNfseResposta>");
    Rps *n = nota(numero);
    if (!n)
        return r + mensagens({{QStringLiteral("E78"), QStringLiteral("NFS-e inexistente."), QStringLiteral("Informe o número de uma NFS-e emitida.")}}) + fim;
    if (n->cancelada)
        return r + mensagens({{QStringLiteral("E79"), QStringLiteral("NFS-e já cancelada."), QString()}}) + fim;
    n->cancelada = true;
    // The confirmation repeats the request's Pedido element as it came, both tags included: the 9
    // is the length of "</Pedido>".
    const QString pedido = corpo.mid(corpo.indexOf(QLatin1String("<Pedido")),
                                     corpo.indexOf(QLatin1String("</Pedido>")) + 9 - corpo.indexOf(QLatin1String("<Pedido")));
    return r + QStringLiteral("<RetCancelamento><NfseCancelamento><Confirmacao>") + pedido + QStringLiteral("<DataHora>") +
           QDateTime::currentDateTime().toString(Qt::ISODate) +
           QStringLiteral("</DataHora></Confirmacao></NfseCancelamento></RetCancelamento>") + fim;
}

QString PrefeituraSimulada::substituicao(const QString &corpo)
{
    QMutexLocker l(&FMutex);
    const QString numero = campo(campo(corpo, QStringLiteral("IdentificacaoNfse")), QStringLiteral("Numero"));
    const QString r = QStringLiteral("<SubstituirNfseResposta xmlns=\"") + kNs + QStringLiteral("\">");
    const QString fim = QStringLiteral("</SubstituirNfseResposta>");
    Rps *antiga = nota(numero);
    // Checked before receber, so that a substitution of an unknown or cancelled note does not
    // issue a new one. If receber then refuses a repeat, the old note stays valid.
    if (!antiga || antiga->cancelada)
        return r + mensagens({{QStringLiteral("E78"), QStringLiteral("NFS-e inexistente ou cancelada."), QString()}}) + fim;
    QList<Rps> novos;
    QString recusa;
    if (!receber(corpo, QString(), novos, recusa))
        return r + recusa + fim;
    // Looked up again because receber appended to FRps, which may have moved its elements and left
    // the earlier pointer dangling.
    antiga = nota(numero);
    antiga->cancelada = true;
    antiga->substituta = novos.value(0).numeroNfse;
    // receber appends at the end, and the lock has been held since, so the last element is a note
    // this request issued.
    return r + QStringLiteral("<RetSubstituicao><NfseSubstituidora>") + compNfse(FRps.last()) +
           QStringLiteral("</NfseSubstituidora></RetSubstituicao>") + fim;
}

QString PrefeituraSimulada::urlVisualizacao(const QString &corpo)
{
    QMutexLocker l(&FMutex);
    const QString numero = campo(corpo, QStringLiteral("Numero"));
    const QString r = QStringLiteral("<ConsultarUrlVisualizacaoNfseResposta xmlns=\"") + kNs + QStringLiteral("\">");
    const QString fim = QStringLiteral("</ConsultarUrlVisualizacaoNfseResposta>");
    const Rps *n = nota(numero);
    if (!n)
        return r + mensagens({{QStringLiteral("E78"), QStringLiteral("NFS-e inexistente."), QString()}}) + fim;
    // The link is made of the note's number and its verification code, so a test can foresee it. A
    // cancelled note gets one too.
    return r + QStringLiteral("<UrlVisualizacao>https://nfse.prefeitura.test/visualizar/") + n->numeroNfse +
           QLatin1Char('/') + n->codigoVerificacao + QStringLiteral("</UrlVisualizacao>") + fim;
}

QString PrefeituraSimulada::sessao(const QString &operacao, const QString &corpo)
{
    QMutexLocker l(&FMutex);
    if (operacao == QLatin1String("finalizarSessao")) {
        // The hash is kept as received, so a test can see which sessions the client closed; it is
        // not compared with FHash.
        FEncerradas << campo(corpo, QStringLiteral("hashIdentificador"));
        return QStringLiteral("<return>true</return>");
    }
    // The password is checked only when the test has set one. A wrong one gives an empty return
    // beside the message, so a client has to look at the content and not just at the element being
    // there.
    if (!FSenhaSessao.isEmpty() && campo(corpo, QStringLiteral("senha")) != FSenhaSessao)
        return QStringLiteral("<return></return><mensagens>E001 - Usuário ou senha inválidos.</mensagens>");
    return QStringLiteral("<return>") + FHash + QStringLiteral("</return>");
}

}  // namespace quelvar::testsupport
