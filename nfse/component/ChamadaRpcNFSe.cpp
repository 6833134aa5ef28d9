/*
 * Rewrites a plain operation message as an RPC/encoded call in two passes over the same text. The
 * first checks that the text is well-formed and records, for the root's children in order, whether
 * they hold elements. The second writes the new call and looks that list up by position, because
 * the xsi:type belongs in a start tag that is written before the content has been read. Both
 * passes count depth alike, with the root at 1, which keeps the positions in step.
 */
#include "nfse/component/ChamadaRpcNFSe.h"

#include "nfse/component/NameSpacesNFSe.h"

#include <QList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace quelvar::nfse {

namespace {

// Without a colon indexOf gives -1, so the cut starts at 0 and the name comes back whole; "a:Lote"
// gives "Lote".
QString local(QStringView nome)
{
    const qsizetype p = nome.indexOf(QLatin1Char(':'));
    return nome.mid(p + 1).toString();
}

// Whether each parameter (a child of the root) holds elements, in their order.
std::optional<QList<bool>> parametrosCompostos(const QString &mensagem)
{
    QXmlStreamReader x(mensagem);
    // With namespace processing on, a prefix the fragment does not declare would be a parse error.
    x.setNamespaceProcessing(false);
    QList<bool> r;
    int nivel = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++nivel;
            // For <a><b><c/></b><d>x</d></a> the list ends as {true, false}; deeper levels change
            // nothing.
            if (nivel == 2)
                r << false;
            else if (nivel == 3)
                r.last() = true;
        } else if (x.isEndElement()) {
            --nivel;
        }
    }
    if (x.hasError())
        return std::nullopt;
    return r;
}

} // namespace

QString ChamadaRpcCodificada(const QString &mensagem, const QString &servico)
{
    const std::optional<QList<bool>> compostos = parametrosCompostos(mensagem);
    if (!compostos)
        return {};
    QString r;
    QXmlStreamWriter w(&r);
    QXmlStreamReader x(mensagem);
    x.setNamespaceProcessing(false);
    int nivel = 0;
    qsizetype parametro = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++nivel;
            const QString nome = local(x.qualifiedName());
            if (nivel == 1) {
                w.writeStartElement(QStringLiteral("urn:") + nome);
                // The declarations are written as plain attributes of the operation element, so
                // the prefixes used in the tags and xsi:type values below are bound here.
                // Attributes of the source message are not carried over.
                w.writeAttribute(QStringLiteral("xmlns:urn"), servico);
                w.writeAttribute(QStringLiteral("xmlns:soapenv"), QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
                w.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
                w.writeAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
                w.writeAttribute(QStringLiteral("soapenv:encodingStyle"), ns::kSoapEncoding);
                continue;
            }
            w.writeStartElement(nome);
            if (nivel == 2)
                w.writeAttribute(QStringLiteral("xsi:type"), compostos->at(parametro++) ? QStringLiteral("urn:tc") + nome
                                                                                         : QStringLiteral("xsd:string"));
        } else if (x.isEndElement()) {
            --nivel;
            w.writeEndElement();
        } else if (x.isCharacters() && nivel > 0) {
            // The reader gives the text unescaped and the writer escapes it again, so a CDATA
            // section comes out as ordinary escaped text.
            w.writeCharacters(x.text().toString());
        }
    }
    return r;
}

} // namespace quelvar::nfse
