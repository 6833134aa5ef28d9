/*
 * Plays the tax authority's NF-e web services for tests, answering SOAP 1.2 requests over a test
 * HTTPS server. Tests prepare it through the setters, which queue status codes, transport faults,
 * documents and registrations; responder then checks the envelope, finds the service from the root
 * element and hands the message to processar. There, data-area rules, schema and signature come
 * first, and only a message that passes reaches its service's handler. Everything shares state
 * under FMutex: responder holds it for the whole request, while helpers such as roteiro and motivo
 * take no lock and count on their caller having it.
 */
#include "sefaz/SefazSimulada.h"

#include "dfe/util/FxXmlTexto.h"
#include "sefaz/SefazAssinatura.h"
#include "sefaz/SefazLoteZip.h"
#include "sefaz/SefazXml.h"
#include "platform/crypto/SchemaValidator.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QTimeZone>

namespace quelvar::testsupport {

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// A new service needs more than a row in the table: versao also builds the default schema file
// name in erroDeValidacao, and processar needs a branch for the root, because its last else sends
// whatever remains to cadastro.
struct InfoServico {
    const char *raiz;
    const char *wsdl;
    const char *retorno;
    const char *versao;
};

// Root of the request -> service of the address table, answer root and layout version.
const InfoServico kServicos[] = {
    {"consStatServ", "NFeStatusServico4", "retConsStatServ", "4.00"},
    {"enviNFe", "NFeAutorizacao4", "retEnviNFe", "4.00"},
    {"consReciNFe", "NFeRetAutorizacao4", "retConsReciNFe", "4.00"},
    {"consSitNFe", "NFeConsultaProtocolo4", "retConsSitNFe", "4.00"},
    {"envEvento", "NFeRecepcaoEvento4", "retEnvEvento", "1.00"},
    {"inutNFe", "NFeInutilizacao4", "retInutNFe", "4.00"},
    {"distDFeInt", "NFeDistribuicaoDFe", "retDistDFeInt", "1.01"},
    {"ConsCad", "CadConsultaCadastro4", "retConsCad", "2.00"},
};

// The comparison is exact and case-sensitive, so ConsCad matches only with its capital C. The
// pointer refers to the static table and must not be freed; an unknown root gives null, which
// callers have to test.
const InfoServico *infoDe(const QString &raiz)
{
    for (const InfoServico &s : kServicos)
        if (raiz == QLatin1String(s.raiz))
            return &s;
    return nullptr;
}

// Finds the root by scanning text instead of parsing, so it still gives an answer for messages
// that are not valid. For <?xml ...?><nfe:enviNFe versao=...> it skips the declaration, reads
// nfe:enviNFe and returns enviNFe.
QString raizDe(const QString &msg)
{
    qsizetype p = 0;
    // The step past a rejected '<' is what lets the search move on; without it indexOf would find
    // the same declaration forever. The size test guards a '<' that is the last character.
    while ((p = msg.indexOf(QLatin1Char('<'), p)) >= 0 && (p + 1 < msg.size() && msg.at(p + 1) == QLatin1Char('?')))
        ++p;
    if (p < 0)
        return QString();
    // The name ends at the first character that is not a letter, digit or colon, such as a space,
    // '/' or '>'. If none follows the '<', the result is an empty string.
    qsizetype f = p + 1;
    while (f < msg.size() && (msg.at(f).isLetterOrNumber() || msg.at(f) == QLatin1Char(':')))
        ++f;
    QString nome = msg.mid(p + 1, f - p - 1);
    return nome.contains(QLatin1Char(':')) ? nome.section(QLatin1Char(':'), 1) : nome;
}

// The answer is inserted as it stands, so it must already be well-formed XML and carry no XML
// declaration of its own, since one is written here at the start.
QByteArray envelope(const QString &wsdl, const QString &resposta)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                           "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg "
                           "xmlns=\"") +
            kNs + QStringLiteral("/wsdl/") + wsdl + QStringLiteral("\">") + resposta +
            QStringLiteral("</nfeResultMsg></soap:Body></soap:Envelope>"))
        .toUtf8();
}

// The text goes in unescaped, so callers must pass no markup characters. A root name taken from a
// request meets this because raizDe stops at anything but letters, digits and colons.
QByteArray soapFault(const QString &texto)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                           "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault><soap:Code>"
                           "<soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt\">") +
            texto + QStringLiteral("</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>"))
        .toUtf8();
}

}  // namespace

// Codes outside this list fall back to the text textoDaRegra has for them, and to a bare
// "Rejeição" when that is empty, so the result is never empty.
QString motivoSefaz(int cStat)
{
    switch (cStat) {
    case 100: return QStringLiteral("Autorizado o uso da NF-e");
    case 101: return QStringLiteral("Cancelamento de NF-e homologado");
    case 102: return QStringLiteral("Inutilização de número homologado");
    case 103: return QStringLiteral("Lote recebido com sucesso");
    case 104: return QStringLiteral("Lote processado");
    case 105: return QStringLiteral("Lote em processamento");
    case 107: return QStringLiteral("Serviço em Operação");
    case 110: return QStringLiteral("Uso Denegado");
    case 111: return QStringLiteral("Consulta cadastro com uma ocorrência");
    case 112: return QStringLiteral("Consulta cadastro com mais de uma ocorrência");
    case 128: return QStringLiteral("Lote de Evento Processado");
    case 135: return QStringLiteral("Evento registrado e vinculado a NF-e");
    case 136: return QStringLiteral("Evento registrado, mas não vinculado a NF-e");
    case 137: return QStringLiteral("Nenhum documento localizado para o destinatário");
    case 138: return QStringLiteral("Documento localizado para o destinatário");
    case 150: return QStringLiteral("Autorizado o uso da NF-e, autorização fora de prazo");
    case 155: return QStringLiteral("Cancelamento homologado fora de prazo");
    case 204: return QStringLiteral("Rejeição: Duplicidade de NF-e");
    case 217: return QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ");
    case 225: return QStringLiteral("Rejeição: Falha no Schema XML");
    case 226: return QStringLiteral("Rejeição: Código da UF do Emitente diverge da UF autorizadora");
    case 253: return QStringLiteral("Rejeição: Digito Verificador da chave de acesso composta inválida");
    case 259: return QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF");
    case 297: return QStringLiteral("Rejeição: Assinatura difere do calculado");
    case 301: return QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente");
    case 302: return QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatário");
    case 303: return QStringLiteral("Uso Denegado: Destinatário não habilitado a operar na UF");
    case 464: return QStringLiteral("Rejeição: Código de Hash no QR-Code difere do calculado");
    case 502: return QStringLiteral("Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes");
    case 494: return QStringLiteral("Rejeição: Chave de Acesso inexistente");
    case 539: return QStringLiteral("Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso");
    case 241: return QStringLiteral("Rejeição: Um número da faixa já foi utilizado");
    case 256: return QStringLiteral("Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ");
    case 577: return QStringLiteral("Rejeição: A data do evento não pode ser menor que a data de emissão da NF-e");
    case 578: return QStringLiteral("Rejeição: A data do evento não pode ser maior que a data do processamento");
    case 563: return QStringLiteral("Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização");
    case 573: return QStringLiteral("Rejeição: Duplicidade de Evento");
    default: {
        const QString publicado = textoDaRegra(cStat);
        return publicado.isEmpty() ? QStringLiteral("Rejeição") : publicado;
    }
    }
}


// FOpcoes is set before carregar runs, so loading can already rely on the options.
SefazSimulada::SefazSimulada(const Opcoes &opcoes) : FOpcoes(opcoes) { carregar(); }

// Codes queue up per service and are used in the order given. Queuing 105 and then 104 makes the
// next two roteiro calls for that service return them, after which the natural result comes back.
void SefazSimulada::roteirizar(Servico servico, int cStat)
{
    QMutexLocker l(&FMutex);
    FRoteiro[servico].push_back(cStat);
}

void SefazSimulada::setMotivo(int cStat, const QString &texto)
{
    QMutexLocker l(&FMutex);
    FMotivos.insert(cStat, texto);
}

// A text set by a test may hold any characters, so it is escaped before going into XML: "A & B"
// becomes "A &amp; B". Takes no lock, so the caller must hold FMutex.
QString SefazSimulada::motivo(int cStat) const
{
    return FMotivos.contains(cStat) ? FMotivos.value(cStat).toHtmlEscaped() : motivoSefaz(cStat);
}

// Each fault is spent on one request, in queue order, whatever the service. The delay matters only
// to the kinds that read it in responder.
void SefazSimulada::falhar(Falha falha, int demoraMs)
{
    QMutexLocker l(&FMutex);
    FFalhas.emplace_back(falha, demoraMs);
}

void SefazSimulada::publicarDocumento(const QString &schema, const QByteArray &xml)
{
    QMutexLocker l(&FMutex);
    FDocumentos.append({schema, xml});
}

// Only the summary joins the list that publicarDocumento also fills; the full nfeProc is kept
// apart, under its access key.
void SefazSimulada::distribuirNota(const QString &chave, const QByteArray &resumo, const QByteArray &nfeProc)
{
    QMutexLocker l(&FMutex);
    FDocumentos.append({QStringLiteral("resNFe_v1.01.xsd"), resumo});
    FDistribuidas.insert(chave, nfeProc);
}

void SefazSimulada::cadastrar(const QString &uf, const QString &cnpj, const QString &ie, const QString &xNome)
{
    QMutexLocker l(&FMutex);
    FCadastros.append({uf, cnpj, ie, xNome});
}

// Returns a list built under the lock, so a test can go through it while the server keeps
// answering.
QList<SefazSimulada::Nota> SefazSimulada::notas() const
{
    QMutexLocker l(&FMutex);
    return FNotas.values();
}

QStringList SefazSimulada::inutilizadas() const
{
    QMutexLocker l(&FMutex);
    QStringList r(FInutilizadas.cbegin(), FInutilizadas.cend());
    // Sorting makes the result independent of the container's own order. It compares text, so "10"
    // comes before "9".
    r.sort();
    return r;
}

// Counts every request on arrival, including those refused for content type or a bad envelope, so
// it can exceed the length of servicosChamados.
int SefazSimulada::pedidosRecebidos() const
{
    QMutexLocker l(&FMutex);
    return FPedidos;
}

QStringList SefazSimulada::servicosChamados() const
{
    QMutexLocker l(&FMutex);
    return FServicos;
}

// Returns the next scripted code, removing it, or natural when none is queued. It changes FRoteiro
// without locking, so it must run with FMutex held.
int SefazSimulada::roteiro(Servico servico, int natural)
{
    auto &fila = FRoteiro[servico];
    if (fila.empty())
        return natural;
    const int c = fila.front();
    fila.pop_front();
    return c;
}

// The counter rises before it is added, so with FSequencia at 0 the next protocol is
// 135000000000001 and no number repeats while the counter is kept.
QString SefazSimulada::novoProtocolo() { return QString::number(135000000000000 + ++FSequencia); }

// The format prints no offset, so the suffix is added by hand and must agree with the -3 hours
// applied above it: 12:00:00 UTC gives 09:00:00-03:00.
QString SefazSimulada::agora() const
{
    return relogio()
               .toOffsetFromUtc(-3 * 3600)
               .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           QStringLiteral("-03:00");
}

// The lock covers the whole request, handlers included, so requests are processed one at a time.
// Delays are only noted in the response, not slept here, so they do not hold up other callers.
HttpsTestServer::Response SefazSimulada::responder(const HttpsTestServer::Request &pedido)
{
    QMutexLocker l(&FMutex);
    ++FPedidos;
    HttpsTestServer::Response r;
    // Over HTTP a SOAP 1.2 message travels as application/soap+xml; text/xml is SOAP 1.1.
    if (!pedido.headers.isEmpty() &&
        !pedido.headers.value("content-type").trimmed().toLower().startsWith("application/soap+xml")) {
        r.status = 415;
        r.body = soapFault(QStringLiteral("Tipo de conteúdo não suportado"));
        return r;
    }
    // Taken after the content-type check, so a 415 leaves the queue untouched, whereas a request
    // refused below for its envelope has already used up its fault.
    std::optional<std::pair<Falha, int>> falha;
    if (!FFalhas.empty()) {
        falha = FFalhas.front();
        FFalhas.pop_front();
    }
    const QString corpo = desempacotarLoteZip(QString::fromUtf8(pedido.body));
    const qsizetype ini = corpo.indexOf(QLatin1String("<nfeDadosMsg"));
    const qsizetype abre = ini < 0 ? -1 : corpo.indexOf(QLatin1Char('>'), ini);
    const qsizetype fim = corpo.lastIndexOf(QLatin1String("</nfeDadosMsg>"));
    // A missing opening tag leaves abre at -1, and a missing closing tag leaves fim at -1, below
    // any valid abre; both end here, before mid is given a bad range.
    if (!corpo.contains(QLatin1String("http://www.w3.org/2003/05/soap-envelope")) || abre < 0 || fim < abre ||
        !documentoBemFormado(pedido.body)) {
        r.status = 500;
        r.body = soapFault(QStringLiteral("Mensagem SOAP 1.2 inválida"));
        return r;
    }
    const QString dados = corpo.mid(abre + 1, fim - abre - 1);
    const QString msg = dados.trimmed();
    const Recusa area = regraDaAreaDeDados(pedido.body, dados);
    QString raiz = raizDe(msg);
    // A message that cannot be read is answered by the service of its address (the element's namespace).
    if (area.cStat && !infoDe(raiz))
        for (const InfoServico &s : kServicos)
            if (corpo.mid(ini, abre - ini).contains(QStringLiteral("/wsdl/") + QLatin1String(s.wsdl) + QLatin1Char('"')))
                raiz = QLatin1String(s.raiz);
    // Recorded before any fault is applied, so a test can see that a call arrived even when the
    // client got no usable answer.
    FServicos << raiz;
    // This fault and DemoraAntes return before processar, so the message has no effect on the
    // simulated state. The faults applied after it spoil only the reply: the handler has already
    // run, and the client has to find that out by asking again.
    if (falha && falha->first == Falha::Http500SoapFault) {
        r.status = 500;
        r.body = soapFault(QStringLiteral("Serviço indisponível"));
        return r;
    }
    if (falha && falha->first == Falha::DemoraAntes) {
        r.delayMs = falha->second;
        r.body = soapFault(QStringLiteral("Tempo esgotado"));
        return r;
    }
    r.body = processar(raiz, msg, area);
    if (falha) {
        switch (falha->first) {
        case Falha::RespostaVazia: r.body.clear(); break;
        case Falha::RespostaTruncada: r.body.truncate(r.body.size() / 2); break;
        case Falha::DemoraDepois: r.delayMs = falha->second; break;
        case Falha::CorteNoTamanho: r.corte = HttpsTestServer::Response::Corte::NoTamanho; break;
        case Falha::CorteNosBlocos: r.corte = HttpsTestServer::Response::Corte::NosBlocos; break;
        case Falha::SemResposta: r.corte = HttpsTestServer::Response::Corte::SemResposta; break;
        // Here the queued number goes into gotejoMs, not into delayMs.
        case Falha::Gotejamento:
            r.gotejoBytes = 64;
            r.gotejoMs = falha->second;
            break;
        default: break;
        }
    }
    return r;
}

// Returns an empty string when the message passes. The root must be in kServicos, since infoDe's
// result is used unchecked; processar makes sure of that first. By default the schema name is root
// plus version, as in enviNFe_v4.00.
QString SefazSimulada::erroDeValidacao(const QString &raiz, const QString &msg) const
{
    QString xsd = QLatin1String(infoDe(raiz)->raiz) + QStringLiteral("_v") + QLatin1String(infoDe(raiz)->versao);
    if (raiz == QLatin1String("consReciNFe"))
        xsd = QStringLiteral("consReciNFe_v4.00");
    else if (raiz == QLatin1String("ConsCad"))
        xsd = QStringLiteral("consCad_v2.00");
    else if (raiz == QLatin1String("envEvento")) {
        // The event type picks the schema, so 210210 uses envConfRecebto_v1.00 through its 2102
        // prefix, and a type not listed gets the common layout.
        const QString tp = campo(msg, QStringLiteral("tpEvento"));
        if (tp == QLatin1String("110110")) xsd = QStringLiteral("envCCe_v1.00");
        else if (tp == QLatin1String("110111")) xsd = QStringLiteral("envEventoCancNFe_v1.00");
        else if (tp.startsWith(QLatin1String("2102"))) xsd = QStringLiteral("envConfRecebto_v1.00");
        else if (tp == QLatin1String("110140")) xsd = QStringLiteral("envEPEC_v1.00");
        else if (tp == QLatin1String("110112")) xsd = QStringLiteral("envEventoCancSubst_v1.00");
        else if (tp == QLatin1String("110150")) xsd = QStringLiteral("envEventoAtorInteressado_v1.00");
        else xsd = QStringLiteral("envEvento_v1.00");
        // An NFC-e EPEC has its own layout; a batch of several types only the common one.
        if (tp == QLatin1String("110140") && campo(msg, QStringLiteral("chNFe")).mid(20, 2) == QLatin1String("65"))
            xsd = QStringLiteral("eventoEPEC_v1.00");
        // Must stay after the choices above, because a single event of another type overrides them
        // with the common schema.
        for (const QString &ev : elementos(msg, QStringLiteral("evento")))
            if (campo(ev, QStringLiteral("tpEvento")) != tp)
                xsd = QStringLiteral("envEvento_v1.00");
    }
    const auto v = crypto::validateAgainstSchema(msg.toUtf8(), FOpcoes.pastaSchemas + QLatin1Char('/') + xsd +
                                                                   QStringLiteral(".xsd"));
    // The signature is checked only once the schema passes, so a message failing both is reported
    // as a schema error.
    if (!v.valid)
        return v.errors.isEmpty() ? QStringLiteral("inválido") : v.errors;
    return erroDeAssinatura(raiz, msg, FOpcoes.caPem);  // its reasons start with "assinatura"
}

QByteArray SefazSimulada::processar(const QString &raiz, const QString &msg, const Recusa &areaDeDados)
{
    if (raiz == QLatin1String("admCscNFCe"))  // no official schema: checked by its handler
        return envelope(QStringLiteral("CscNFCe"), QString::fromUtf8(cscNFCe(msg)));
    const InfoServico *info = infoDe(raiz);
    if (!info)
        return soapFault(QStringLiteral("Serviço desconhecido: ") + raiz);
    const QString erro = areaDeDados.cStat ? QString() : erroDeValidacao(raiz, msg);
    if (areaDeDados.cStat || !erro.isEmpty()) {
        // A data-area refusal keeps its own code. Otherwise the start of the error text decides:
        // "assinatura" gives 297 and anything else 225, so rewording the signature reasons would
        // change the code returned.
        const int cStat = areaDeDados.cStat ? areaDeDados.cStat : erro.startsWith(QLatin1String("assinatura")) ? 297 : 225;
        const QString ret = QLatin1Char('<') + QLatin1String(info->retorno) + QStringLiteral(" xmlns=\"") + kNs +
                            QStringLiteral("\" versao=\"") + QLatin1String(info->versao) +
                            QStringLiteral("\"><tpAmb>2</tpAmb><verAplic>") + FOpcoes.verAplic +
                            QStringLiteral("</verAplic><cStat>") + QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
                            motivoSefaz(cStat) + QStringLiteral("</xMotivo><cUF>") + QString::number(FOpcoes.cUF) +
                            QStringLiteral("</cUF></") + QLatin1String(info->retorno) + QLatin1Char('>');
        // Returning here keeps a refused message away from the handlers, so it registers nothing
        // and uses up no scripted code.
        return envelope(QLatin1String(info->wsdl), ret);
    }
    QByteArray ret;
    if (raiz == QLatin1String("consStatServ")) ret = status(msg);
    else if (raiz == QLatin1String("enviNFe")) ret = autorizacao(msg);
    else if (raiz == QLatin1String("consReciNFe")) ret = recibo(msg);
    else if (raiz == QLatin1String("consSitNFe")) ret = consulta(msg);
    else if (raiz == QLatin1String("envEvento")) ret = evento(msg);
    else if (raiz == QLatin1String("inutNFe")) ret = inutilizacao(msg);
    else if (raiz == QLatin1String("distDFeInt")) ret = distribuicao(msg);
    else ret = cadastro(msg);
    return envelope(QLatin1String(info->wsdl), QString::fromUtf8(ret));
}

}  // namespace quelvar::testsupport
