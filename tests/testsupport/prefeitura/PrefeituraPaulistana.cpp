// The double as São Paulo's Nota Fiscal Paulistana (lotenfe.asmx): the SOAP 1.1 body element <Op>Request
// in the service's namespace with VersaoSchema 1 and the message as text in MensagemXML. The message is
// held to its published schema, its signature (the whole message, empty reference) verified by xmlsec1,
// and each RPS's Assinatura (RSA-SHA1 of the RPS's fixed-width text) and each cancellation's verified with
// the key of the certificate that signed the message. Answers: RetornoXML inside <Op>Response, each held
// to its published answer schema; the batch answers at once with the NFS-e keys, and the consultations by
// key or by batch list the notes.

#include "prefeitura/PrefeituraXml.h"

#include "https/XmlSecCli.h"
#include "sefaz/SefazXml.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace quelvar::testsupport {

using namespace prefeitura;

namespace {

// Held by the operation element, its two children, the message's root and the answer's root. What
// cabecalho() and eventos() put inside an answer steps out of it again with an empty xmlns.
const QString kPaulistana = QStringLiteral("http://www.prefeitura.sp.gov.br/nfe");

// One row ties the name an operation has in the envelope to the XML it carries each way. The soap
// name is the key because the message's root is not unique: EnvioLoteRPS and TesteEnvioLoteRPS
// both carry PedidoEnvioLoteRPS.
struct OperacaoPaulistana {
    const char *soap;      // the body element, without "Request"
    const char *mensagem;  // the message's root (and its schema, with "_v01.xsd")
    const char *resposta;  // the answer's root (and schema)
};

constexpr OperacaoPaulistana kOperacoes[] = {
    {"EnvioLoteRPS", "PedidoEnvioLoteRPS", "RetornoEnvioLoteRPS"},
    {"TesteEnvioLoteRPS", "PedidoEnvioLoteRPS", "RetornoEnvioLoteRPS"},
    {"EnvioRPS", "PedidoEnvioRPS", "RetornoEnvioRPS"},
    {"ConsultaNFe", "PedidoConsultaNFe", "RetornoConsulta"},
    {"ConsultaLote", "PedidoConsultaLote", "RetornoConsulta"},
    {"ConsultaInformacoesLote", "PedidoInformacoesLote", "RetornoInformacoesLote"},
    {"CancelamentoNFe", "PedidoCancelamentoNFe", "RetornoCancelamentoNFe"},
};

// By the service's operation name; the request's body element is that name and "Request".
const OperacaoPaulistana *operacao(const QString &soap)
{
    // Both forms are accepted because pedidoPaulistana looks up the element as it came
    // ("ConsultaNFeRequest") and respostaPaulistana the bare name kept in operacaoSoap
    // ("ConsultaNFe"). An unknown name gives null; a found row points into the static table and
    // stays valid.
    for (const OperacaoPaulistana &o : kOperacoes)
        if (soap == QLatin1String(o.soap) || soap == QLatin1String(o.soap) + QLatin1String("Request"))
            return &o;
    return nullptr;
}

// Finds the first element from n onwards among its siblings, n included, passing over text and
// comments, so the white space of an indented envelope does not count. Given x->children it yields
// the first child element, given x->next the following sibling.
xmlNodePtr elemento(xmlNodePtr n)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            return n;
    return nullptr;
}

// Like nsDe, it gives an empty string for a null node, so pedidoPaulistana can compare names along
// a broken envelope without testing each step first.
QString nome(xmlNodePtr n) { return n ? QString::fromUtf8(reinterpret_cast<const char *>(n->name)) : QString(); }

QString nsDe(xmlNodePtr n)
{
    return n && n->ns ? QString::fromUtf8(reinterpret_cast<const char *>(n->ns->href)) : QString();
}

QString conteudo(xmlNodePtr n)
{
    // libxml2 returns an allocated string with the entities already resolved, so the escaped text
    // of MensagemXML comes back as XML. It has to be released with xmlFree once copied.
    xmlChar *t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char *>(t));
    xmlFree(t);
    return r;
}

// Truncation is on, so the column keeps its width whatever comes in: "123" at width 8 gives
// "00000123", and a longer text keeps its first characters.
QString zeros(const QString &t, int largura) { return t.trimmed().rightJustified(largura, QLatin1Char('0'), true); }

QString digitos(const QString &t) { return QString(t).remove(QRegularExpression(QStringLiteral("[^0-9]"))); }

// A value of the message ("150", "150.5", "0") in cents, 15 digits.
QString centavos(const QString &valor)
{
    // Rounding is needed because a double seldom holds cents exactly: 1.15 * 100 falls just under
    // 115 and would be cut to 114. "150.5" gives 15050, written "000000000015050"; an empty or
    // unreadable value gives fifteen zeros.
    const qint64 c = qRound64(valor.trimmed().toDouble() * 100);
    return QString::number(c).rightJustified(15, QLatin1Char('0'));
}

QString simNao(const QString &b) { return b.trimmed() == QLatin1String("true") ? QStringLiteral("S") : QStringLiteral("N"); }

// The kind of document and its digits, as the signature text writes them.
QString documento(const QString &grupo)
{
    const QString cpf = campo(grupo, QStringLiteral("CPF")), cnpj = campo(grupo, QStringLiteral("CNPJ"));
    const QString d = digitos(cnpj.isEmpty() ? cpf : cnpj);
    // The count of digits picks the kind, not the element's name: 11 gives 1, 14 gives 2, anything
    // else 3. With no document the result is "3" and fourteen zeros, which textoDoRps reads as no
    // intermediary.
    const QChar tipo = d.size() == 11 ? QLatin1Char('1') : d.size() == 14 ? QLatin1Char('2') : QLatin1Char('3');
    return tipo + zeros(d, 14);
}

// The text São Paulo's manual has each RPS signed over, rebuilt from the RPS as it came.
QString textoDoRps(const QString &rps)
{
    const QString chave = campo(rps, QStringLiteral("ChaveRPS"));
    // The order and width of the columns are what was signed, so one column out of place makes
    // every signature fail. They are 8 + 5 + 12, then 8 for the date (2024-01-31 becomes
    // 20240131), three single letters, 15 + 15 for the amounts, 5 for the service and 15 for the
    // customer: 86 characters when TributacaoRPS and StatusRPS have one letter each. Texts are
    // padded with spaces on the right, numbers with zeros on the left.
    QString t = zeros(campo(chave, QStringLiteral("InscricaoPrestador")), 8) +
                campo(chave, QStringLiteral("SerieRPS")).leftJustified(5, QLatin1Char(' '), true) +
                zeros(campo(chave, QStringLiteral("NumeroRPS")), 12) +
                QString(campo(rps, QStringLiteral("DataEmissao"))).remove(QLatin1Char('-')) +
                campo(rps, QStringLiteral("TributacaoRPS")) + campo(rps, QStringLiteral("StatusRPS")) +
                simNao(campo(rps, QStringLiteral("ISSRetido"))) + centavos(campo(rps, QStringLiteral("ValorServicos"))) +
                centavos(campo(rps, QStringLiteral("ValorDeducoes"))) + zeros(campo(rps, QStringLiteral("CodigoServico")), 5) +
                documento(campo(rps, QStringLiteral("CPFCNPJTomador")));
    // The intermediary's block is 16 characters, document and S or N, and is added only when a CPF
    // or CNPJ was given. Without one the text ends at the customer, with no filler in its place.
    const QString intermediario = documento(campo(rps, QStringLiteral("CPFCNPJIntermediario")));
    if (!intermediario.startsWith(QLatin1Char('3')))
        t += intermediario + simNao(campo(rps, QStringLiteral("ISSRetidoIntermediario")));
    return t;
}

// An RSA-SHA1 signature (Base64) of `texto` by the key of `certificado` (Base64 DER).
bool assinado(const QString &texto, const QString &assinaturaBase64, const QString &certificado)
{
    // Qt's default Base64 decoding skips characters outside the alphabet, so a certificate broken
    // over several lines decodes all the same.
    const QByteArray der = QByteArray::fromBase64(certificado.toLatin1());
    // d2i_X509 moves the pointer it is given past what it read, so it gets a copy of its own and
    // not the array's.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    X509 *x = d2i_X509(nullptr, &p, long(der.size()));
    if (!x)
        return false;
    EVP_PKEY *chave = X509_get_pubkey(x);
    const QByteArray assinatura = QByteArray::fromBase64(assinaturaBase64.trimmed().toLatin1());
    // The signature is over bytes, so the encoding is part of what is checked: an accented letter
    // in the series counts as one Latin-1 byte, not as the two of UTF-8.
    const QByteArray dados = texto.toLatin1();
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // Only 1 means a valid signature; 0 is a mismatch and negative values are errors, so the
    // results are compared with 1 and not taken as booleans. The test of chave comes first, as a
    // certificate whose key cannot be read gives null.
    const bool ok = chave && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, chave) == 1 &&
                    EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(assinatura.constData()), size_t(assinatura.size()),
                                     reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) == 1;
    // X509_get_pubkey returns a reference of its own, so the key is freed apart from the
    // certificate. The key's free function accepts null, which covers the unreadable key.
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(chave);
    X509_free(x);
    return ok;
}

QString cabecalho(bool sucesso, const QString &resto = {})
{
    // The empty xmlns takes the header out of the namespace its root declares as default. resto
    // goes in as it is, so it has to be XML already, such as the batch information of
    // envioPaulistana.
    return QStringLiteral("<Cabecalho xmlns=\"\" Versao=\"1\"><Sucesso>") +
           (sucesso ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("</Sucesso>") + resto +
           QStringLiteral("</Cabecalho>");
}

QString eventos(const char *tipo, const QList<PrefeituraSimulada::Mensagem> &lista, const QString &chave = {})
{
    // An empty list gives an empty string, and the callers rely on it: no text means no error.
    // chave is ready XML repeated in every item, while code and text are escaped here.
    QString r;
    for (const auto &m : lista)
        r += QStringLiteral("<%1 xmlns=\"\"><Codigo>").arg(QLatin1String(tipo)) + escapar(m.codigo) +
             QStringLiteral("</Codigo><Descricao>") + escapar(m.texto) + QStringLiteral("</Descricao>") + chave +
             QStringLiteral("</%1>").arg(QLatin1String(tipo));
    return r;
}

QString chaveRps(const PrefeituraSimulada::Rps &r)
{
    // There is no xmlns here because the fragment is placed inside ChaveNFeRPS, which has already
    // left the default namespace.
    return QStringLiteral("<ChaveRPS><InscricaoPrestador>") + r.inscricao + QStringLiteral("</InscricaoPrestador><SerieRPS>") +
           r.serie + QStringLiteral("</SerieRPS><NumeroRPS>") + r.numero + QStringLiteral("</NumeroRPS></ChaveRPS>");
}

// The batch header agrees with its RPS: their count, the sum of their values and deductions, and their
// dates inside the period it states. (The codes are the double's own.)
QString conferirCabecalhoDoLote(const QString &cabecalhoLote, const QStringList &lista)
{
    // Sums are kept in whole cents, so they can be compared for equality: 150.5 and 0.25 add up to
    // 15075, the same as a header total of "150.75", with no drift from adding doubles.
    qint64 servicos = 0, deducoes = 0;
    bool foraDoPeriodo = false;
    const QString inicio = campo(cabecalhoLote, QStringLiteral("dtInicio")), fim = campo(cabecalhoLote, QStringLiteral("dtFim"));
    for (const QString &x : lista) {
        servicos += centavos(campo(x, QStringLiteral("ValorServicos"))).toLongLong();
        deducoes += centavos(campo(x, QStringLiteral("ValorDeducoes"))).toLongLong();
        const QString data = campo(x, QStringLiteral("DataEmissao"));
        // The dates are compared as text, which follows the calendar because they are written
        // year, month, day with fixed widths. One RPS outside is enough, and the flag keeps it for
        // the rest of the loop.
        foraDoPeriodo = foraDoPeriodo || data < inicio || data > fim;
    }
    QList<PrefeituraSimulada::Mensagem> erros;
    // The four checks are independent and their errors pile up, so a header wrong in both count
    // and total is told of both in one answer. An empty result means the header agrees.
    if (campo(cabecalhoLote, QStringLiteral("QtdRPS")).toInt() != lista.size())
        erros << PrefeituraSimulada::Mensagem{QStringLiteral("1601"), QStringLiteral("Quantidade de RPS do cabeçalho difere da do lote."), {}};
    if (centavos(campo(cabecalhoLote, QStringLiteral("ValorTotalServicos"))).toLongLong() != servicos)
        erros << PrefeituraSimulada::Mensagem{QStringLiteral("1602"), QStringLiteral("Valor total dos serviços do cabeçalho difere da soma dos RPS."), {}};
    // This total is compared only when the header states it; the services' total above is compared
    // in any case.
    if (const QString d = campo(cabecalhoLote, QStringLiteral("ValorTotalDeducoes")); !d.isEmpty() && centavos(d).toLongLong() != deducoes)
        erros << PrefeituraSimulada::Mensagem{QStringLiteral("1603"), QStringLiteral("Valor total das deduções do cabeçalho difere da soma dos RPS."), {}};
    if (foraDoPeriodo)
        erros << PrefeituraSimulada::Mensagem{QStringLiteral("1604"), QStringLiteral("RPS emitido fora do período do cabeçalho."), {}};
    return eventos("Erro", erros);
}

} // namespace

PrefeituraSimulada::Pedido PrefeituraSimulada::pedidoPaulistana(const QByteArray &envelope) const
{
    Pedido p;
    // The parser may not fetch anything from the network and keeps its messages to itself. A
    // malformed envelope gives a null document, which runs through the null-tolerant helpers below
    // and ends as an unknown operation.
    xmlDocPtr d = xmlReadMemory(envelope.constData(), int(envelope.size()), "envelope.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const QString soap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    xmlNodePtr raizSoap = d ? xmlDocGetRootElement(d) : nullptr;
    xmlNodePtr corpo = nome(raizSoap) == QLatin1String("Envelope") && nsDe(raizSoap) == soap ? elemento(raizSoap->children) : nullptr;
    // A SOAP Header may come before the Body, so when the first child is something else the next
    // element is taken.
    if (corpo && nome(corpo) != QLatin1String("Body"))
        corpo = elemento(corpo->next);
    xmlNodePtr op = corpo && nsDe(corpo) == soap ? elemento(corpo->children) : nullptr;
    p.elementoSoap = nome(op);
    const OperacaoPaulistana *o = operacao(p.elementoSoap);
    xmlNodePtr versao = op ? elemento(op->children) : nullptr;
    xmlNodePtr mensagem = versao ? elemento(versao->next) : nullptr;
    // Order matters in these tests. o is null for an unknown operation, and that sets an error
    // which returns before o is used further down. In the second test nome() turns a missing
    // VersaoSchema or MensagemXML into a mismatch before their content or children are touched. A
    // MensagemXML with child elements is refused, since the message has to come as escaped text.
    if (!o || nsDe(op) != kPaulistana)
        p.erro = QStringLiteral("envelope: operação desconhecida ") + p.elementoSoap;
    else if (nome(versao) != QLatin1String("VersaoSchema") || nsDe(versao) != kPaulistana || conteudo(versao).trimmed() != QLatin1String("1") ||
             nome(mensagem) != QLatin1String("MensagemXML") || nsDe(mensagem) != kPaulistana || elemento(mensagem->children) ||
             elemento(mensagem->next))
        p.erro = QStringLiteral("envelope: esperados VersaoSchema 1 e MensagemXML em texto");
    // The text is copied out before the document is freed; no node pointer may be used after the
    // next line.
    const QString xml = mensagem ? conteudo(mensagem).trimmed() : QString();
    xmlFreeDoc(d);
    if (!p.erro.isEmpty())
        return p;
    // All the schemas lie in the folder of the configured one and are found by the root's name:
    // PedidoConsultaNFe is held to PedidoConsultaNFe_v01.xsd.
    const QString pasta = QFileInfo(FOpcoes.arquivoSchema).absolutePath() + QLatin1Char('/');
    // The chain stops at the first failure: root against operation, then schema, then signature.
    // The signature is therefore checked only on a message that has the expected root and fits its
    // schema.
    if (const auto [r, ns] = raiz(xml); r != QLatin1String(o->mensagem) || ns != kPaulistana)
        p.erro = QStringLiteral("mensagem ") + r + QStringLiteral(" em ") + p.elementoSoap;
    else if (const QString e = validar(xml, pasta + QLatin1String(o->mensagem) + QStringLiteral("_v01.xsd")); !e.isEmpty())
        p.erro = QStringLiteral("esquema: ") + e;
    else if (FOpcoes.exigirAssinatura) {
        const CliResult v = xmlsecVerify(xml.toUtf8(), FOpcoes.caPem, kPaulistana + QLatin1Char(':') + QLatin1String(o->mensagem));
        if (!v.ok)
            p.erro = QStringLiteral("assinatura: ") + v.output.trimmed();
    }
    // Filled even when the message has just been refused, together with the two operation names
    // below, so the request can still be told apart; only an envelope error returns without them.
    p.corpo = nomesLocais(xml);
    if (p.erro.isEmpty() && FOpcoes.exigirAssinatura) {
        // The RPS and the cancellations are signed with the key of the certificate that signed the message.
        const QString certificado = campo(p.corpo, QStringLiteral("X509Certificate"));
        // A mismatch does not end the loop, so with several the last one is reported. The error
        // carries the text as rebuilt here, which can be laid beside the text the sender signed to
        // find the column that differs.
        for (const QString &rps : elementos(p.corpo, QStringLiteral("RPS")))
            if (!assinado(textoDoRps(rps), campo(rps, QStringLiteral("Assinatura")), certificado))
                p.erro = QStringLiteral("assinatura do RPS: não confere com ") + textoDoRps(rps);
        // The consultations have Detalhe elements too, but no cancellation signature, so the list
        // is left empty for every other operation. The signed text is 20 characters: registration
        // 12345678 and note 1500 give "12345678000000001500".
        const bool cancelamento = QLatin1String(o->soap) == QLatin1String("CancelamentoNFe");
        for (const QString &detalhe : cancelamento ? elementos(p.corpo, QStringLiteral("Detalhe")) : QStringList()) {
            const QString chave = campo(detalhe, QStringLiteral("ChaveNFe"));
            const QString texto = zeros(campo(chave, QStringLiteral("InscricaoPrestador")), 8) +
                                  zeros(campo(chave, QStringLiteral("NumeroNFe")), 12);
            if (!assinado(texto, campo(detalhe, QStringLiteral("AssinaturaCancelamento")), certificado))
                p.erro = QStringLiteral("assinatura do cancelamento: não confere com ") + texto;
        }
    }
    p.operacao = QString::fromLatin1(o->mensagem);
    p.operacaoSoap = QString::fromLatin1(o->soap);
    return p;
}

// The batch at once: every RPS issued (a repeat refuses the whole batch), or the scripted refusal. The
// test operation only checks. Called under the lock.
QString PrefeituraSimulada::envioPaulistana(const QString &corpo, bool teste)
{
    const QString cabecalhoLote = campo(corpo, QStringLiteral("Cabecalho"));
    const QList<QString> lista = elementos(corpo, QStringLiteral("RPS"));
    // The scripted refusal serves one request, the test operation included, and comes before any
    // check: the batch is not examined, nothing is stored and no number is used up.
    if (!FRecusa.isEmpty()) {
        const QString r = cabecalho(false) + eventos("Erro", FRecusa);
        FRecusa.clear();
        return r;
    }
    // The new RPS wait here until the whole batch has been checked. They reach FRps only further
    // down, so a refused batch leaves the store and both counters as they were.
    QList<Rps> novos;
    QString erros = conferirCabecalhoDoLote(cabecalhoLote, lista);
    for (const QString &x : lista) {
        Rps r;
        r.xml = x;
        const QString chave = campo(x, QStringLiteral("ChaveRPS"));
        r.inscricao = campo(chave, QStringLiteral("InscricaoPrestador"));
        r.serie = campo(chave, QStringLiteral("SerieRPS"));
        r.numero = campo(chave, QStringLiteral("NumeroRPS"));
        r.cnpj = campo(campo(cabecalhoLote, QStringLiteral("CPFCNPJRemetente")), QStringLiteral("CNPJ"));
        // The number is compared by value, so "007" repeats "7", while registration and series
        // have to be equal as text. Each repeat adds an error with the key of its RPS, which tells
        // the sender which one of the batch it was.
        for (const Rps &v : std::as_const(FRps))
            if (v.inscricao == r.inscricao && v.serie == r.serie && v.numero.toULongLong() == r.numero.toULongLong())
                erros += eventos("Erro", {{QStringLiteral("1305"), QStringLiteral("RPS já convertido em NFS-e."), {}}},
                                 QStringLiteral("<ChaveRPS><InscricaoPrestador>") + r.inscricao +
                                     QStringLiteral("</InscricaoPrestador><SerieRPS>") + r.serie +
                                     QStringLiteral("</SerieRPS><NumeroRPS>") + r.numero + QStringLiteral("</NumeroRPS></ChaveRPS>"));
        novos << r;
    }
    if (!erros.isEmpty())
        return cabecalho(false) + erros;
    // The test operation takes no batch number and issues nothing. The empty lote then leaves
    // NumeroLote out of the answer, and chaves stays empty.
    const QString lote = teste ? QString() : QString::number(FProximoProtocolo++);
    QString chaves;
    if (!teste)
        for (Rps &r : novos) {
            r.numeroNfse = QString::number(FProximaNota++);
            // The code follows from the number alone, so a test can work it out: note 1 gives
            // 7919, which is 63Z in base 36, padded to "0000063Z".
            r.codigoVerificacao = QStringLiteral("%1").arg(r.numeroNfse.toInt() * 7919, 8, 36, QLatin1Char('0')).toUpper();
            r.protocolo = lote;
            FRps << r;
            chaves += QStringLiteral("<ChaveNFeRPS xmlns=\"\"><ChaveNFe><InscricaoPrestador>") + r.inscricao +
                      QStringLiteral("</InscricaoPrestador><NumeroNFe>") + r.numeroNfse + QStringLiteral("</NumeroNFe><CodigoVerificacao>") +
                      r.codigoVerificacao + QStringLiteral("</CodigoVerificacao></ChaveNFe>") + chaveRps(r) +
                      QStringLiteral("</ChaveNFeRPS>");
        }
    // The header of the answer has room for one registration, and the first RPS stands for the
    // batch.
    const QString inscricao = novos.isEmpty() ? QString() : novos.first().inscricao;
    const QString informacoes =
        QStringLiteral("<InformacoesLote>") + (lote.isEmpty() ? QString() : QStringLiteral("<NumeroLote>") + lote + QStringLiteral("</NumeroLote>")) +
        QStringLiteral("<InscricaoPrestador>") + inscricao + QStringLiteral("</InscricaoPrestador><CPFCNPJRemetente>") +
        campo(cabecalhoLote, QStringLiteral("CPFCNPJRemetente")) + QStringLiteral("</CPFCNPJRemetente><DataEnvioLote>") +
        QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral("</DataEnvioLote><QtdNotasProcessadas>") +
        QString::number(novos.size()) + QStringLiteral("</QtdNotasProcessadas><TempoProcessamento>0</TempoProcessamento>"
                                                       "<ValorTotalServicos>") +
        campo(cabecalhoLote, QStringLiteral("ValorTotalServicos")) + QStringLiteral("</ValorTotalServicos></InformacoesLote>");
    // Warnings are handed out once, with the first batch that passes; a refused batch returns
    // earlier and leaves them for the next. They go before the keys, as the answer is held to its
    // schema afterwards.
    QString avisos = eventos("Alerta", FAvisos);
    FAvisos.clear();
    return cabecalho(true, informacoes) + avisos + chaves;
}

// The note as São Paulo lists it in a consultation, from the RPS it came from.
QString PrefeituraSimulada::nfePaulistana(const Rps &r) const
{
    // Copies an element of the RPS under the same name, or nothing at all when it is absent or
    // empty, so optional fields do not turn up as empty elements. The value is not escaped because
    // it can hold elements itself, as ChaveRPS does.
    const auto copia = [&r](const char *tag) {
        const QString t = QString::fromLatin1(tag);
        const QString v = campo(r.xml, t);
        return v.isEmpty() ? QString() : QLatin1Char('<') + t + QLatin1Char('>') + v + QStringLiteral("</") + t + QLatin1Char('>');
    };
    // The note is built anew at each consultation from the stored RPS. DataEmissaoNFe is the
    // moment of asking, so two answers about the same note can differ there; StatusNFe follows a
    // cancellation made in between.
    return QStringLiteral("<NFe xmlns=\"\">") + copia("Assinatura") + QStringLiteral("<ChaveNFe><InscricaoPrestador>") + r.inscricao +
           QStringLiteral("</InscricaoPrestador><NumeroNFe>") + r.numeroNfse + QStringLiteral("</NumeroNFe><CodigoVerificacao>") +
           r.codigoVerificacao + QStringLiteral("</CodigoVerificacao></ChaveNFe><DataEmissaoNFe>") +
           QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral("</DataEmissaoNFe><NumeroLote>") + r.protocolo +
           QStringLiteral("</NumeroLote>") + copia("ChaveRPS") + copia("TipoRPS") + QStringLiteral("<DataEmissaoRPS>") +
           campo(r.xml, QStringLiteral("DataEmissao")) + QStringLiteral("</DataEmissaoRPS><CPFCNPJPrestador><CNPJ>") + r.cnpj +
           QStringLiteral("</CNPJ></CPFCNPJPrestador><RazaoSocialPrestador>EMPRESA TESTE LTDA</RazaoSocialPrestador>"
                          "<EnderecoPrestador/><StatusNFe>") +
           (r.cancelada ? QStringLiteral("C") : QStringLiteral("N")) + QStringLiteral("</StatusNFe><TributacaoNFe>") +
           campo(r.xml, QStringLiteral("TributacaoRPS")) + QStringLiteral("</TributacaoNFe><OpcaoSimples>0</OpcaoSimples>") +
           copia("ValorServicos") + copia("ValorDeducoes") + copia("CodigoServico") + copia("AliquotaServicos") +
           QStringLiteral("<ValorISS>0</ValorISS><ValorCredito>0</ValorCredito>") + copia("ISSRetido") + copia("CPFCNPJTomador") +
           copia("RazaoSocialTomador") + copia("Discriminacao") + QStringLiteral("</NFe>");
}

// The notes asked for by their RPS or NFS-e keys (ConsultaNFe) or by their batch (ConsultaLote); one not
// found is an alert of its own. Called under the lock.
QString PrefeituraSimulada::consultaPaulistana(const QString &corpo)
{
    QString notas, alertas;
    // Numbers are equal by value, so "0012" finds "12". The empty text is ruled out first because
    // it converts to 0, and two missing numbers would otherwise match.
    const auto mesma = [](const QString &a, const QString &b) { return !a.isEmpty() && a.toULongLong() == b.toULongLong(); };
    // A batch may have many notes and all of them are listed. A batch number that matches none
    // adds nothing here; the alert below belongs to the single keys.
    if (const QString lote = campo(campo(corpo, QStringLiteral("Cabecalho")), QStringLiteral("NumeroLote")); !lote.isEmpty())
        for (const Rps &r : std::as_const(FRps))
            if (mesma(lote, r.protocolo))
                notas += nfePaulistana(r);
    for (const QString &detalhe : elementos(corpo, QStringLiteral("Detalhe"))) {
        const QString rps = campo(detalhe, QStringLiteral("ChaveRPS")), nfe = campo(detalhe, QStringLiteral("ChaveNFe"));
        const Rps *achado = nullptr;
        // The RPS key decides when there is one, by number and series; the NFS-e number is used
        // only without it. achado points into FRps, which holds because the lock is kept and
        // nothing is appended meanwhile.
        for (const Rps &r : std::as_const(FRps))
            if (rps.isEmpty() ? mesma(campo(nfe, QStringLiteral("NumeroNFe")), r.numeroNfse)
                              : mesma(campo(rps, QStringLiteral("NumeroRPS")), r.numero) &&
                                    campo(rps, QStringLiteral("SerieRPS")) == r.serie)
                achado = &r;
        if (achado)
            notas += nfePaulistana(*achado);
        else
            alertas += eventos("Alerta", {{QStringLiteral("221"), QStringLiteral("NFS-e não encontrada."), {}}});
    }
    return cabecalho(true) + alertas + notas;
}

// A note it issued is cancelled once; an unknown or cancelled one is an error. Called under the lock.
QString PrefeituraSimulada::cancelamentoPaulistana(const QString &corpo)
{
    QString erros;
    for (const QString &detalhe : elementos(corpo, QStringLiteral("Detalhe"))) {
        const QString chave = campo(detalhe, QStringLiteral("ChaveNFe"));
        const QString inscricao = campo(chave, QStringLiteral("InscricaoPrestador"));
        const QString numero = campo(chave, QStringLiteral("NumeroNFe"));
        Rps *n = nullptr;
        // The loop goes by reference so that n points at the stored note and the cancellation
        // below changes the store, not a copy.
        for (Rps &r : FRps)
            if (r.inscricao == inscricao && r.numeroNfse.toULongLong() == numero.toULongLong())
                n = &r;
        const QString propria = QStringLiteral("<ChaveNFe><InscricaoPrestador>") + inscricao +
                                QStringLiteral("</InscricaoPrestador><NumeroNFe>") + numero + QStringLiteral("</NumeroNFe></ChaveNFe>");
        // Each Detalhe is settled by itself: the good ones are cancelled even when another fails,
        // and the header says success only if none did. The same note asked for twice in one
        // request is cancelled by the first and gets 1404 from the second.
        if (!n)
            erros += eventos("Erro", {{QStringLiteral("1403"), QStringLiteral("NFS-e inexistente."), {}}}, propria);
        else if (n->cancelada)
            erros += eventos("Erro", {{QStringLiteral("1404"), QStringLiteral("NFS-e já cancelada."), {}}}, propria);
        else
            n->cancelada = true;
    }
    return cabecalho(erros.isEmpty()) + erros;
}

// The answer of the operation, in its root and in the service's envelope; what the double says is held to
// the answer's published schema.
QString PrefeituraSimulada::respostaPaulistana(const Pedido &p, const QString &conteudoResposta)
{
    // A request refused at its envelope has no operacaoSoap, so o is null and the answer takes the
    // shape of the batch operation, since it has to have some root.
    const OperacaoPaulistana *o = operacao(p.operacaoSoap);
    const QString raizResposta = o ? QString::fromLatin1(o->resposta) : QStringLiteral("RetornoEnvioLoteRPS");
    // A scripted answer may come with its root already in place and then passes unchanged; the
    // content built by the other methods gets the root and namespace here.
    const QString r = conteudoResposta.startsWith(QLatin1Char('<') + raizResposta)
                          ? conteudoResposta
                          : QLatin1Char('<') + raizResposta + QStringLiteral(" xmlns=\"") + kPaulistana + QStringLiteral("\">") +
                                conteudoResposta + QStringLiteral("</") + raizResposta + QLatin1Char('>');
    const QString esquema = QFileInfo(FOpcoes.arquivoSchema).absolutePath() + QLatin1Char('/') + raizResposta + QStringLiteral("_v01.xsd");
    // An answer outside its schema is still sent and the failure is noted in FErros. Validation
    // runs without the lock, which is taken only for the note, so this method is to be called
    // without holding it.
    if (const QString e = validar(r, esquema); !e.isEmpty()) {
        QMutexLocker l(&FMutex);
        FErros << QStringLiteral("resposta da prefeitura fora do esquema: ") + e;
    }
    const QString op = o ? QString::fromLatin1(o->soap) : QStringLiteral("EnvioLoteRPS");
    // RetornoXML carries the answer as text, as MensagemXML does the request, hence the escaping
    // of the whole of r.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><") +
           op + QStringLiteral("Response xmlns=\"") + kPaulistana + QStringLiteral("\"><RetornoXML>") + escapar(r) +
           QStringLiteral("</RetornoXML></") + op + QStringLiteral("Response></soap:Body></soap:Envelope>");
}

QString PrefeituraSimulada::responderPaulistana(const Pedido &p)
{
    // Held for the whole request, so that checking for repeats, numbering and storing are one step
    // among concurrent requests. The methods called below count on it and take no lock themselves.
    QMutexLocker l(&FMutex);
    // Scripted answers are filed under the message's root, such as PedidoConsultaNFe, so one for
    // PedidoEnvioLoteRPS serves whichever of the batch and its test comes first. take removes it:
    // it is used once, and the store is not touched.
    if (FRespostas.contains(p.operacao))
        return FRespostas.take(p.operacao);
    const QString &operacaoSoap = p.operacaoSoap;
    const QString &corpo = p.corpo;
    if (operacaoSoap == QLatin1String("EnvioLoteRPS") || operacaoSoap == QLatin1String("TesteEnvioLoteRPS"))
        return envioPaulistana(corpo, operacaoSoap == QLatin1String("TesteEnvioLoteRPS"));
    if (operacaoSoap == QLatin1String("CancelamentoNFe"))
        return cancelamentoPaulistana(corpo);
    if (operacaoSoap == QLatin1String("ConsultaNFe") || operacaoSoap == QLatin1String("ConsultaLote"))
        return consultaPaulistana(corpo);
    // What else São Paulo offers (the batch's information, the direct RPS) the double refuses as the service
    // refuses.
    return cabecalho(false) + eventos("Erro", {{QStringLiteral("999"), QStringLiteral("Operação não atendida por esta prefeitura de testes."), {}}});
}

} // namespace quelvar::testsupport
