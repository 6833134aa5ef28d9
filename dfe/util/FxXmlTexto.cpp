/*
 * Cuts elements out of XML by string search, moves text between its escaped, ANSI, Latin-1 and
 * UTF-8 forms, and escapes or decodes single field values. The tag lookups all end in extrair,
 * which works on offsets and builds no tree, so they also accept fragments. Only
 * DecodificarTextoXml calls libxml2, and only for a value that holds a "<"; its other paths are
 * string operations. A lookup that fails gives an empty string, not an error.
 */
#include "dfe/util/FxXmlTexto.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxTexto.h"
#include "platform/core/PaginaCodigo.h"

#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <mutex>

namespace {

// Accepts "<" + tag only where a blank or ">" follows, so a search for "det" passes over
// "<detPag>" and goes on. Gives -1 when there is no such opening.
qsizetype abertura(const QString &xml, const QString &tag, qsizetype de = 0)
{
    const QString alvo = QLatin1Char('<') + tag;
    for (qsizetype p = xml.indexOf(alvo, de); p >= 0; p = xml.indexOf(alvo, p + 1)) {
        const qsizetype q = p + alvo.size();
        if (q < xml.size() && (xml.at(q) == QLatin1Char(' ') || xml.at(q) == QLatin1Char('>')))
            return p;
    }
    return -1;
}

// Works on offsets: ini is the "<" of the opening, fim the "/" of the first closing in the text.
// In "<a>12</a>" ini is 0, fim is 6, and the content runs from 3 up to, not including, 5. With
// semCaixa the search uses upper-cased copies, but the cut is made in original.
QString extrair(const QString &original, const QString &tagOriginal, bool inteiro, bool prefixo, bool semCaixa)
{
    const QString xml = semCaixa ? original.toUpper() : original;
    const QString tag = semCaixa ? tagOriginal.toUpper() : tagOriginal;
    const qsizetype ini = tag.isEmpty() ? -1 : abertura(xml, tag);
    const qsizetype fim = tag.isEmpty() ? -1 : xml.indexOf(QLatin1Char('/') + tag + QLatin1Char('>'));
    if (ini >= 0 && fim >= 0) {
        if (inteiro) {
            // Index of the ">" that ends the closing: in "<a>12</a>" 6 + 1 + 1 = 8, so nine
            // characters are cut.
            const qsizetype ultimo = fim + tag.size() + 1;
            return ultimo >= ini ? original.mid(ini, ultimo - ini + 1) : QString();
        }
        const qsizetype gt = xml.indexOf(QLatin1Char('>'), ini);
        const qsizetype de = gt + 1;
        // The closing stands before "/" + tag + ">": one back for the "<".
        const qsizetype ate = fim - 1;
        return ate > de ? original.mid(de, ate - de) : QString();
    }
    // Reached when the opening or the closing was not found. In "<ns2:CNPJ>" the text between "<"
    // and ":CNPJ" gives "ns2", and the search is repeated for "ns2:CNPJ". The "/" test refuses a
    // prefix read from a closing tag; passing false for prefixo stops the recursion after one
    // level.
    if (prefixo && !tagOriginal.isEmpty()) {
        const qsizetype dp =
            original.indexOf(QLatin1Char(':') + tagOriginal, 0, semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
        if (dp > 0) {
            const qsizetype lt = original.lastIndexOf(QLatin1Char('<'), dp);
            if (lt >= 0) {
                const QString ns = original.mid(lt + 1, dp - lt - 1);
                if (!ns.isEmpty() && !ns.startsWith(QLatin1Char('/')))
                    return extrair(original, ns + QLatin1Char(':') + tagOriginal, inteiro, false, semCaixa);
            }
        }
    }
    return QString();
}

// The character range of XML 1.0, which leaves out most control characters, the surrogates, 0xFFFE
// and 0xFFFF. A reference such as "&#0;" is therefore kept as written.
bool caractereXmlValido(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// One pass, left to right: every reference is decoded once and unknown ones are kept as written.
QString decodificarUmaVez(const QString &t)
{
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c != QLatin1Char('&')) {
            r.append(c);
            continue;
        }
        const qsizetype pv = t.indexOf(QLatin1Char(';'), i + 1);
        // The ";" must come within 12 places of the "&"; the highest code point, "&#x10FFFF;",
        // needs 9.
        if (pv < 0 || pv - i > 12) {
            r.append(c);
            continue;
        }
        const QStringView nome = QStringView(t).mid(i + 1, pv - i - 1);
        QString valor;
        if (nome == u"amp")
            valor = QStringLiteral("&");
        else if (nome == u"lt")
            valor = QStringLiteral("<");
        else if (nome == u"gt")
            valor = QStringLiteral(">");
        else if (nome == u"quot")
            valor = QStringLiteral("\"");
        else if (nome == u"apos")
            valor = QStringLiteral("'");
        else if (nome.size() > 1 && nome.at(0) == QLatin1Char('#')) {
            bool ok = false;
            uint cp = 0;
            if (nome.at(1) == QLatin1Char('x'))
                cp = nome.mid(2).toUInt(&ok, 16);
            else
                cp = nome.mid(1).toUInt(&ok, 10);
            if (ok && caractereXmlValido(cp)) {
                const char32_t u = cp;
                valor = QString::fromUcs4(&u, 1);
            }
        }
        // Copies only the "&" and goes on right after it, so a real reference inside the rejected
        // stretch is still found: in "a & b &lt; c" the first "&" pairs with the ";" of "&lt;" and
        // fails, then "&lt;" is decoded.
        if (valor.isEmpty()) {
            r.append(c);
            continue;
        }
        r.append(valor);
        i = pv;
    }
    return r;
}

// Drops the first "<![CDATA[" and the first "]]>" left after that; further sections keep their
// markers. The opening must be present, which DecodificarTextoXml checks before the call.
QString semCdataUmaVez(const QString &t)
{
    QString r = t;
    const qsizetype a = r.indexOf(QLatin1String("<![CDATA["));
    r.remove(a, 9);
    const qsizetype f = r.indexOf(QLatin1String("]]>"));
    if (f >= 0)
        r.remove(f, 3);
    return r;
}

// True for a direct child of any type but text and CDATA, so a comment or processing instruction
// counts too.
bool temFilhoElemento(xmlNodePtr no)
{
    for (xmlNodePtr f = no->children; f; f = f->next)
        if (f->type != XML_TEXT_NODE && f->type != XML_CDATA_SECTION_NODE)
            return true;
    return false;
}

}  // namespace

QString ExtrairConteudoTag(const QString &xml, const QString &tag, bool elementoInteiro, bool tentarPrefixo,
                           bool ignorarCaixa)
{
    return extrair(xml, tag, elementoInteiro, tentarPrefixo, ignorarCaixa);
}

QString ExtrairConteudoTagComPrefixo(const QString &xml, const QString &tag, bool ignorarCaixa)
{
    return ExtrairConteudoTag(xml, tag, false, true, ignorarCaixa);
}

// The order of tags is the priority. A tag whose content is blank is passed over like a missing
// one, and the result is trimmed, which ExtrairConteudoTag does not do.
QString ExtrairConteudoPrimeiraTag(const QStringList &tags, const QString &xml, bool elementoInteiro,
                                   bool tentarPrefixo, bool ignorarCaixa)
{
    for (const QString &tag : tags) {
        const QString r = Aparar(ExtrairConteudoTag(xml, tag, elementoInteiro, tentarPrefixo, ignorarCaixa));
        if (!r.isEmpty())
            return r;
    }
    return QString();
}

// Without an end marker, or with an empty one, the result is everything from the start marker on
// if markers are included, and empty if not. "x[12]y" gives "12", or "[12]" with markers.
QString TextoEntreMarcadores(const QString &texto, const QString &inicio, const QString &fim, bool incluirMarcadores)
{
    const qsizetype a = texto.indexOf(inicio);
    if (a < 0 || inicio.isEmpty())
        return QString();
    const qsizetype de = a + inicio.size();
    const qsizetype b = fim.isEmpty() ? -1 : texto.indexOf(fim, de);
    if (b < 0)
        return incluirMarcadores ? texto.mid(a) : QString();
    if (incluirMarcadores)
        return texto.mid(a, b + fim.size() - a);
    return texto.mid(de, b - de);
}

QString RemoverMarcacoes(const QString &texto)
{
    QString r = texto;
    qsizetype p = 0;
    while (true) {
        qsizetype lt = r.indexOf(QLatin1Char('<'), p);
        if (lt < 0)
            break;
        const qsizetype gt = r.indexOf(QLatin1Char('>'), lt);
        if (gt < 0)
            break;
        // Moves to the last "<" before the ">", so a loose "<" in the text survives: "a < b
        // <i>c</i>" becomes "a < b c".
        const qsizetype ultimo = r.lastIndexOf(QLatin1Char('<'), gt);
        if (ultimo > lt)
            lt = ultimo;
        r.remove(lt, gt - lt + 1);
        p = lt;
    }
    return r;
}

QString ConverterEntidadesHTML(const QByteArray &bytes, bool decodificar, bool utf8)
{
    if (!decodificar) {
        QString t = BytesAnsiParaTexto(bytes);
        // The "&" goes first: done later, it would escape the "&" of the other entities and turn
        // "<" into "&amp;lt;".
        t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
        t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
        t.replace(QLatin1Char('\''), QLatin1String("&#39;"));
        return t;
    }
    static const char16_t *const tabela[][2] = {
        {u"&amp;", u"&"},        {u"&lt;", u"<"},         {u"&gt;", u">"},         {u"&quot;", u"\""},
        {u"&#39;", u"'"},        {u"&aacute;", u"á"},     {u"&Aacute;", u"Á"},     {u"&acirc;", u"â"},
        {u"&Acirc;", u"Â"},      {u"&atilde;", u"ã"},     {u"&Atilde;", u"Ã"},     {u"&agrave;", u"à"},
        {u"&Agrave;", u"À"},     {u"&eacute;", u"é"},     {u"&Eacute;", u"É"},     {u"&ecirc;", u"ê"},
        {u"&Ecirc;", u"Ê"},      {u"&iacute;", u"í"},     {u"&Iacute;", u"Í"},     {u"&oacute;", u"ó"},
        {u"&Oacute;", u"Ó"},     {u"&otilde;", u"õ"},     {u"&Otilde;", u"Õ"},     {u"&ocirc;", u"ô"},
        {u"&Ocirc;", u"Ô"},      {u"&uacute;", u"ú"},     {u"&Uacute;", u"Ú"},     {u"&uuml;", u"ü"},
        {u"&Uuml;", u"Ü"},       {u"&ccedil;", u"ç"},     {u"&Ccedil;", u"Ç"},     {u"&apos;", u"'"}};
    QString t = BytesParaTexto(bytes, utf8);
    for (const auto &par : tabela)
        t.replace(QString::fromUtf16(par[0]), QString::fromUtf16(par[1]));
    return t;
}

QString XmlDaResposta(const QString &resposta)
{
    if (resposta.trimmed().startsWith(QLatin1String("&lt;")))
        return ConverterEntidadesHTML(resposta.toUtf8(), true, true);
    static const QStringList xml = {QStringLiteral("&amp;"), QStringLiteral("&lt;"), QStringLiteral("&gt;"),
                                    QStringLiteral("&quot;"), QStringLiteral("&apos;")};
    QString r;
    r.reserve(resposta.size());
    qsizetype de = 0;
    for (;;) {
        const qsizetype e = resposta.indexOf(QLatin1Char('&'), de);
        if (e < 0)
            break;
        const qsizetype fim = resposta.indexOf(QLatin1Char(';'), e);
        // Empty when no ";" comes within 10 places; the "&" is then copied alone and the scan
        // moves one character on. The longest names in the table, such as "&Aacute;", need 7.
        const QString entidade = fim < 0 || fim - e > 10 ? QString() : resposta.mid(e, fim - e + 1);
        r += QStringView(resposta).mid(de, e - de);
        // Only a named letter entity is replaced: XML's own and numeric ones are the parser's.
        const QString letra = entidade.size() > 2 && entidade.at(1).isLetter() && !xml.contains(entidade)
                                  ? ConverterEntidadesHTML(entidade.toUtf8(), true, true)
                                  : entidade;
        r += entidade.isEmpty() ? QStringLiteral("&") : letra;
        de = entidade.isEmpty() ? e + 1 : fim + 1;
    }
    r += QStringView(resposta).mid(de);
    return r;
}

// Looks only at the first 50 characters, enough for the usual 38-character declaration. The text
// need not begin with "<?xml", unlike in XmlDeclaraLatin1.
bool XmlDeclaraUTF8(const QString &xml)
{
    const QString inicio = xml.left(50).toLower();
    const qsizetype e = inicio.indexOf(QLatin1String("encoding"));
    return e >= 0 && inicio.indexOf(QLatin1String("utf-8"), e) >= 0;
}

bool XmlDeclaraLatin1(const QString &xml)
{
    const QString inicio = xml.left(50).toLower();
    const qsizetype e = inicio.indexOf(QLatin1String("encoding"));
    return inicio.startsWith(QLatin1String("<?xml")) && e >= 0 && inicio.indexOf(QLatin1String("iso-8859-1"), e) >= 0;
}

QByteArray XmlEmLatin1(const QString &xml)
{
    QByteArray r;
    r.reserve(xml.size());
    for (qsizetype i = 0; i < xml.size(); ++i) {
        // Joins a surrogate pair into one code point, so U+1F600 gives the single reference
        // "&#128512;"; i then skips the second half.
        const char32_t c = xml.at(i).isHighSurrogate() && i + 1 < xml.size()
                               ? QChar::surrogateToUcs4(xml.at(i), xml.at(i + 1))
                               : xml.at(i).unicode();
        if (c > 0xFFFF)
            ++i;
        if (c <= 0xFF)
            r += char(c);
        else
            r += "&#" + QByteArray::number(quint32(c)) + ';';
    }
    return r;
}

QString GarantirXmlUTF8(const QString &xml)
{
    if (XmlDeclaraUTF8(xml))
        return xml;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + BytesAnsiParaTexto(xml.toUtf8());
}

// Repairs text whose UTF-8 bytes were read as Windows-1252: "Ã©" goes back to the bytes C3 A9 and
// becomes "é". If a test fails, the input is returned unchanged, declaration included.
QString DecodificarXmlUTF8(const QString &xml)
{
    if (!XmlDeclaraUTF8(xml))
        return xml;
    if (!cabeNaPagina(PaginaCodigo::Windows1252, xml))
        return xml;
    const QByteArray bytes = paraWindows1252(xml);
    // Stateless makes a sequence cut off at the end an error. The decoding runs on the conversion
    // to QString, so hasError must be read after it.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString r = dec.decode(bytes);
    if (dec.hasError())
        return xml;
    return ApagarDeclaracaoXml(r);
}

// Takes the first "<?...?>" anywhere in the text, so another processing instruction counts if it
// comes first.
QString ObterDeclaracaoXml(const QString &xml)
{
    const qsizetype a = xml.indexOf(QLatin1String("<?"));
    if (a < 0)
        return QString();
    const qsizetype b = xml.indexOf(QLatin1String("?>"), a);
    if (b < 0)
        return QString();
    return xml.mid(a, b + 2 - a);
}

QString ApagarDeclaracaoXml(const QString &xml)
{
    const QString d = ObterDeclaracaoXml(xml);
    if (d.isEmpty())
        return xml;
    QString r = xml;
    r.remove(r.indexOf(d), d.size());
    return r;
}

QString IncluirDeclaracaoXmlSeFaltar(const QString &xml, const QString &declaracao)
{
    if (declaracao.startsWith(QLatin1String("<?")) && declaracao.endsWith(QLatin1String("?>")) &&
        ObterDeclaracaoXml(xml).isEmpty())
        return declaracao + xml;
    return xml;
}

QString PrepararTextoXml(bool retirarEspacos, const QString &texto, bool retirarAcentos, bool substituirQuebras,
                         const QString &quebraLinha)
{
    const QString t = retirarAcentos ? TextoSemAcentos(texto) : NormalizarTextoAnsi(texto);
    // Most field texts need nothing but the trim: find out in one pass.
    bool muda = false;
    QChar anterior;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'' || u == '\r' || u == '\n' ||
            (retirarEspacos && u == ' ' && anterior == QLatin1Char(' '))) {
            muda = true;
            break;
        }
        anterior = c;
    }
    if (!muda)
        return Aparar(t);
    QString r;
    r.reserve(t.size() + 16);
    anterior = QChar();
    // Escaping in one pass from t to r keeps the "&" of an entity just written from being escaped
    // again.
    for (QChar c : t) {
        switch (c.unicode()) {
        case '&': r.append(QLatin1String("&amp;")); break;
        case '<': r.append(QLatin1String("&lt;")); break;
        case '>': r.append(QLatin1String("&gt;")); break;
        case '"': r.append(QLatin1String("&quot;")); break;
        case '\'': r.append(QLatin1String("&#39;")); break;
        case ' ':
            if (!(retirarEspacos && anterior == QLatin1Char(' ')))
                r.append(c);
            break;
        default: r.append(c); break;
        }
        anterior = c;
    }
    if (substituirQuebras && !Aparar(r).isEmpty() && (r.contains(QLatin1Char('\r')) || r.contains(QLatin1Char('\n')))) {
        // CRLF is reduced first, so one break gives one quebraLinha: "a\r\nb" with ";" gives
        // "a;b", not "a;;b". The replacement goes in after the escaping and is not escaped itself.
        r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (quebraLinha != QLatin1String("\n"))
            r.replace(QLatin1Char('\n'), quebraLinha);
    }
    return Aparar(r);
}

QString DecodificarTextoXml(const QString &texto)
{
    if (!texto.contains(QLatin1Char('<'))) {
        // Character data without markup: the parser would decode exactly these references, once.
        if (!texto.contains(QLatin1Char('&')))
            return Aparar(texto);
        return Aparar(decodificarUmaVez(texto));
    }
    // libxml2's global set-up has to be done before threads parse at the same time; call_once
    // makes the others wait for it.
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { xmlInitParser(); });

    const QByteArray doc = QByteArrayLiteral("<v>") + texto.toUtf8() + QByteArrayLiteral("</v>");
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr d = xmlReadMemory(doc.constData(), int(doc.size()), nullptr, "UTF-8", opcoes);
    QString r;
    bool lido = false;
    if (d) {
        xmlNodePtr raiz = xmlDocGetRootElement(d);
        // xmlNodeGetContent would drop the tags of child elements, so such content leaves lido
        // false and is handled as a string below.
        if (raiz && !temFilhoElemento(raiz)) {
            // Joins text and CDATA: "a<![CDATA[<b>]]>c" gives "a<b>c". The returned buffer belongs
            // to the caller, hence the xmlFree after the copy.
            xmlChar *conteudo = xmlNodeGetContent(raiz);
            r = QString::fromUtf8(reinterpret_cast<const char *>(conteudo));
            xmlFree(conteudo);
            lido = true;
        }
        xmlFreeDoc(d);
    }
    // Parsing failed or tags must stay. With CDATA only the markers go and references remain as
    // written; without it "<i>a &amp; b</i>" becomes "<i>a & b</i>".
    if (!lido) {
        if (texto.contains(QLatin1String("<![CDATA[")))
            r = semCdataUmaVez(texto);
        else
            r = decodificarUmaVez(texto);
    }
    return Aparar(r);
}
