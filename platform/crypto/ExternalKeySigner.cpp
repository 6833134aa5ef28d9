#include "platform/crypto/ExternalKeySigner.h"

#include "platform/crypto/CryptoError.h"

#include <libxml/c14n.h>
#include <libxml/valid.h>

namespace quelvar::crypto {

namespace {

const xmlChar* dsigNs = BAD_CAST "http://www.w3.org/2000/09/xmldsig#";

xmlNodePtr child(xmlNodePtr parent, const char* name)
{
    for (xmlNodePtr n = parent ? parent->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST name) && n->ns && xmlStrEqual(n->ns->href, dsigNs))
            return n;
    return nullptr;
}

QByteArray attributeOf(xmlNodePtr node, const char* name)
{
    xmlChar* value = node ? xmlGetProp(node, BAD_CAST name) : nullptr;
    QByteArray out = value ? QByteArray(reinterpret_cast<const char*>(value)) : QByteArray();
    xmlFree(value);
    return out;
}

struct Subset {
    xmlNodePtr apex;
    xmlNodePtr excluded;  // the signature itself (enveloped transform)
};

bool within(xmlNodePtr node, xmlNodePtr ancestor)
{
    for (; node; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

int visible(void* data, xmlNodePtr node, xmlNodePtr parent)
{
    const auto* subset = static_cast<const Subset*>(data);
    // Namespace and attribute nodes belong to the element they are declared on.
    xmlNodePtr owner = node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE ? parent : node;
    if (!within(owner, subset->apex))
        return 0;
    return subset->excluded && within(owner, subset->excluded) ? 0 : 1;
}

QByteArray canonical(xmlDocPtr doc, xmlNodePtr apex, xmlNodePtr excluded)
{
    Subset subset{apex, excluded};
    xmlOutputBufferPtr buffer = xmlAllocOutputBuffer(nullptr);
    if (xmlC14NExecute(doc, visible, &subset, XML_C14N_1_0, nullptr, 0, buffer) < 0) {
        xmlOutputBufferClose(buffer);
        throw CryptoError(QStringLiteral("Falha ao canonicalizar o XML"));
    }
    QByteArray result(reinterpret_cast<const char*>(xmlOutputBufferGetContent(buffer)),
                      static_cast<int>(xmlOutputBufferGetSize(buffer)));
    xmlOutputBufferClose(buffer);
    return result;
}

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

}  // namespace

void signTemplateWithExternalKey(xmlDocPtr doc, xmlNodePtr signature, const Certificate& certificate)
{
    xmlNodePtr signedInfo = child(signature, "SignedInfo");
    xmlNodePtr reference = child(signedInfo, "Reference");
    xmlNodePtr transforms = child(reference, "Transforms");
    xmlNodePtr digestValue = child(reference, "DigestValue");
    xmlNodePtr signatureValue = child(signature, "SignatureValue");
    if (!signedInfo || !reference || !digestValue || !signatureValue)
        throw CryptoError(QStringLiteral("Modelo de assinatura incompleto"));
    const QByteArray c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    if (attributeOf(child(signedInfo, "CanonicalizationMethod"), "Algorithm") != c14n)
        throw CryptoError(QStringLiteral("Canonicalização não suportada no modelo de assinatura"));
    for (xmlNodePtr t = transforms ? transforms->children : nullptr; t; t = t->next) {
        if (t->type != XML_ELEMENT_NODE)
            continue;
        const QByteArray algorithm = attributeOf(t, "Algorithm");
        if (algorithm != c14n && algorithm != "http://www.w3.org/2000/09/xmldsig#enveloped-signature")
            throw CryptoError(QStringLiteral("Transformação não suportada: ") + QString::fromUtf8(algorithm));
    }

    const QByteArray uri = attributeOf(reference, "URI");
    xmlNodePtr target = xmlDocGetRootElement(doc);
    if (uri.startsWith('#')) {
        xmlAttrPtr id = xmlGetID(doc, BAD_CAST uri.mid(1).constData());
        if (!id || !id->parent)
            throw CryptoError(QStringLiteral("Elemento referenciado não encontrado: ") + QString::fromUtf8(uri));
        target = id->parent;
    } else if (!uri.isEmpty()) {
        throw CryptoError(QStringLiteral("Referência não suportada: ") + QString::fromUtf8(uri));
    }

    const QByteArray referenced = canonical(doc, target, signature);
    const DigestKind referenceDigest = digestFrom(attributeOf(child(reference, "DigestMethod"), "Algorithm"));
    xmlNodeSetContent(digestValue, BAD_CAST digest(referenced, referenceDigest).toBase64().constData());

    const QByteArray info = canonical(doc, signedInfo, nullptr);
    const DigestKind signatureDigest = digestFrom(attributeOf(child(signedInfo, "SignatureMethod"), "Algorithm"));
    xmlNodeSetContent(signatureValue, BAD_CAST certificate.sign(info, signatureDigest).toBase64().constData());

    xmlNodePtr keyInfo = child(signature, "KeyInfo");
    xmlNodePtr x509Data = child(keyInfo, "X509Data");
    xmlNodePtr x509Certificate = child(x509Data, "X509Certificate");
    if (x509Certificate)
        xmlNodeSetContent(x509Certificate, BAD_CAST certificate.der().toBase64().constData());
}

}  // namespace quelvar::crypto
