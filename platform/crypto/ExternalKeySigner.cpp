/*
 * Fills in and checks XML signatures laid out as a template inside a libxml2 tree, with the key
 * held by a Certificate. Signing and checking take the same path: shapeOf() picks out the parts
 * and refuses other layouts, the referenced element is digested, and the canonical SignedInfo,
 * which carries that digest, is signed or verified. The digest comes either from the caller's
 * callback or from canonical(), which rearranges the caller's tree for a moment and puts it back.
 * The tree must therefore not be used by another thread meanwhile.
 */
#include "platform/crypto/ExternalKeySigner.h"

#include "platform/crypto/CryptoError.h"

#include <libxml/c14n.h>
#include <libxml/valid.h>
#include <openssl/err.h>
#include <openssl/x509_vfy.h>

namespace quelvar::crypto {

namespace {

const xmlChar* dsigNs = BAD_CAST "http://www.w3.org/2000/09/xmldsig#";

// Looks at direct children only, and only in the XML signature namespace. A null parent gives
// null, so calls can be nested and the result tested once at the end.
xmlNodePtr child(xmlNodePtr parent, const char* name)
{
    for (xmlNodePtr n = parent ? parent->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST name) && n->ns && xmlStrEqual(n->ns->href, dsigNs))
            return n;
    return nullptr;
}

// A null node and a missing attribute both give an empty array. xmlGetProp returns a copy, which
// has to be freed here.
QByteArray attributeOf(xmlNodePtr node, const char* name)
{
    xmlChar* value = node ? xmlGetProp(node, BAD_CAST name) : nullptr;
    QByteArray out = value ? QByteArray(reinterpret_cast<const char*>(value)) : QByteArray();
    xmlFree(value);
    return out;
}

const xmlChar* xmlNs = BAD_CAST "http://www.w3.org/XML/1998/namespace";

// Starts at the parent: attributes on the apex itself are written by the in-place walk anyway.
bool inheritsXmlAttributes(xmlNodePtr apex)
{
    for (xmlNodePtr a = apex->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent)
        for (xmlAttrPtr attr = a->properties; attr; attr = attr->next)
            if (attr->ns && xmlStrEqual(attr->ns->href, xmlNs))
                return true;
    return false;
}

// Takes ownership of the buffer and frees it on both paths; a negative size is libxml2's sign of
// failure.
QByteArray dumped(int size, xmlChar* out)
{
    if (size < 0) {
        xmlFree(out);
        throw CryptoError(QStringLiteral("Falha ao canonicalizar o XML"));
    }
    QByteArray result(reinterpret_cast<const char*>(out), size);
    xmlFree(out);
    return result;
}

// The subtree copied into a document of its own, with every namespace and xml:* attribute in scope
// put on its root: for an apex that inherits xml:* attributes, which the in-place walk would not see.
QByteArray canonicalCopy(xmlDocPtr doc, xmlNodePtr apex)
{
    xmlDocPtr copy = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlDocCopyNode(apex, copy, 1);
    if (!root) {
        xmlFreeDoc(copy);
        throw CryptoError(QStringLiteral("Falha ao canonicalizar o XML"));
    }
    xmlDocSetRootElement(copy, root);
    // xmlGetNsList gives the nearest declaration for each prefix. Those the root already declares
    // are skipped; a null prefix, the default namespace, compares equal to another null one.
    if (xmlNsPtr* inScope = xmlGetNsList(doc, apex)) {
        for (xmlNsPtr* ns = inScope; *ns; ++ns) {
            bool declared = false;
            for (xmlNsPtr d = root->nsDef; d; d = d->next)
                declared = declared || xmlStrEqual(d->prefix, (*ns)->prefix);
            if (!declared && !xmlStrEqual((*ns)->prefix, BAD_CAST "xml"))
                xmlNewNs(root, (*ns)->href, (*ns)->prefix);
        }
        // Only the array is ours to free; the namespaces it lists belong to the tree.
        xmlFree(inScope);
    }
    // Goes outwards from the parent, so the nearest value wins: with xml:lang="pt" on the parent
    // and "en" on the grandparent, "pt" is set first and xmlHasNsProp then keeps "en" out.
    for (xmlNodePtr a = apex->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent)
        for (xmlAttrPtr attr = a->properties; attr; attr = attr->next)
            if (attr->ns && xmlStrEqual(attr->ns->href, xmlNs) && !xmlHasNsProp(root, attr->name, xmlNs)) {
                xmlChar* value = xmlNodeListGetString(doc, attr->children, 1);
                xmlSetNsProp(root, xmlSearchNsByHref(copy, root, xmlNs), attr->name, value);
                xmlFree(value);
            }
    xmlChar* out = nullptr;
    const int size = xmlC14NDocDumpMemory(copy, nullptr, XML_C14N_1_0, nullptr, 0, &out);
    xmlFreeDoc(copy);
    return dumped(size, out);
}

// The document seen, for the length of one canonicalisation, as holding the apex alone: only the
// subtree is walked, with no copy; the namespaces in scope still come from the apex's ancestors.
class ApexAsRoot {
public:
    // Saves the four links it is about to overwrite. The apex keeps its parent pointer, through
    // which the namespaces of its ancestors are found. Nothing may alter these links while the
    // object lives, or the destructor would put back stale ones.
    ApexAsRoot(xmlDocPtr doc, xmlNodePtr apex)
        : doc_(doc), apex_(apex), children_(doc->children), last_(doc->last), prev_(apex->prev), next_(apex->next)
    {
        doc->children = apex;
        doc->last = apex;
        apex->prev = nullptr;
        apex->next = nullptr;
    }
    ~ApexAsRoot()
    {
        doc_->children = children_;
        doc_->last = last_;
        apex_->prev = prev_;
        apex_->next = next_;
    }
    ApexAsRoot(const ApexAsRoot&) = delete;
    ApexAsRoot& operator=(const ApexAsRoot&) = delete;

private:
    xmlDocPtr doc_;
    xmlNodePtr apex_;
    xmlNodePtr children_;
    xmlNodePtr last_;
    xmlNodePtr prev_;
    xmlNodePtr next_;
};

// The excluded node out of the tree while it lives.
class Unlinked {
public:
    Unlinked(xmlNodePtr apex, xmlNodePtr excluded)
    {
        bool inside = false;
        // Climbs from the excluded node to see whether the apex is above it. A signature lying
        // outside the apex, such as its sibling, is no part of the canonical text and stays where
        // it is; so does one that is the apex itself.
        for (xmlNodePtr n = excluded; n; n = n->parent)
            inside = inside || n == apex;
        if (excluded && inside && excluded != apex) {
            node_ = excluded;
            parent_ = excluded->parent;
            next_ = excluded->next;
            xmlUnlinkNode(excluded);
        }
    }
    ~Unlinked()
    {
        // A null parent_ means the constructor unlinked nothing.
        if (!parent_)
            return;
        // The node returns to its exact place: before the sibling that followed it, or at the end
        // if it was the last child.
        if (next_)
            xmlAddPrevSibling(next_, node_);
        else
            xmlAddChild(parent_, node_);
    }
    Unlinked(const Unlinked&) = delete;
    Unlinked& operator=(const Unlinked&) = delete;

private:
    xmlNodePtr node_ = nullptr;
    xmlNodePtr parent_ = nullptr;
    xmlNodePtr next_ = nullptr;
};

// Inclusive C14N 1.0 of the subtree of apex, without the excluded node (the enveloped signature).
QByteArray canonical(xmlDocPtr doc, xmlNodePtr apex, xmlNodePtr excluded)
{
    // Lives until the function returns, so the node is also out of the tree for canonicalCopy()
    // and is put back even if an exception is thrown.
    const Unlinked out(apex, excluded);
    if (inheritsXmlAttributes(apex))
        return canonicalCopy(doc, apex);
    xmlChar* text = nullptr;
    int size = -1;
    {
        const ApexAsRoot alone(doc, apex);
        size = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &text);
    }
    return dumped(size, text);
}

// Matches the end of the algorithm's URI, so one function serves both DigestMethod and
// SignatureMethod: "...#sha256" and "...#rsa-sha256" both give Sha256. Anything else, an empty
// attribute included, throws.
DigestKind digestFrom(const QByteArray& algorithm)
{
    if (algorithm.endsWith("#sha1") || algorithm.endsWith("#rsa-sha1"))
        return DigestKind::Sha1;
    if (algorithm.endsWith("#sha256") || algorithm.endsWith("#rsa-sha256"))
        return DigestKind::Sha256;
    if (algorithm.endsWith("#sha512") || algorithm.endsWith("#rsa-sha512"))
        return DigestKind::Sha512;
    throw CryptoError(QStringLiteral("Algoritmo de assinatura não suportado: ") + QString::fromUtf8(algorithm));
}


// The nodes are borrowed from the document's tree and are valid only as long as it is.
struct Shape {
    xmlNodePtr signedInfo = nullptr;
    xmlNodePtr reference = nullptr;
    xmlNodePtr digestValue = nullptr;
    xmlNodePtr signatureValue = nullptr;
    xmlNodePtr target = nullptr;  // looked up only when no digest is handed in
    QByteArray uri;
};

// The parts of a signature of the shape we write; throws CryptoError for any other shape.
Shape shapeOf(xmlDocPtr doc, xmlNodePtr signature, bool lookUpTarget);

// Never returns; the QByteArray return type only lets it stand in a conditional expression.
QByteArray notFound(const QByteArray& uri)
{
    throw CryptoError(QStringLiteral("Elemento referenciado não encontrado: ") + QString::fromUtf8(uri));
}

// The digest of the referenced element: handed in, or canonicalised from the tree.
QByteArray referencedDigest(xmlDocPtr doc, const Shape& shape, xmlNodePtr signature, DigestKind kind,
                            const ReferencedDigest& referenced)
{
    if (!referenced)
        return digest(canonical(doc, shape.target, signature), kind);
    const QByteArray value = referenced(shape.uri, kind);
    // An empty value is how the callback says that it does not know the element.
    return value.isEmpty() ? notFound(shape.uri) : value;
}

QByteArray contentOf(xmlNodePtr node)
{
    xmlChar* content = node ? xmlNodeGetContent(node) : nullptr;
    QByteArray out = content ? QByteArray(reinterpret_cast<const char*>(content)) : QByteArray();
    xmlFree(content);
    return out;
}

}  // namespace

// Checks in turn the shape, the certificate's chain, the digest of the referenced element and the
// signature value, stopping at the first that fails. Each verdict other than Valid comes with a
// text in message, which must not be null; on Valid it is left untouched.
TemplateCheck checkTemplateSignature(xmlDocPtr doc, xmlNodePtr signature, const Certificate& trusted, QString* message,
                                     const ReferencedDigest& referenced)
{
    Shape shape;
    Certificate cert;
    try {
        shape = shapeOf(doc, signature, !referenced);
        const QByteArray der = QByteArray::fromBase64(contentOf(child(child(child(signature, "KeyInfo"), "X509Data"), "X509Certificate")));
        cert = Certificate::fromDer(der);
    } catch (const CryptoError& e) {
        *message = e.message();
        return TemplateCheck::Unsupported;
    }
    // With a null trusted certificate the chain is not examined. Otherwise the store holds that
    // certificate alone, and no intermediates are passed, so the signer's chain has to be built
    // from these two.
    if (!trusted.isNull()) {
        X509_STORE* store = X509_STORE_new();
        X509_STORE_add_cert(store, trusted.x509());
        X509_STORE_CTX* ctx = X509_STORE_CTX_new();
        X509_STORE_CTX_init(ctx, store, cert.x509(), nullptr);
        const bool ok = X509_verify_cert(ctx) == 1;
        X509_STORE_CTX_free(ctx);
        X509_STORE_free(store);
        // A failed verification can leave errors in OpenSSL's queue, which withOpenSslErrors()
        // would otherwise append to some later, unrelated message.
        ERR_clear_error();
        if (!ok) {
            *message = QStringLiteral("Certificado da assinatura não foi emitido pela autoridade confiável");
            return TemplateCheck::Invalid;
        }
    }
    const DigestKind referenceDigest = digestFrom(attributeOf(child(shape.reference, "DigestMethod"), "Algorithm"));
    // Base64 text may be broken over lines: simplified() turns each run of white space into one
    // space and replace() drops those, so "ab", a line break and "cd" become "abcd".
    const QByteArray expected = QByteArray::fromBase64(contentOf(shape.digestValue).simplified().replace(' ', ""));
    const QByteArray actual = referenced ? referenced(shape.uri, referenceDigest)
                                         : digest(canonical(doc, shape.target, signature), referenceDigest);
    // Only the callback can give an empty value here, as digest() returns at least 16 bytes or
    // throws.
    if (actual.isEmpty()) {
        *message = QStringLiteral("Elemento referenciado não encontrado: ") + QString::fromUtf8(shape.uri);
        return TemplateCheck::Unsupported;
    }
    if (actual != expected) {
        *message = QStringLiteral("Assinatura inválida: o resumo do documento não confere");
        return TemplateCheck::Invalid;
    }
    const DigestKind signatureDigest = digestFrom(attributeOf(child(shape.signedInfo, "SignatureMethod"), "Algorithm"));
    const QByteArray value = QByteArray::fromBase64(contentOf(shape.signatureValue).simplified().replace(' ', ""));
    // The bytes verified include the DigestValue just compared, which ties the referenced element
    // to the certificate's key. Nothing is excluded, since SignatureValue lies outside SignedInfo.
    if (!cert.verify(canonical(doc, shape.signedInfo, nullptr), value, signatureDigest)) {
        *message = QStringLiteral("Assinatura inválida: o valor da assinatura não confere");
        return TemplateCheck::Invalid;
    }
    return TemplateCheck::Valid;
}

namespace {

Shape shapeOf(xmlDocPtr doc, xmlNodePtr signature, bool lookUpTarget)
{
    xmlNodePtr signedInfo = child(signature, "SignedInfo");
    xmlNodePtr reference = child(signedInfo, "Reference");
    xmlNodePtr transforms = child(reference, "Transforms");
    xmlNodePtr digestValue = child(reference, "DigestValue");
    xmlNodePtr signatureValue = child(signature, "SignatureValue");
    if (!signedInfo || !reference || !digestValue || !signatureValue)
        throw CryptoError(QStringLiteral("Modelo de assinatura incompleto"));
    // Only the first Reference is ever digested, so a second one would go unchecked; hence exactly
    // one is accepted.
    int references = 0;
    for (xmlNodePtr n = signedInfo->children; n; n = n->next)
        references += n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "Reference") ? 1 : 0;
    if (references != 1)
        throw CryptoError(QStringLiteral("Assinatura com mais de uma referência não suportada"));
    // Inclusive C14N 1.0 without comments, the one method canonical() applies.
    const QByteArray c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    if (attributeOf(child(signedInfo, "CanonicalizationMethod"), "Algorithm") != c14n)
        throw CryptoError(QStringLiteral("Canonicalização não suportada no modelo de assinatura"));
    // Transforms may be absent. The two accepted here are the steps canonical() performs itself;
    // under any other the digest would be taken over different bytes.
    for (xmlNodePtr t = transforms ? transforms->children : nullptr; t; t = t->next) {
        if (t->type != XML_ELEMENT_NODE)
            continue;
        const QByteArray algorithm = attributeOf(t, "Algorithm");
        if (algorithm != c14n && algorithm != "http://www.w3.org/2000/09/xmldsig#enveloped-signature")
            throw CryptoError(QStringLiteral("Transformação não suportada: ") + QString::fromUtf8(algorithm));
    }

    const QByteArray uri = attributeOf(reference, "URI");
    if (!uri.isEmpty() && !uri.startsWith('#'))
        throw CryptoError(QStringLiteral("Referência não suportada: ") + QString::fromUtf8(uri));
    xmlNodePtr target = nullptr;
    // An empty URI means the whole document, so the target is its root element.
    if (lookUpTarget && uri.isEmpty()) {
        target = xmlDocGetRootElement(doc);
    } else if (lookUpTarget) {
        // "#abc" is looked up as "abc". xmlGetID finds only attributes registered as IDs in the
        // document, by a DTD, xml:id or xmlAddID; an attribute merely named Id is not enough.
        xmlAttrPtr id = xmlGetID(doc, BAD_CAST uri.mid(1).constData());
        if (!id || !id->parent)
            notFound(uri);
        target = id->parent;
    }
    return {signedInfo, reference, digestValue, signatureValue, target, uri};
}

}  // namespace

// Tells a caller which element to digest and how, before it supplies the value through a callback.
// The target is not looked up, so it need not be in the tree; signature must not be null.
ReferenceShape referenceShape(xmlNodePtr signature)
{
    const Shape shape = shapeOf(signature->doc, signature, false);
    return {shape.uri, digestFrom(attributeOf(child(shape.reference, "DigestMethod"), "Algorithm"))};
}

void signTemplateWithExternalKey(xmlDocPtr doc, xmlNodePtr signature, const Certificate& certificate,
                                 const ReferencedDigest& referenced)
{
    // Comes before any write, so a template of the wrong shape is left as it was.
    const Shape shape = shapeOf(doc, signature, !referenced);
    xmlNodePtr signedInfo = shape.signedInfo;
    xmlNodePtr signatureValue = shape.signatureValue;

    const DigestKind referenceDigest = digestFrom(attributeOf(child(shape.reference, "DigestMethod"), "Algorithm"));
    xmlNodeSetContent(shape.digestValue,
                      BAD_CAST referencedDigest(doc, shape, signature, referenceDigest, referenced).toBase64().constData());

    // Must follow the writing of DigestValue: these bytes contain it, and taken earlier they would
    // hold the template's old content, so the signature would not verify.
    const QByteArray info = canonical(doc, signedInfo, nullptr);
    const DigestKind signatureDigest = digestFrom(attributeOf(child(signedInfo, "SignatureMethod"), "Algorithm"));
    xmlNodeSetContent(signatureValue, BAD_CAST certificate.sign(info, signatureDigest).toBase64().constData());

    xmlNodePtr keyInfo = child(signature, "KeyInfo");
    xmlNodePtr x509Data = child(keyInfo, "X509Data");
    xmlNodePtr x509Certificate = child(x509Data, "X509Certificate");
    // Optional in the template. It can be filled after signing because KeyInfo lies outside
    // SignedInfo and does not change the signed bytes.
    if (x509Certificate)
        xmlNodeSetContent(x509Certificate, BAD_CAST certificate.der().toBase64().constData());
}

}  // namespace quelvar::crypto
