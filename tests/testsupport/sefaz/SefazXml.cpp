/*
 * Reads values out of XML messages by plain text search, building no document tree. Whatever is
 * found comes back as it stands in the message, and a name that is not there gives an empty string
 * or list instead of an error.
 */
#include "sefaz/SefazXml.h"

#include "dfe/util/FxXmlTexto.h"

namespace quelvar::testsupport {

QString campo(const QString &xml, const QString &tag) { return ExtrairConteudoTag(xml, tag); }

QString atributo(const QString &xml, const QString &nome)
{
    const QString marca = nome + QStringLiteral("=\"");
    const qsizetype p = xml.indexOf(marca);
    if (p < 0)
        return QString();
    const qsizetype f = xml.indexOf(QLatin1Char('"'), p + marca.size());
    return xml.mid(p + marca.size(), f - p - marca.size());
}

QStringList elementos(const QString &xml, const QString &tag)
{
    QStringList r;
    const QString abre = QLatin1Char('<') + tag;
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    qsizetype p = 0;
    while ((p = xml.indexOf(abre, p)) >= 0) {
        // The character after the name decides the match: a search for `det` passes over
        // `<detPag>` but takes `<det>` and `<det nItem="1">`.
        const QChar c = p + abre.size() < xml.size() ? xml.at(p + abre.size()) : QChar();
        if (c != QLatin1Char('>') && c != QLatin1Char(' ')) {
            p += abre.size();
            continue;
        }
        const qsizetype f = xml.indexOf(fecha, p);
        if (f < 0)
            break;
        r << xml.mid(p, f + fecha.size() - p);
        p = f + fecha.size();
    }
    return r;
}

}  // namespace quelvar::testsupport
