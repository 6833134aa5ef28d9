/*
 * Plays a municipality's NFS-e web service for tests: a SOAP request comes in, its message is
 * unwrapped, checked against the schema and the signatures, and answered in the matching envelope.
 * One fixed order governs a request: a scripted fault is taken first, then the body is decoded and
 * recorded, then it is refused or handed to its operation, and some faults are applied to the
 * finished answer. Scripts, recorded bodies and errors are shared with the test's own thread, so
 * they are touched under FMutex. The XML helpers parse with libxml2, report an unreadable message
 * as an empty result, and leave the refusal to their callers.
 */
#include "prefeitura/PrefeituraSimulada.h"

#include "prefeitura/PrefeituraXml.h"

#include "https/XmlSecCli.h"
#include "sefaz/SefazXml.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>
#include <optional>

namespace quelvar::testsupport {

using namespace prefeitura;

namespace {

// The operations the double answers, by the element of their body, and the answer element of each.
const QMap<QString, QString> kRespostas{{"EnviarLoteRpsSincronoEnvio", "RecepcionarLoteRpsSincrono"},
    {"EnviarLoteRpsEnvio", "RecepcionarLoteRps"}, {"GerarNfseEnvio", "GerarNfse"},
    {"ConsultarLoteRpsEnvio", "ConsultarLoteRps"}, {"ConsultarSituacaoLoteRpsEnvio", "ConsultarSituacaoLoteRps"},
    {"ConsultarNfseRpsEnvio", "ConsultarNfsePorRps"}, {"ConsultarNfseServicoPrestadoEnvio", "ConsultarNfseServicoPrestado"},
    {"CancelarNfseEnvio", "CancelarNfse"}, {"SubstituirNfseEnvio", "SubstituirNfse"},
    {"ConsultarUrlVisualizacaoNfseEnvio", "ConsultarUrlVisualizacaoNfse"}, {"autenticarContribuinte", "autenticarContribuinte"},
    {"finalizarSessao", "finalizarSessao"}};


// Frees its tree on every return path of the function that holds it. A failed parse leaves d null,
// which xmlFreeDoc accepts. Keep it a local and do not copy it, since each copy would free the
// same tree.
struct Doc {
    xmlDocPtr d = nullptr;
    ~Doc() { xmlFreeDoc(d); }
};

// Searches depth first through n, its following siblings and their descendants, and returns the
// first match in document order, or null. The comparison uses the local name alone, so a soap: or
// any other prefix makes no difference.
xmlNodePtr procurar(xmlNodePtr n, const char *nome)
{
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST nome) == 0)
            return n;
        if (xmlNodePtr f = procurar(n->children, nome))
            return f;
    }
    return nullptr;
}

// The body of nfseDadosMsg, whether it travels as escaped text or as elements.
QString dadosMsg(const QByteArray &envelope)
{
    Doc doc;
    doc.d = xmlReadMemory(envelope.constData(), int(envelope.size()), "envelope.xml", "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc.d)
        return {};
    xmlNodePtr dados = procurar(xmlDocGetRootElement(doc.d), "nfseDadosMsg");
    if (!dados) // a body of its own, as EL's calls travel
        dados = procurar(xmlDocGetRootElement(doc.d), "Body");
    if (!dados)
        return {};
    // One element child is enough to treat the message as inline. With only text inside, the
    // parser has already undone the escaping, so &lt;GerarNfseEnvio/&gt; comes back as
    // <GerarNfseEnvio/>.
    bool comElementos = false;
    for (xmlNodePtr c = dados->children; c; c = c->next)
        comElementos = comElementos || c->type == XML_ELEMENT_NODE;
    if (!comElementos) {
        xmlChar *t = xmlNodeGetContent(dados);
        const QString r = QString::fromUtf8(reinterpret_cast<const char *>(t)).trimmed();
        xmlFree(t);
        return r;
    }
    QString r;
    for (xmlNodePtr c = dados->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        xmlBufferPtr b = xmlBufferCreate();
        // Level and format are both 0 so that no indentation is added: new whitespace inside a
        // signed element would change its digest.
        xmlNodeDump(b, doc.d, c, 0, 0);
        r += QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(b)));
        xmlBufferFree(b);
    }
    return r;
}

// Called by libxml2 once per message or fragment, with the QString given as context in ctx. Text
// is appended, so several complaints add up; one longer than 1023 bytes is cut by vsnprintf.
void coletar(void *ctx, const char *fmt, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    *static_cast<QString *>(ctx) += QString::fromUtf8(buf);
}

// A signed part taken out of its message, with the default namespace it had there.
QString isolado(const QString &parte)
{
    // Only the opening tag is examined, as an xmlns= further inside belongs to a descendant. The
    // default namespace is part of the canonical form that was signed, so without it the digest of
    // the extracted piece would differ. For <Rps> the name ends at index 4, giving <Rps
    // xmlns="...">.
    const qsizetype fim = parte.indexOf(QLatin1Char('>'));
    if (parte.left(fim).contains(QLatin1String("xmlns=")))
        return parte;
    QString r = parte;
    const qsizetype nome = r.indexOf(QRegularExpression(QStringLiteral("[ >/]")), 1);
    return r.insert(nome, QStringLiteral(" xmlns=\"") + kNs + QLatin1Char('"'));
}

// ABRASF answers travel escaped inside outputXML; EL's session answers are elements of their own.
QString envelopeResposta(const QString &operacao, const QString &xml)
{
    const bool el = operacao == QLatin1String("autenticarContribuinte") || operacao == QLatin1String("finalizarSessao");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ns2:") +
           operacao + QStringLiteral("Response xmlns:ns2=\"http://nfse.abrasf.org.br\">") +
           (el ? xml : QStringLiteral("<outputXML>") + escapar(xml) + QStringLiteral("</outputXML>")) + QStringLiteral("</ns2:") +
           operacao + QStringLiteral("Response></soap:Body></soap:Envelope>");
}


} // namespace

namespace prefeitura {

QString validar(const QString &xml, const QString &arquivoSchema)
{
    QString erros;
    xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(arquivoSchema.toLocal8Bit().constData());
    // The parser context is needed only until the schema is built. The schema itself must outlive
    // the validation context made from it, hence the order of the frees below.
    xmlSchemaPtr schema = xmlSchemaParse(p);
    xmlSchemaFreeParserCtxt(p);
    if (!schema)
        return QStringLiteral("esquema ilegível: ") + arquivoSchema;
    const QByteArray bytes = xml.toUtf8();
    Doc doc;
    doc.d = xmlReadMemory(bytes.constData(), int(bytes.size()), "dados.xml", "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc.d) {
        xmlSchemaFree(schema);
        return QStringLiteral("XML mal formado");
    }
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(schema);
    // Errors and warnings go into the same text, but warnings alone do not refuse a document: the
    // result code decides.
    xmlSchemaSetValidErrors(v, coletar, coletar, &erros);
    const int r = xmlSchemaValidateDoc(v, doc.d);
    xmlSchemaFreeValidCtxt(v);
    xmlSchemaFree(schema);
    // A non-zero code without any message still has to give a non-empty text, because callers read
    // empty as valid.
    return r == 0 ? QString() : erros.isEmpty() ? QStringLiteral("inválido") : erros;
}



// The body's element and its namespace.
QPair<QString, QString> raiz(const QString &corpo)
{
    const QByteArray bytes = corpo.toUtf8();
    Doc doc;
    doc.d = xmlReadMemory(bytes.constData(), int(bytes.size()), "dados.xml", "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Malformed or empty text yields a pair of empty strings, which pedidoAbrasf then treats as an
    // unknown operation.
    xmlNodePtr r = doc.d ? xmlDocGetRootElement(doc.d) : nullptr;
    if (!r)
        return {};
    return {QString::fromUtf8(reinterpret_cast<const char *>(r->name)),
            r->ns ? QString::fromUtf8(reinterpret_cast<const char *>(r->ns->href)) : QString()};
}

} // namespace prefeitura

PrefeituraSimulada::PrefeituraSimulada(const Opcoes &opcoes) : FOpcoes(opcoes) { carregar(); }

// Returns the bodies in order of arrival. A request answered through "*" is filed under its root
// element's name, and one whose operation was not recognised by pedidoAbrasf under the empty name.
QStringList PrefeituraSimulada::corpos(const QString &operacao) const
{
    QMutexLocker l(&FMutex);
    QStringList r;
    for (const auto &[op, corpo] : FCorpos)
        if (op == operacao)
            r << corpo;
    return r;
}

QString PrefeituraSimulada::ns() const { return FOpcoes.abrasf1 ? kNs1 : kNs; }

// Returns the first complaint, or an empty string when the message is accepted. The schema goes
// first, so the signature checks work on a message of known structure.
QString PrefeituraSimulada::conferir(const QString &corpo) const
{
    if (const QString e = validar(corpo, FOpcoes.arquivoSchema); !e.isEmpty())
        return QStringLiteral("esquema: ") + e;
    // In this version one signature covers the whole batch, so the method returns here and the
    // check of each RPS is not reached. An absent signature is refused only if exigirAssinatura is
    // set; a present one is verified either way.
    if (FOpcoes.abrasf1 && raiz(corpo).first == QLatin1String("EnviarLoteRpsEnvio")) {
        if (!corpo.contains(QLatin1String("<Signature")))
            return FOpcoes.exigirAssinatura ? QStringLiteral("assinatura: lote sem assinatura") : QString();
        // The public ABRASF 1.00 schema names the batch's identifier "id".
        const CliResult v = xmlsecVerify(corpo.toUtf8(), FOpcoes.caPem, kNs1 + QStringLiteral(":LoteRps"), QStringLiteral("id"));
        return v.ok ? QString() : QStringLiteral("assinatura do lote: ") + v.output.trimmed();
    }
    // Each RPS is verified on its own, and the first failure ends the loop. An unsigned one is
    // skipped when signatures are optional, while signed ones beside it are still verified.
    for (const QString &r : rpsDoLote(corpo)) {
        if (!r.contains(QLatin1String("<Signature"))) {
            if (FOpcoes.exigirAssinatura)
                return QStringLiteral("assinatura: RPS sem assinatura");
            continue;
        }
        // The reference names the Id the RPS carries: on its declaration or on its identification.
        const QString alvo = r.contains(QLatin1String("<InfDeclaracaoPrestacaoServico Id=")) ? QStringLiteral(":InfDeclaracaoPrestacaoServico")
                                                                                         : QStringLiteral(":Rps");
        const CliResult v = xmlsecVerify(isolado(r).toUtf8(), FOpcoes.caPem, kNs + alvo);
        if (!v.ok)
            return QStringLiteral("assinatura do RPS: ") + v.output.trimmed();
    }
    return {};
}

// Wraps responderPedido so that guardar runs after each of its many returns, faults included. The
// locks taken inside are released by then, which matters because FMutex is not recursive.
HttpsTestServer::Response PrefeituraSimulada::responder(const HttpsTestServer::Request &pedido)
{
    const HttpsTestServer::Response r = responderPedido(pedido);
    guardar();
    return r;
}

HttpsTestServer::Response PrefeituraSimulada::responderPedido(const HttpsTestServer::Request &pedido)
{
    // One fault is consumed per request, in the order the test queued them. It is copied out so
    // that the lock is not held while the request is processed.
    std::optional<std::pair<Falha, int>> falha;
    {
        QMutexLocker l(&FMutex);
        if (!FFalhas.empty()) {
            falha = FFalhas.front();
            FFalhas.pop_front();
        }
    }
    HttpsTestServer::Response r;
    r.contentType = "text/xml; charset=utf-8";
    const auto fault = [&r](const char *codigo, const QString &texto) {
        r.status = 500;
        r.body = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
                 "<faultcode>" + QByteArray(codigo) + "</faultcode><faultstring>" + escapar(texto).toUtf8() +
                 "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
    };
    // This fault and DemoraAntes return before the body is decoded, so the request leaves no trace
    // in corpos() and its operation never runs.
    if (falha && falha->first == Falha::Http500SoapFault) {
        fault("soap:Server", QStringLiteral("Servico indisponivel"));
        return r;
    }
    if (falha && falha->first == Falha::DemoraAntes) {
        r.delayMs = falha->second;
        r.body = "<erro/>";
        return r;
    }
    // The same two options choose the decoder here and the envelope below, and paulistana wins
    // over servicoGinfes in both. Keep the two selections in step, or a request would be answered
    // in another family's format.
    const Pedido p = FOpcoes.paulistana               ? pedidoPaulistana(pedido.body)
                     : FOpcoes.servicoGinfes.isEmpty() ? pedidoAbrasf(pedido.body)
                                                       : pedidoGinfes(pedido.body);
    const auto envelope = [&](const QString &operacao, const QString &xml) {
        return (FOpcoes.paulistana               ? respostaPaulistana(p, xml)
                : FOpcoes.servicoGinfes.isEmpty() ? envelopeResposta(operacao, xml)
                                                  : respostaGinfes(p, xml))
            .toUtf8();
    };
    {
        // The "*" answer is served even if the decoder reported an error, and take() removes it so
        // that the next request is handled normally. The envelope is built with FMutex held here,
        // so nothing it calls may lock that mutex again.
        QMutexLocker l(&FMutex);
        if (FRespostas.contains(QStringLiteral("*"))) {
            FCorpos.append({raiz(p.corpo).first, p.corpo});
            r.body = envelope(QStringLiteral("Resposta"), FRespostas.take(QStringLiteral("*")));
            return r;
        }
        // Recorded before the error check, so a test can also inspect the bodies that were
        // refused.
        FCorpos.append({p.operacao, p.corpo});
    }
    // A refused message is kept for erros() and answered as a client fault; the operation is not
    // run, so it issues or cancels nothing.
    if (!p.erro.isEmpty()) {
        QMutexLocker l(&FMutex);
        FErros << p.erro;
        fault("soap:Client", p.erro);
        return r;
    }
    r.body = envelope(kRespostas.value(p.operacao),
                      FOpcoes.paulistana ? responderPaulistana(p) : responderOperacao(p.operacao, p.corpo));
    // These faults strike after the operation has run: a note may already be issued while the
    // caller gets an empty, halved or delayed answer. A body of 401 bytes, for instance, is cut to
    // 200. The two faults handled earlier have already returned.
    if (falha) {
        switch (falha->first) {
        case Falha::RespostaVazia: r.body.clear(); break;
        case Falha::RespostaTruncada: r.body.truncate(r.body.size() / 2); break;
        case Falha::DemoraDepois: r.delayMs = falha->second; break;
        default: break;
        }
    }
    return r;
}

PrefeituraSimulada::Pedido PrefeituraSimulada::pedidoAbrasf(const QByteArray &envelope) const
{
    Pedido p;
    p.corpo = dadosMsg(envelope);
    // The local ns is the namespace of the received message and hides the method of that name,
    // hence this->ns() in the comparison below.
    const auto [elemento, ns] = raiz(p.corpo);
    p.operacao = kRespostas.contains(elemento) ? elemento : QString();
    // Bodies the schema declares are held to it; EL's calls and the view address have none published.
    p.erro = p.operacao.isEmpty()                         ? QStringLiteral("operação desconhecida")
             : ns == this->ns() && declarado(elemento) ? conferir(p.corpo)
                                                       : QString();
    return p;
}

bool PrefeituraSimulada::declarado(const QString &elemento) const
{
    // A plain text search of the schema file, read again on each call. The closing quote makes the
    // name match whole: ConsultarNfse does not match a declaration of ConsultarNfseRpsEnvio.
    QFile f(FOpcoes.arquivoSchema);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()).contains(QStringLiteral("element name=\"") + elemento + QLatin1Char('"'));
}

}  // namespace quelvar::testsupport
