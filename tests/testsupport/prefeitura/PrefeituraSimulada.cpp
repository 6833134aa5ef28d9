#include "prefeitura/PrefeituraSimulada.h"

#include "https/XmlSecCli.h"
#include "sefaz/SefazXml.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>
#include <optional>

namespace quelvar::testsupport {

namespace {

const QString kNs = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
const QStringList kOperacoes{"EnviarLoteRpsSincronoEnvio", "ConsultarLoteRpsEnvio", "ConsultarSituacaoLoteRpsEnvio"};

QString escapar(const QString &t)
{
    QString r = t;
    return r.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

struct Doc {
    xmlDocPtr d = nullptr;
    ~Doc() { xmlFreeDoc(d); }
};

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
    doc.d = xmlReadMemory(envelope.constData(), int(envelope.size()), "envelope.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc.d)
        return {};
    xmlNodePtr dados = procurar(xmlDocGetRootElement(doc.d), "nfseDadosMsg");
    if (!dados)
        return {};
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
        xmlNodeDump(b, doc.d, c, 0, 0);
        r += QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(b)));
        xmlBufferFree(b);
    }
    return r;
}

void coletar(void *ctx, const char *fmt, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    *static_cast<QString *>(ctx) += QString::fromUtf8(buf);
}

QString validar(const QString &xml, const QString &arquivoSchema)
{
    QString erros;
    xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(arquivoSchema.toLocal8Bit().constData());
    xmlSchemaPtr schema = xmlSchemaParse(p);
    xmlSchemaFreeParserCtxt(p);
    if (!schema)
        return QStringLiteral("esquema ilegível: ") + arquivoSchema;
    const QByteArray bytes = xml.toUtf8();
    Doc doc;
    doc.d = xmlReadMemory(bytes.constData(), int(bytes.size()), "dados.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc.d) {
        xmlSchemaFree(schema);
        return QStringLiteral("XML mal formado");
    }
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidErrors(v, coletar, coletar, &erros);
    const int r = xmlSchemaValidateDoc(v, doc.d);
    xmlSchemaFreeValidCtxt(v);
    xmlSchemaFree(schema);
    return r == 0 ? QString() : erros.isEmpty() ? QStringLiteral("inválido") : erros;
}

// The RPS of the batch (each a child of ListaRps), as written in the message.
QStringList rpsDoLote(const QString &corpo)
{
    const QByteArray bytes = corpo.toUtf8();
    Doc doc;
    doc.d = xmlReadMemory(bytes.constData(), int(bytes.size()), "dados.xml", "UTF-8", XML_PARSE_NONET);
    QStringList r;
    xmlNodePtr lista = doc.d ? procurar(xmlDocGetRootElement(doc.d), "ListaRps") : nullptr;
    for (xmlNodePtr c = lista ? lista->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        xmlBufferPtr b = xmlBufferCreate();
        xmlNodeDump(b, doc.d, c, 0, 0);
        r << QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(b)));
        xmlBufferFree(b);
    }
    return r;
}

// A signed part taken out of its message, with the default namespace it had there.
QString isolado(const QString &parte)
{
    const qsizetype fim = parte.indexOf(QLatin1Char('>'));
    if (parte.left(fim).contains(QLatin1String("xmlns=")))
        return parte;
    QString r = parte;
    const qsizetype nome = r.indexOf(QRegularExpression(QStringLiteral("[ >/]")), 1);
    return r.insert(nome, QStringLiteral(" xmlns=\"") + kNs + QLatin1Char('"'));
}

QString envelopeResposta(const QString &operacao, const QString &xml)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ns2:") +
           operacao + QStringLiteral("Response xmlns:ns2=\"http://nfse.abrasf.org.br\"><outputXML>") + escapar(xml) +
           QStringLiteral("</outputXML></ns2:") + operacao + QStringLiteral("Response></soap:Body></soap:Envelope>");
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

} // namespace

PrefeituraSimulada::PrefeituraSimulada(const Opcoes &opcoes) : FOpcoes(opcoes) {}

QStringList PrefeituraSimulada::corpos(const QString &operacao) const
{
    QMutexLocker l(&FMutex);
    QStringList r;
    for (const auto &[op, corpo] : FCorpos)
        if (op == operacao)
            r << corpo;
    return r;
}

QString PrefeituraSimulada::conferir(const QString &corpo) const
{
    if (const QString e = validar(corpo, FOpcoes.arquivoSchema); !e.isEmpty())
        return QStringLiteral("esquema: ") + e;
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

HttpsTestServer::Response PrefeituraSimulada::responder(const HttpsTestServer::Request &pedido)
{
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
    if (falha && falha->first == Falha::Http500SoapFault) {
        r.status = 500;
        r.body = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
                 "<faultcode>soap:Server</faultcode><faultstring>Servico indisponivel</faultstring></soap:Fault>"
                 "</soap:Body></soap:Envelope>";
        return r;
    }
    if (falha && falha->first == Falha::DemoraAntes) {
        r.delayMs = falha->second;
        r.body = "<erro/>";
        return r;
    }
    const QString corpo = dadosMsg(pedido.body);
    QString operacao;
    for (const QString &op : kOperacoes)
        if (corpo.contains(QLatin1Char('<') + op))
            operacao = op;
    {
        QMutexLocker l(&FMutex);
        FCorpos.append({operacao, corpo});
    }
    const QString erro = operacao.isEmpty() ? QStringLiteral("operação desconhecida") : conferir(corpo);
    if (!erro.isEmpty()) {
        QMutexLocker l(&FMutex);
        FErros << erro;
        r.status = 500;
        r.body = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
                 "<faultcode>soap:Client</faultcode><faultstring>" + escapar(erro).toUtf8() +
                 "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
        return r;
    }
    if (operacao == kOperacoes[0])
        r.body = envio(corpo);
    else if (operacao == kOperacoes[1])
        r.body = consultaLote(corpo);
    else
        r.body = consultaSituacao(corpo);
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

QByteArray PrefeituraSimulada::envio(const QString &corpo)
{
    QMutexLocker l(&FMutex);
    const QString lote = campo(corpo, QStringLiteral("NumeroLote"));
    QString resposta = QStringLiteral("<EnviarLoteRpsSincronoResposta xmlns=\"") + kNs + QStringLiteral("\">");
    if (!FRecusa.isEmpty()) {
        resposta += mensagens(FRecusa) + QStringLiteral("</EnviarLoteRpsSincronoResposta>");
        FRecusa.clear();
        return envelopeResposta(QStringLiteral("RecepcionarLoteRpsSincrono"), resposta).toUtf8();
    }
    QList<Rps> novos;
    QList<Mensagem> repetidos;
    const QString protocolo = QStringLiteral("PROT%1").arg(FProximoProtocolo++, 6, 10, QLatin1Char('0'));
    for (const QString &x : rpsDoLote(corpo)) {
        Rps r;
        r.xml = x;
        r.numero = campo(campo(x, QStringLiteral("IdentificacaoRps")), QStringLiteral("Numero"));
        r.serie = campo(campo(x, QStringLiteral("IdentificacaoRps")), QStringLiteral("Serie"));
        r.cnpj = campo(campo(x, QStringLiteral("Prestador")), QStringLiteral("Cnpj"));
        r.protocolo = protocolo;
        for (const Rps &v : std::as_const(FRps))
            if (v.cnpj == r.cnpj && v.serie == r.serie && v.numero == r.numero)
                repetidos << Mensagem{QStringLiteral("E10"), QStringLiteral("RPS já informado."),
                                      QStringLiteral("Para essa Inscrição Municipal/CNPJ já existe um RPS informado com o mesmo número, série e tipo.")};
        novos << r;
    }
    if (!repetidos.isEmpty()) {
        resposta += mensagens(repetidos) + QStringLiteral("</EnviarLoteRpsSincronoResposta>");
        return envelopeResposta(QStringLiteral("RecepcionarLoteRpsSincrono"), resposta).toUtf8();
    }
    for (Rps &r : novos) {
        r.numeroNfse = QString::number(FProximaNota++);
        r.codigoVerificacao = QStringLiteral("CV%1").arg(r.numeroNfse.toInt() * 7919, 8, 16, QLatin1Char('0')).toUpper();
        FRps << r;
    }
    resposta += QStringLiteral("<NumeroLote>") + lote + QStringLiteral("</NumeroLote><DataRecebimento>") +
                QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral("</DataRecebimento><Protocolo>") +
                protocolo + QStringLiteral("</Protocolo>");
    if (FRoteiro == Roteiro::NFSeImediata)
        resposta += listaNfse(protocolo);
    if (!FAvisos.isEmpty()) {
        resposta += mensagens(FAvisos);
        FAvisos.clear();
    }
    resposta += QStringLiteral("</EnviarLoteRpsSincronoResposta>");
    return envelopeResposta(QStringLiteral("RecepcionarLoteRpsSincrono"), resposta).toUtf8();
}

QString PrefeituraSimulada::listaNfse(const QString &protocolo) const
{
    QString r = QStringLiteral("<ListaNfse>");
    for (const Rps &rps : FRps) {
        if (rps.protocolo != protocolo)
            continue;
        const qsizetype ini = rps.xml.indexOf(QLatin1Char('>')) + 1;
        const QString declaracao = rps.xml.mid(ini, rps.xml.lastIndexOf(QLatin1String("</")) - ini);
        r += QStringLiteral("<CompNfse><Nfse versao=\"2.04\"><InfNfse Id=\"nfse") + rps.numeroNfse +
             QStringLiteral("\"><Numero>") + rps.numeroNfse + QStringLiteral("</Numero><CodigoVerificacao>") +
             rps.codigoVerificacao + QStringLiteral("</CodigoVerificacao><DataEmissao>") +
             QDateTime::currentDateTime().toString(Qt::ISODate) +
             QStringLiteral("</DataEmissao><ValoresNfse><ValorLiquidoNfse>100.00</ValorLiquidoNfse></ValoresNfse>"
                            "<PrestadorServico><IdentificacaoPrestador><CpfCnpj><Cnpj>") +
             rps.cnpj + QStringLiteral("</Cnpj></CpfCnpj></IdentificacaoPrestador><RazaoSocial>EMPRESA TESTE LTDA</RazaoSocial>"
                                       "</PrestadorServico><DeclaracaoPrestacaoServico>") +
             declaracao + QStringLiteral("</DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>");
    }
    return r + QStringLiteral("</ListaNfse>");
}

QByteArray PrefeituraSimulada::consultaLote(const QString &corpo)
{
    QMutexLocker l(&FMutex);
    const QString protocolo = campo(corpo, QStringLiteral("Protocolo"));
    QString resposta = QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"") + kNs + QStringLiteral("\">");
    if (FConsultas[protocolo]++ < FEmProcessamento)
        resposta += QStringLiteral("<Situacao>2</Situacao>");
    else
        resposta += QStringLiteral("<Situacao>4</Situacao>") + listaNfse(protocolo);
    resposta += QStringLiteral("</ConsultarLoteRpsResposta>");
    return envelopeResposta(QStringLiteral("ConsultarLoteRps"), resposta).toUtf8();
}

QByteArray PrefeituraSimulada::consultaSituacao(const QString &corpo)
{
    QMutexLocker l(&FMutex);
    const QString protocolo = campo(corpo, QStringLiteral("Protocolo"));
    const bool aguardando = FConsultas.value(protocolo) < FEmProcessamento;
    const QString resposta = QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"") + kNs +
                             QStringLiteral("\"><NumeroLote>1</NumeroLote><Situacao>") +
                             (aguardando ? QStringLiteral("2") : QStringLiteral("4")) +
                             QStringLiteral("</Situacao></ConsultarSituacaoLoteRpsResposta>");
    return envelopeResposta(QStringLiteral("ConsultarSituacaoLoteRps"), resposta).toUtf8();
}

}  // namespace quelvar::testsupport
