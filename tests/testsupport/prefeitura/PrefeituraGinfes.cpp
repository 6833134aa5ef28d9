// The double as a GINFES municipality (layout v3 on the central server): the SOAP 1.1 body element
// <Op>V3 in the environment's service namespace, the v3 header as escaped text in arg0 and the message in
// arg1 (the version 2 cancellation alone in arg0); header and message held to the published GINFES
// schemas, the batch signed at its LoteRps Id and every consultation signed whole. The message then goes
// to the ABRASF 1 answers, written back in GINFES's answer namespaces and envelope.

#include "prefeitura/PrefeituraXml.h"

#include "https/XmlSecCli.h"
#include "sefaz/SefazXml.h"

#include <QDateTime>

#include <QFileInfo>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace quelvar::testsupport {

using namespace prefeitura;

namespace {

const QString kGinfes = QStringLiteral("http://www.ginfes.com.br/");

struct OperacaoGinfes {
    const char *soap;      // the body element
    const char *mensagem;  // the message's root
    const char *esquema;   // its schema, in the GINFES folder
    const char *resposta;  // the answer's schema name, for its namespace
    bool cabecalho;        // arg0 the header, arg1 the message; else the message alone in arg0
};

constexpr OperacaoGinfes kOperacoes[] = {
    {"RecepcionarLoteRpsV3", "EnviarLoteRpsEnvio", "servico_enviar_lote_rps_envio_v03.xsd",
     "servico_enviar_lote_rps_resposta_v03.xsd", true},
    {"ConsultarSituacaoLoteRpsV3", "ConsultarSituacaoLoteRpsEnvio", "servico_consultar_situacao_lote_rps_envio_v03.xsd",
     "servico_consultar_situacao_lote_rps_resposta_v03.xsd", true},
    {"ConsultarLoteRpsV3", "ConsultarLoteRpsEnvio", "servico_consultar_lote_rps_envio_v03.xsd",
     "servico_consultar_lote_rps_resposta_v03.xsd", true},
    {"ConsultarNfsePorRpsV3", "ConsultarNfseRpsEnvio", "servico_consultar_nfse_rps_envio_v03.xsd",
     "servico_consultar_nfse_rps_resposta_v03.xsd", true},
    {"ConsultarNfseV3", "ConsultarNfseEnvio", "servico_consultar_nfse_envio_v03.xsd",
     "servico_consultar_nfse_resposta_v03.xsd", true},
    {"CancelarNfse", "CancelarNfseEnvio", "servico_cancelar_nfse_envio_v02.xsd", "servico_cancelar_nfse_resposta", false},
};

const OperacaoGinfes *operacao(const QString &soap)
{
    for (const OperacaoGinfes &o : kOperacoes)
        if (soap == QLatin1String(o.soap))
            return &o;
    return nullptr;
}

QString texto(xmlNodePtr n)
{
    xmlChar *t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char *>(t));
    xmlFree(t);
    return r;
}

xmlNodePtr primeiroElemento(xmlNodePtr n)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            return n;
    return nullptr;
}

void semNamespaces(xmlNodePtr n)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        n->ns = nullptr;
        xmlFreeNsList(n->nsDef);
        n->nsDef = nullptr;
        semNamespaces(n->children);
    }
}

} // namespace

// The message by its elements' local names, as the ABRASF 1 answers read it.
QString PrefeituraSimulada::nomesLocais(const QString &xml)
{
    const QByteArray bytes = xml.toUtf8();
    xmlDocPtr d = xmlReadMemory(bytes.constData(), int(bytes.size()), "dados.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!d)
        return {};
    semNamespaces(xmlDocGetRootElement(d));
    xmlBufferPtr b = xmlBufferCreate();
    xmlNodeDump(b, d, xmlDocGetRootElement(d), 0, 0);
    const QString r = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(b)));
    xmlBufferFree(b);
    xmlFreeDoc(d);
    return r;
}

PrefeituraSimulada::Pedido PrefeituraSimulada::pedidoGinfes(const QByteArray &envelope) const
{
    Pedido p;
    xmlDocPtr d = xmlReadMemory(envelope.constData(), int(envelope.size()), "envelope.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlNodePtr envelopeSoap = d ? xmlDocGetRootElement(d) : nullptr;
    const auto emNs = [](xmlNodePtr n, const char *nome, const QString &ns) {
        return n && xmlStrcmp(n->name, BAD_CAST nome) == 0 && n->ns &&
               QString::fromUtf8(reinterpret_cast<const char *>(n->ns->href)) == ns;
    };
    const QString soap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    xmlNodePtr corpo = emNs(envelopeSoap, "Envelope", soap) ? primeiroElemento(envelopeSoap->children) : nullptr;
    if (corpo && !emNs(corpo, "Body", soap))
        corpo = primeiroElemento(corpo->next);
    xmlNodePtr op = emNs(corpo, "Body", soap) ? primeiroElemento(corpo->children) : nullptr;
    p.elementoSoap = op ? QString::fromUtf8(reinterpret_cast<const char *>(op->name)) : QString();
    const OperacaoGinfes *o = operacao(p.elementoSoap);
    if (!o || !op->ns || QString::fromUtf8(reinterpret_cast<const char *>(op->ns->href)) != FOpcoes.servicoGinfes) {
        p.erro = QStringLiteral("envelope: operação desconhecida ") + p.elementoSoap;
        xmlFreeDoc(d);
        return p;
    }
    QStringList args;
    for (xmlNodePtr a = primeiroElemento(op->children); a; a = primeiroElemento(a->next)) {
        if (a->ns || xmlStrcmp(a->name, BAD_CAST(args.isEmpty() ? "arg0" : "arg1")) != 0 || primeiroElemento(a->children)) {
            p.erro = QStringLiteral("envelope: esperado texto em arg0/arg1");
            break;
        }
        args << texto(a).trimmed();
    }
    xmlFreeDoc(d);
    if (p.erro.isEmpty() && args.size() != (o->cabecalho ? 2 : 1))
        p.erro = QStringLiteral("envelope: argumentos ") + QString::number(args.size());
    if (!p.erro.isEmpty())
        return p;
    const QString mensagem = args.last();
    const QString pasta = QFileInfo(FOpcoes.arquivoSchema).absolutePath() + QLatin1Char('/');
    if (o->cabecalho) {
        if (const QString e = validar(args.first(), pasta + QStringLiteral("cabecalho_v03.xsd")); !e.isEmpty())
            p.erro = QStringLiteral("cabeçalho: ") + e;
    }
    if (const auto [elemento, ns] = raiz(mensagem); p.erro.isEmpty() && elemento != QLatin1String(o->mensagem))
        p.erro = QStringLiteral("mensagem ") + elemento + QStringLiteral(" em ") + p.elementoSoap;
    if (p.erro.isEmpty())
        if (const QString e = validar(mensagem, pasta + QLatin1String(o->esquema)); !e.isEmpty())
            p.erro = QStringLiteral("esquema: ") + e;
    if (p.erro.isEmpty() && FOpcoes.exigirAssinatura) {
        // The batch is signed at its LoteRps Id, every other message whole.
        const bool lote = o == &kOperacoes[0];
        const CliResult v = !mensagem.contains(QLatin1String("Signature"))
                                ? CliResult{false, QStringLiteral("sem assinatura")}
                                : xmlsecVerify(mensagem.toUtf8(), FOpcoes.caPem,
                                               lote ? kGinfes + QStringLiteral("servico_enviar_lote_rps_envio_v03.xsd:LoteRps")
                                                    : QString::fromLatin1(o->mensagem),
                                               QStringLiteral("Id"));
        if (!v.ok)
            p.erro = QStringLiteral("assinatura: ") + v.output.trimmed();
    }
    p.corpo = nomesLocais(mensagem);
    p.operacao = QString::fromLatin1(o->mensagem);
    p.respostaGinfes = kGinfes + QLatin1String(o->resposta);
    return p;
}

// The version 2 cancellation: the provider's CNPJ and the NFS-e number; success with its time, or the
// message. Called under the lock.
QString PrefeituraSimulada::cancelamentoGinfes(const QString &corpo)
{
    const QString abre = QStringLiteral("<CancelarNfseResposta xmlns=\"") + kNs1 + QStringLiteral("\">");
    const QString fecha = QStringLiteral("</CancelarNfseResposta>");
    // The number is an integer (tsNumeroNfse): "00001" names NFS-e 1.
    const QString numero = campo(corpo, QStringLiteral("NumeroNfse"));
    Rps *n = nullptr;
    for (Rps &r : FRps)
        if (!numero.isEmpty() && r.numeroNfse.toULongLong() == numero.toULongLong())
            n = &r;
    if (!n || n->cnpj != campo(campo(corpo, QStringLiteral("Prestador")), QStringLiteral("Cnpj")))
        return abre + QStringLiteral("<Sucesso>false</Sucesso>") +
               mensagens({{QStringLiteral("E78"), QStringLiteral("NFS-e inexistente."), QString()}}) + fecha;
    if (n->cancelada)
        return abre + QStringLiteral("<Sucesso>false</Sucesso>") +
               mensagens({{QStringLiteral("E79"), QStringLiteral("NFS-e já cancelada."), QString()}}) + fecha;
    n->cancelada = true;
    return abre + QStringLiteral("<Sucesso>true</Sucesso><DataHora>") + QDateTime::currentDateTime().toString(Qt::ISODate) +
           QStringLiteral("</DataHora>") + fecha;
}

// The ABRASF 1 answer in GINFES's namespaces: the answer's own, and its types.
QString PrefeituraSimulada::respostaGinfes(const Pedido &p, const QString &abrasf1)
{
    QString r = abrasf1;
    r.replace(QStringLiteral(" xmlns=\"") + kNs1 + QLatin1Char('"'),
              QStringLiteral(" xmlns=\"") + p.respostaGinfes + QStringLiteral("\" xmlns:tipos=\"") + kGinfes +
                  QStringLiteral("tipos_v03.xsd\""));
    // The message list is GINFES's types' element, and so is everything in it.
    const qsizetype inicio = r.indexOf(QLatin1String("<ListaMensagemRetorno>"));
    const QString fim = QStringLiteral("</ListaMensagemRetorno>");
    if (inicio >= 0 && r.indexOf(fim) > inicio) {
        const QString lista = r.mid(inicio, r.indexOf(fim) + fim.size() - inicio);
        QString tipos = lista;
        tipos.replace(QStringLiteral("</"), QStringLiteral("</tipos:"))
            .replace(QRegularExpression(QStringLiteral("<([A-Za-z])")), QStringLiteral("<tipos:\\1"));
        r.replace(lista, tipos);
    }
    // What the double says is held to GINFES's answer schema too, where the folder has it and the answer
    // carries no note (the notes it writes are the ABRASF 1 ones, thinner than GINFES's).
    const QString esquema = QFileInfo(FOpcoes.arquivoSchema).absolutePath() + QLatin1Char('/') +
                            p.respostaGinfes.mid(kGinfes.size());
    if (QFileInfo::exists(esquema) && !r.contains(QLatin1String("<ListaNfse>")) && !r.contains(QLatin1String("<CompNfse>")))
        if (const QString e = validar(r, esquema); !e.isEmpty()) {
            QMutexLocker l(&FMutex);
            FErros << QStringLiteral("resposta da prefeitura fora do esquema: ") + e;
        }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ns1:") +
           p.elementoSoap + QStringLiteral("Response xmlns:ns1=\"") + FOpcoes.servicoGinfes + QStringLiteral("\"><return>") +
           escapar(r) + QStringLiteral("</return></ns1:") + p.elementoSoap + QStringLiteral("Response></soap:Body></soap:Envelope>");
}

} // namespace quelvar::testsupport
