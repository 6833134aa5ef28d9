/*
 * Escapes in a single pass over the UTF-16 units, so the ampersand of a reference just written is
 * never escaped again.
 */
#include "nfe/model/TextoXml.h"

QString EscaparXml(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        case '"': r += QLatin1String("&quot;"); break;
        case '\'': r += QLatin1String("&#39;"); break;
        default:
            // Both halves of a surrogate pair are above 0x20 and pass unchanged.
            if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                r += c;
        }
    }
    return r;
}
