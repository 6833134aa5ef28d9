/*
 * Rewrites a document in one forward pass, without building a tree. The loop in executar copies
 * text up to the next "<", then marcacao decides what kind of markup starts there and atributos
 * finishes an opening tag. They share the read position p and the output saida, and each leaves p
 * just after what it consumed. A false from any of them drops the partial output, and the caller
 * gets the input back.
 */
#include "dfe/xml/NomesLocais.h"

#include <optional>

namespace {

bool branco(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

bool fimDeNome(QChar c) { return branco(c) || c == u'>' || c == u'/' || c == u'='; }

class Reescrita {
public:
    // Keeps a reference to the caller's text, and the names found are views into it, so the text
    // must outlive this object and stay unchanged.
    explicit Reescrita(const QString &xml) : t(xml), n(xml.size()) { saida.reserve(n); }

    std::optional<QString> executar()
    {
        while (p < n) {
            const qsizetype menor = t.indexOf(u'<', p);
            if (menor < 0) {
                saida += QStringView(t).mid(p);
                break;
            }
            saida += QStringView(t).mid(p, menor - p);
            p = menor;
            if (!marcacao())
                return std::nullopt;
        }
        return saida;
    }

private:
    // Comments, CDATA, declarations and instructions are copied up to their own end.
    bool copiarAte(QStringView fim)
    {
        // The search starts at p, so the opening mark is copied along with the body. A missing end
        // mark makes the whole rewrite fail.
        const qsizetype f = t.indexOf(fim, p);
        if (f < 0)
            return false;
        saida += QStringView(t).mid(p, f + fim.size() - p);
        p = f + fim.size();
        return true;
    }

    void pularBrancos()
    {
        while (p < n && branco(t.at(p)))
            ++p;
    }

    QStringView nome()
    {
        const qsizetype de = p;
        while (p < n && !fimDeNome(t.at(p)))
            ++p;
        return QStringView(t).mid(de, p - de);
    }

    static QStringView local(QStringView qualificado)
    {
        // Without a colon lastIndexOf gives -1, so the cut starts at 0 and the name stays whole;
        // "soap:Body" has it at 4 and leaves "Body".
        return qualificado.mid(qualificado.lastIndexOf(u':') + 1);
    }

    bool marcacao()
    {
        // The longer marks must be tested before "<!": a comment may hold ">", and stopping there
        // would let the rest of it be read as tags.
        const QStringView resto = QStringView(t).mid(p);
        if (resto.startsWith(u"<!--"))
            return copiarAte(u"-->");
        if (resto.startsWith(u"<![CDATA["))
            return copiarAte(u"]]>");
        if (resto.startsWith(u"<?"))
            return copiarAte(u"?>");
        if (resto.startsWith(u"<!"))
            return copiarAte(u">");
        ++p;
        const bool fechamento = p < n && t.at(p) == u'/';
        if (fechamento)
            ++p;
        const QStringView qualificado = nome();
        const QStringView proprio = local(qualificado);
        if (proprio.isEmpty())
            return false;
        saida += fechamento ? u"</" : u"<";
        saida += proprio;
        if (fechamento) {
            pularBrancos();
            if (p >= n || t.at(p) != u'>')
                return false;
            saida += u'>';
            ++p;
            return true;
        }
        return atributos();
    }

    bool atributos()
    {
        for (;;) {
            pularBrancos();
            if (p >= n)
                return false;
            if (t.at(p) == u'>') {
                saida += u'>';
                ++p;
                return true;
            }
            if (t.at(p) == u'/') {
                if (p + 1 >= n || t.at(p + 1) != u'>')
                    return false;
                saida += u"/>";
                p += 2;
                return true;
            }
            const QStringView atributo = nome();
            pularBrancos();
            if (atributo.isEmpty() || p >= n || t.at(p) != u'=')
                return false;
            ++p;
            pularBrancos();
            if (p >= n || (t.at(p) != u'"' && t.at(p) != u'\''))
                return false;
            const QChar aspa = t.at(p);
            // Looking for the same quote that opened the value lets it hold ">", "/" or the other
            // quote without ending the tag.
            const qsizetype fim = t.indexOf(aspa, p + 1);
            if (fim < 0)
                return false;
            // Other attributes keep their prefix, quotes and value: <ns:a xmlns:ns="u" Id = 'x' >
            // becomes <a Id='x'>.
            if (atributo != u"xmlns" && !atributo.startsWith(u"xmlns:")) {
                saida += u' ';
                saida += atributo;
                saida += u'=';
                saida += QStringView(t).mid(p, fim + 1 - p);
            }
            p = fim + 1;
        }
    }

    const QString &t;
    const qsizetype n;
    qsizetype p = 0;
    QString saida;
};

} // namespace

QString XmlComNomesLocais(const QString &xml)
{
    return Reescrita(xml).executar().value_or(xml);
}
