#include "platform/crypto/XmlSigner.h"

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/ExternalKeySigner.h"
#include "platform/crypto/OpenSslRuntime.h"
#include "platform/crypto/XmlDocument.h"

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <vector>

namespace quelvar::crypto {

namespace {

bool isSignature(xmlNodePtr node)
{
    return node->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(node, xmlSecNodeSignature, xmlSecDSigNs);
}

// Every Signature element in document order (they are not searched inside each other).
std::vector<xmlNodePtr> signatureNodes(xmlDocPtr doc)
{
    std::vector<xmlNodePtr> found;
    xmlNodePtr node = xmlDocGetRootElement(doc);
    while (node) {
        if (isSignature(node)) {
            found.push_back(node);
        } else if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next)
            node = node->parent == reinterpret_cast<xmlNodePtr>(doc) ? nullptr : node->parent;
        if (node)
            node = node->next;
    }
    return found;
}

QByteArray contentOf(xmlNodePtr node)
{
    xmlChar* content = node ? xmlNodeGetContent(node) : nullptr;
    const QByteArray text = content ? QByteArray(reinterpret_cast<const char*>(content)) : QByteArray();
    xmlFree(content);
    return text;
}

// The certificate in the signature's X509Data; null when there is none or it cannot be read.
Certificate embeddedCertificate(xmlNodePtr signature)
{
    const QByteArray base64 = contentOf(xmlSecFindNode(signature, xmlSecNodeX509Certificate, xmlSecDSigNs));
    if (base64.trimmed().isEmpty())
        return {};
    try {
        return Certificate::fromDer(QByteArray::fromBase64(base64.simplified().replace(' ', "")));
    } catch (const CryptoError&) {
        return {};
    }
}

// The URI of the signature's first reference.
QByteArray referenceUri(xmlNodePtr signature)
{
    xmlNodePtr reference = xmlSecFindNode(signature, xmlSecNodeReference, xmlSecDSigNs);
    xmlChar* uri = reference ? xmlGetProp(reference, BAD_CAST "URI") : nullptr;
    const QByteArray text = uri ? QByteArray(reinterpret_cast<const char*>(uri)) : QByteArray();
    xmlFree(uri);
    return text;
}

// The public key of the certificate in the signature's X509Data; null when there is none.
xmlSecKeyPtr embeddedKey(xmlNodePtr signature)
{
    const Certificate cert = embeddedCertificate(signature);
    if (cert.isNull())
        return nullptr;
    EVP_PKEY* pub = X509_get_pubkey(cert.x509());
    xmlSecKeyDataPtr value = pub ? xmlSecOpenSSLEvpKeyAdopt(pub) : nullptr;
    if (!value) {
        EVP_PKEY_free(pub);
        return nullptr;
    }
    xmlSecKeyPtr key = xmlSecKeyCreate();
    if (xmlSecKeySetValue(key, value) < 0) {
        xmlSecKeyDataDestroy(value);
        xmlSecKeyDestroy(key);
        return nullptr;
    }
    return key;
}

}  // namespace

QByteArray signEnveloped(const SignRequest& request, const Certificate& certificate)
{
    ensureOpenSslRuntime();
    takeXmlSecErrors();
    const QByteArray closing = request.docElement.isEmpty() ? QByteArray("</") : "</" + request.docElement + ">";
    const qsizetype position = request.xml.lastIndexOf(closing);
    if (position < 0)
        throw CryptoError(QStringLiteral("Não encontrei final do elemento: ") + QString::fromUtf8(closing));

    QByteArray combined = request.xml;
    combined.insert(position, request.signatureTemplate);
    XmlDocument doc(combined);
    if (!doc.ok())
        throw CryptoError(doc.error());
    registerIds(doc.get(), request.idAttribute.isEmpty() ? QByteArray("Id") : request.idAttribute);

    // The template is the last Signature that has not been filled yet.
    xmlNodePtr target = nullptr;
    for (xmlNodePtr node : signatureNodes(doc.get())) {
        xmlNodePtr value = xmlSecFindNode(node, xmlSecNodeSignatureValue, xmlSecDSigNs);
        xmlChar* content = value ? xmlNodeGetContent(value) : nullptr;
        if (value && (!content || !*content))
            target = node;
        xmlFree(content);
    }
    if (!target)
        throw CryptoError(QStringLiteral("Modelo de assinatura não encontrado no XML"));

    if (!certificate.hasPrivateKey())
        throw CryptoError(QStringLiteral("Certificado sem chave privada: não é possível assinar"));
    signTemplateWithExternalKey(doc.get(), target, certificate);

    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc.get(), target, 0, 0);
    const QByteArray signature(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);

    QByteArray result = request.xml;
    result.insert(position, signature);
    return result;
}

VerifyResult verifyEnveloped(const QByteArray& xml, const QByteArray& idAttribute, const Certificate& trusted)
{
    ensureOpenSslRuntime();
    takeXmlSecErrors();
    VerifyResult result;
    XmlDocument doc(xml);
    if (!doc.ok()) {
        result.message = doc.error();
        return result;
    }
    registerIds(doc.get(), idAttribute.isEmpty() ? QByteArray("Id") : idAttribute);
    const std::vector<xmlNodePtr> nodes = signatureNodes(doc.get());
    result.signatures = static_cast<int>(nodes.size());
    for (xmlNodePtr node : nodes)
        result.signedParts.push_back({referenceUri(node), embeddedCertificate(node)});
    if (nodes.empty()) {
        result.message = QStringLiteral("Assinatura não encontrada no XML");
        return result;
    }

    // Signatures of the shape we write are checked here, with the same subtree canonicalisation
    // as signing; any other shape goes to xmlsec. Without a trusted authority the embedded
    // certificate's key is used directly.
    result.valid = true;
    xmlSecKeysMngrPtr manager = nullptr;
    for (xmlNodePtr node : nodes) {
        QString detail;
        const TemplateCheck own = checkTemplateSignature(doc.get(), node, trusted, &detail);
        if (own == TemplateCheck::Invalid) {
            result.valid = false;
            result.message = detail;
            break;
        }
        if (own == TemplateCheck::Valid)
            continue;
        if (!manager && !trusted.isNull()) {
            manager = xmlSecKeysMngrCreate();
            const QByteArray der = trusted.der();
            if (!manager || xmlSecCryptoAppDefaultKeysMngrInit(manager) < 0
                || xmlSecCryptoAppKeysMngrCertLoadMemory(manager, reinterpret_cast<const xmlSecByte*>(der.constData()),
                                                         static_cast<xmlSecSize>(der.size()), xmlSecKeyDataFormatDer,
                                                         xmlSecKeyDataTypeTrusted) < 0) {
                result.valid = false;
                result.message = QStringLiteral("Certificado confiável inválido");
                break;
            }
        }
        xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(manager);
        if (!manager)
            ctx->signKey = embeddedKey(node);
        const int status = ctx->signKey || manager ? xmlSecDSigCtxVerify(ctx, node) : -1;
        const bool ok = status >= 0 && ctx->status == xmlSecDSigStatusSucceeded;
        xmlSecDSigCtxDestroy(ctx);
        if (!ok) {
            result.valid = false;
            detail = takeXmlSecErrors();
            result.message = QStringLiteral("Assinatura inválida") + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail);
            break;
        }
    }
    if (manager)
        xmlSecKeysMngrDestroy(manager);
    return result;
}

}  // namespace quelvar::crypto
