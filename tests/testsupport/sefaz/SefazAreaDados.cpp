// The rules of the data area as a whole, before any schema: what the authority reads inside nfeDadosMsg
// must be a document of its own, in UTF-8, in the NF-e namespace without a prefix, with nothing
// between its tags.

#include "sefaz/SefazRegras.h"

#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace quelvar::testsupport {

namespace {

const char kNsNFe[] = "http://www.portalfiscal.inf.br/nfe";
const char kNsDSig[] = "http://www.w3.org/2000/09/xmldsig#";

struct Documento {
    xmlDocPtr d = nullptr;
    explicit Documento(const QByteArray &xml)
    {
        // No DTD, no entity, no network: what arrives is outside input.
        d = xmlReadMemory(xml.constData(), int(xml.size()), "dados.xml", nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    ~Documento() { xmlFreeDoc(d); }
};

// The encoding a declaration at the start names (empty: none named).
QString codificacaoDeclarada(const QByteArray &xml)
{
    static const QRegularExpression declaracao(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    return declaracao.match(QString::fromUtf8(xml.left(200))).captured(1);
}

bool somenteEspacos(const xmlChar *t)
{
    for (; t && *t; ++t)
        if (*t != ' ' && *t != '\t' && *t != '\r' && *t != '\n')
            return false;
    return true;
}

// The first code the tree breaks, in the rules' order: a prefix (404), another namespace than the
// NF-e's (the signature's excepted, 587), blanks between tags (588).
int regraDaArvore(xmlNodePtr raiz)
{
    bool prefixo = false, outroNs = false, espacos = false;
    for (xmlNodePtr n = raiz; n;) {
        if (n->type == XML_ELEMENT_NODE) {
            prefixo = prefixo || (n->ns && n->ns->prefix);
            const char *ns = n->ns ? reinterpret_cast<const char *>(n->ns->href) : "";
            outroNs = outroNs || (qstrcmp(ns, kNsNFe) != 0 && qstrcmp(ns, kNsDSig) != 0);
            bool filhosElementos = false;
            for (xmlNodePtr f = n->children; f; f = f->next)
                filhosElementos = filhosElementos || f->type == XML_ELEMENT_NODE;
            for (xmlNodePtr f = n->children; filhosElementos && f; f = f->next)
                espacos = espacos || (f->type == XML_TEXT_NODE && somenteEspacos(f->content));
            if (n->children) {
                n = n->children;
                continue;
            }
        }
        while (n != raiz && !n->next)
            n = n->parent;
        n = n == raiz ? nullptr : n->next;
    }
    return prefixo ? 404 : outroNs ? 587 : espacos ? 588 : 0;
}

}  // namespace

bool documentoBemFormado(const QByteArray &xml)
{
    const Documento doc(xml);
    return doc.d && xmlDocGetRootElement(doc.d) && !doc.d->intSubset;
}

Recusa regraDaAreaDeDados(const QByteArray &envelope, const QString &dados)
{
    int codigo = 0;
    const QByteArray bytes = dados.toUtf8();
    const Documento doc(bytes.trimmed());
    // A message that is not a document of its own, as a note sent as escaped text inside the element.
    const QString codificacao = codificacaoDeclarada(bytes).isEmpty() ? codificacaoDeclarada(envelope) : codificacaoDeclarada(bytes);
    if (!doc.d || !xmlDocGetRootElement(doc.d) || doc.d->intSubset)
        codigo = 243;
    else if (!codificacao.isEmpty() && codificacao.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        codigo = 402;
    else if (const int c = regraDaArvore(xmlDocGetRootElement(doc.d)))
        codigo = c;
    else if (dados != dados.trimmed())
        codigo = 588;
    return codigo == 0 ? Recusa{} : Recusa{codigo, textoDaRegra(codigo)};
}

}  // namespace quelvar::testsupport
