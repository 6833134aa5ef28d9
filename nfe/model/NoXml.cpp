/*
 * Parses XML with libxml2 and searches the resulting tree. Both Ler overloads cut what stands
 * before the document and pass the rest to analisar, which returns an owning TDocumentoXml or null
 * with a message. Raiz then hands out a TNoXml, a bare pointer into that tree, so no node may be
 * used after its document is destroyed. A search that finds nothing gives an empty node, on which
 * further searches also give empty results, so calls can be chained without a test at each step.
 */
#include "nfe/model/NoXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <mutex>

namespace {

QString deXml(const xmlChar *t) { return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString(); }

// libxml2 keeps the prefix apart from no->name, so names match whatever their namespace or prefix.
bool nomeIgual(const xmlNode *no, const QByteArray &nome, bool ignorarCaixa)
{
    if (no->type != XML_ELEMENT_NODE || !no->name)
        return false;
    const char *n = reinterpret_cast<const char *>(no->name);
    if (ignorarCaixa)
        return qstricmp(n, nome.constData()) == 0;
    // Most names differ at the first letter: no call for those.
    return n[0] == nome.constData()[0] && qstrcmp(n, nome.constData()) == 0;
}

// Depth-first search below `raiz`, without recursion (deep documents must not exhaust the stack).
xmlNode *procurar(xmlNode *raiz, const QByteArray &nome, bool ignorarCaixa)
{
    // Starting at the children keeps `raiz` itself out of the result.
    xmlNode *no = raiz->children;
    while (no) {
        if (nomeIgual(no, nome, ignorarCaixa))
            return no;
        if (no->type == XML_ELEMENT_NODE && no->children) {
            no = no->children;
            continue;
        }
        // After the last sibling, climb until an ancestor has a next one. In
        // <a><b><c/></b><d/></a>, the walk from c climbs to b and goes on to d. Meeting `raiz`
        // ends the search; going past it would reach elements outside the group.
        while (no && !no->next) {
            no = no->parent;
            if (no == raiz)
                return nullptr;
        }
        if (no)
            no = no->next;
    }
    return nullptr;
}

} // namespace

QString TNoXml::Nome() const { return FNo ? deXml(FNo->name) : QString(); }

TNoXml TNoXml::Grupo(const QString &nome) const
{
    return FNo ? TNoXml(procurar(FNo, nome.toUtf8(), false)) : TNoXml();
}

QList<TNoXml> TNoXml::Grupos(const QString &nome) const
{
    QList<TNoXml> r;
    if (!FNo)
        return r;
    const QByteArray n = nome.toUtf8();
    xmlNode *no = FNo->children;
    while (no) {
        const bool achou = nomeIgual(no, n, false);
        if (achou)
            r.append(TNoXml(no));
        // A match is not entered, so the walk goes on with its next sibling and an equal name
        // nested inside it is not listed.
        if (!achou && no->type == XML_ELEMENT_NODE && no->children) {
            no = no->children;
            continue;
        }
        while (no && !no->next) {
            no = no->parent;
            if (no == FNo)
                return r;
        }
        if (no)
            no = no->next;
    }
    return r;
}

QList<TNoXml> TNoXml::Filhos(const QString &nome) const
{
    QList<TNoXml> r;
    if (!FNo)
        return r;
    const QByteArray n = nome.toUtf8();
    for (xmlNode *f = FNo->children; f; f = f->next)
        if (nomeIgual(f, n, false))
            r.append(TNoXml(f));
    return r;
}

TNoXml TNoXml::Campo(const QString &nome) const
{
    // The first match at any depth wins, so when several groups share a field name, call this on
    // the narrowest group.
    return FNo ? TNoXml(procurar(FNo, nome.toUtf8(), true)) : TNoXml();
}

QString TNoXml::Conteudo() const
{
    if (!FNo)
        return QString();
    // The common case, an element holding one text node, needs no copy of libxml2's.
    const xmlNode *f = FNo->children;
    if (f && !f->next && f->type == XML_TEXT_NODE)
        return deXml(f->content).trimmed();
    if (!f)
        return QString();
    // Mixed or nested content: libxml2 joins the text of all descendants in a new buffer, which
    // must be released with xmlFree.
    xmlChar *c = xmlNodeGetContent(FNo);
    const QString r = deXml(c).trimmed();
    xmlFree(c);
    return r;
}

QString TNoXml::Texto(const QString &campo) const { return Campo(campo).Conteudo(); }

QString TNoXml::Atributo(const QString &nome) const
{
    if (!FNo)
        return QString();
    // The temporary UTF-8 array lives until the call ends, so its pointer is valid there. An
    // absent attribute gives an empty string; a present one is not trimmed, unlike Conteudo.
    xmlChar *v = xmlGetProp(FNo, reinterpret_cast<const xmlChar *>(nome.toUtf8().constData()));
    const QString r = deXml(v);
    xmlFree(v);
    return r;
}

bool TNoXml::TemFilhoElemento(const QString &nome) const
{
    if (!FNo)
        return false;
    const QByteArray n = nome.toUtf8();
    for (xmlNode *f = FNo->children; f; f = f->next)
        if (nomeIgual(f, n, false))
            return true;
    return false;
}

TDocumentoXml::~TDocumentoXml() { xmlFreeDoc(FDoc); }

std::unique_ptr<TDocumentoXml> TDocumentoXml::Ler(const QString &texto, QString &erro)
{
    // Blank lines before the declaration (files saved by other programs) are no part of the document.
    qsizetype inicio = 0;
    while (inicio < texto.size() && (texto.at(inicio).isSpace() || texto.at(inicio) == QChar(0xFEFF)))
        ++inicio;
    const QByteArray bytes = QStringView(texto).mid(inicio).toUtf8();
    return analisar(bytes.constData(), bytes.size(), QStringView(texto).left(inicio).count(QLatin1Char('\n')), erro);
}

std::unique_ptr<TDocumentoXml> TDocumentoXml::Ler(const QByteArray &utf8, QString &erro)
{
    // As above: blanks and a byte-order mark before the declaration are left out.
    qsizetype inicio = 0, linhas = 0;
    // Marks and blanks may come in any order. Bytes from 0x80 up are not tested as blanks, since
    // in UTF-8 they are pieces of longer characters.
    for (;;) {
        if (utf8.mid(inicio, 3) == "\xEF\xBB\xBF") {
            inicio += 3;
        } else if (inicio < utf8.size() && QChar::isSpace(static_cast<uchar>(utf8.at(inicio))) && static_cast<uchar>(utf8.at(inicio)) < 0x80) {
            linhas += utf8.at(inicio) == '\n';
            ++inicio;
        } else {
            break;
        }
    }
    return analisar(utf8.constData() + inicio, utf8.size() - inicio, linhas, erro);
}

std::unique_ptr<TDocumentoXml> TDocumentoXml::analisar(const char *dados, qsizetype tamanho, qsizetype linhasAntes, QString &erro)
{
    // libxml2's global setup must be done once before threads parse at the same time.
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { xmlInitParser(); });
    // NOCDATA turns CDATA sections into text nodes, which Conteudo reads directly. NOERROR and
    // NOWARNING only silence the printing; the error can still be fetched below.
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA | XML_PARSE_COMPACT;
    // Without this, an error left by an earlier parse could be reported for this one.
    xmlResetLastError();
    xmlDocPtr doc = xmlReadMemory(dados, int(tamanho), nullptr, "UTF-8", opcoes);
    if (!doc) {
        // What the parser refused, and where: the text alone does not tell a broken file from a cut one.
        erro = QStringLiteral("XML mal formado");
        const xmlError *e = xmlGetLastError();
        if (e && e->message)
            erro += QStringLiteral(": linha %1: %2").arg(e->line + linhasAntes).arg(QString::fromUtf8(e->message).trimmed());
        return nullptr;
    }
    // No TDocumentoXml owns the tree yet, so this path has to free it. Raiz relies on the root
    // being tested here.
    if (doc->intSubset || doc->extSubset || !xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        erro = QStringLiteral("XML com declaração de tipo de documento não é aceito");
        return nullptr;
    }
    return std::unique_ptr<TDocumentoXml>(new TDocumentoXml(doc));
}

TNoXml TDocumentoXml::Raiz() const { return TNoXml(xmlDocGetRootElement(FDoc)); }
