/*
 * Signs a document with an enveloped XML-DSig signature and verifies the signatures a document
 * carries, each by two routes. The entry points first try one pass over the bytes with scanXml; an
 * empty optional from it means only that the shape is not handled there, and the work starts again
 * on the libxml2 tree. A VerifyResult from the first route is final, even when it says invalid.
 * Both routes end in signTemplateWithExternalKey or checkTemplateSignature, the one-pass route
 * passing a callback that supplies the digest of the referenced element. When signing, only the
 * text of the finished Signature is inserted into the caller's bytes, so the rest of the document
 * stays as it came.
 */
#include "platform/crypto/XmlSigner.h"

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/ExternalKeySigner.h"
#include "platform/crypto/OpenSslRuntime.h"
#include "platform/crypto/XmlDocument.h"
#include "platform/crypto/XmlScan.h"

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <memory>
#include <optional>
#include <vector>

namespace quelvar::crypto {

namespace {

// Name and namespace must both match, so an element called Signature in another namespace is
// passed over.
bool isSignature(xmlNodePtr node)
{
    return node->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(node, xmlSecNodeSignature, xmlSecDSigNs);
}

// Every Signature element in document order (they are not searched inside each other).
std::vector<xmlNodePtr> signatureNodes(xmlDocPtr doc)
{
    // An iterative walk: down to the first child, else on to the next sibling, climbing as long as
    // there is none. A Signature that is found is not entered.
    std::vector<xmlNodePtr> found;
    xmlNodePtr node = xmlDocGetRootElement(doc);
    while (node) {
        if (isSignature(node)) {
            found.push_back(node);
        } else if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        // The root's parent is the document itself, cast to a node; reaching it ends the walk.
        while (node && !node->next)
            node = node->parent == reinterpret_cast<xmlNodePtr>(doc) ? nullptr : node->parent;
        if (node)
            node = node->next;
    }
    return found;
}

// A null node gives an empty array, so the result of a failed search can be passed straight in.
// The text is copied before libxml2's buffer is freed.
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
        // Base64 in XML is often wrapped over lines: simplified() turns each run of white space
        // into one space and replace() drops those, so "AB\n CD" becomes "ABCD".
        return Certificate::fromDer(QByteArray::fromBase64(base64.simplified().replace(' ', "")));
    } catch (const CryptoError&) {
        return {};
    }
}

// The URI of the signature's first reference.
QByteArray referenceUri(xmlNodePtr signature)
{
    // A missing reference, a missing URI attribute and an empty one all come back as an empty
    // array.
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
    // X509_get_pubkey hands over a reference of its own. The key data takes it over when adopted;
    // otherwise it is freed here, which is harmless for null.
    EVP_PKEY* pub = X509_get_pubkey(cert.x509());
    xmlSecKeyDataPtr value = pub ? xmlSecOpenSSLEvpKeyAdopt(pub) : nullptr;
    if (!value) {
        EVP_PKEY_free(pub);
        return nullptr;
    }
    xmlSecKeyPtr key = xmlSecKeyCreate();
    // On success the key owns value, and destroying the key is enough. On failure value is still
    // ours, so both are destroyed.
    if (xmlSecKeySetValue(key, value) < 0) {
        xmlSecKeyDataDestroy(value);
        xmlSecKeyDestroy(key);
        return nullptr;
    }
    return key;
}

QByteArray dumpedNode(xmlDocPtr doc, xmlNodePtr node)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    // Level 0 and format 0 add no indentation: white space put in after signing would change the
    // signed content.
    xmlNodeDump(buffer, doc, node, 0, 0);
    const QByteArray text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// A Signature element read alone: wrapped in an element declaring the namespaces in scope where it
// stands, so that its own canonical form is what it is in the whole document.
struct SignatureAlone {
    // Owns the tree that node points into, so node is valid only as long as doc is. Moving the
    // struct leaves the tree where it was.
    std::unique_ptr<XmlDocument> doc;
    xmlNodePtr node = nullptr;
};

// The scope brings its own leading space: ` xmlns="urn:a"` gives `<w xmlns="urn:a">`. When the
// text does not parse or holds no Signature directly under the wrapper, node stays null, and
// callers must test it.
SignatureAlone signatureAlone(const QByteArray& scope, QByteArrayView element)
{
    SignatureAlone alone;
    alone.doc = std::make_unique<XmlDocument>("<w" + scope + ">" + element.toByteArray() + "</w>");
    xmlNodePtr wrapper = alone.doc->ok() ? xmlDocGetRootElement(alone.doc->get()) : nullptr;
    for (xmlNodePtr n = wrapper ? wrapper->children : nullptr; n && !alone.node; n = n->next)
        if (isSignature(n))
            alone.node = n;
    return alone;
}

// Digests the canonical bytes as they are produced, without storing them. Bytes may have reached
// the stream before the scan fails, so its result counts only when the scan is ok and the target
// was found; otherwise the array is empty.
QByteArray digestOfScan(const QByteArray& xml, ScanRequest request, DigestKind kind)
{
    DigestStream stream(kind);
    request.sink = [&stream](const char* data, qsizetype size) { stream.add(data, size); };
    const ScanResult scan = scanXml(xml, request);
    return scan.ok && scan.targetFound ? stream.result() : QByteArray();
}

// The whole document read once, without its tree: the plain shape the program writes. Nothing when
// the document or the template is of another shape, which the tree handles.
std::optional<QByteArray> signInOnePass(const SignRequest& request, const Certificate& certificate, qsizetype position)
{
    // The tree route is left to report the missing key with its own error.
    if (!certificate.hasPrivateKey())
        return std::nullopt;
    ScanRequest check;
    check.idAttribute = request.idAttribute.isEmpty() ? QByteArray("Id") : request.idAttribute;
    check.collectIds = true;
    const ScanResult model = scanXml(request.signatureTemplate, check);
    // The template must be one Signature from its first byte to its last, so even a line break
    // around it sends the work to the tree. It may carry no id either: the document is scanned
    // below without the template, and a reference to such an id would not be found there.
    if (!model.ok || model.signatures.size() != 1 || model.signatures[0].begin != 0
        || model.signatures[0].end != request.signatureTemplate.size() || !model.ids.isEmpty()
        || request.signatureTemplate.startsWith("<?"))
        return std::nullopt;
    QByteArray uri;
    DigestKind kind = DigestKind::Sha1;
    {
        // Parsed here without any outer namespaces, just to learn the reference's URI and digest
        // kind before the document is read.
        const SignatureAlone alone = signatureAlone({}, request.signatureTemplate);
        if (!alone.node)
            return std::nullopt;
        try {
            const ReferenceShape shape = referenceShape(alone.node);
            uri = shape.uri;
            kind = shape.kind;
        } catch (const CryptoError&) {
            return std::nullopt;
        }
    }
    // A bare "#" would leave the id empty, which ScanRequest takes as not set.
    if (uri == "#")
        return std::nullopt;

    ScanRequest scan;
    scan.idAttribute = check.idAttribute;
    // An empty URI asks for the root; "#a1" asks for the element whose id is "a1".
    scan.root = uri.isEmpty();
    scan.id = uri.mid(1);
    scan.closingAt = position;
    DigestStream stream(kind);
    scan.sink = [&stream](const char* data, qsizetype size) { stream.add(data, size); };
    // The template is not in these bytes yet, so the digest already covers the element without its
    // signature. The same pass gives the namespaces in scope at the insertion point.
    const ScanResult note = scanXml(request.xml, scan);
    if (!note.ok || !note.targetFound || !note.closingFound || !note.signatures.empty())
        return std::nullopt;
    const QByteArray referenced = stream.result();

    // Parsed a second time, now under the namespaces of the place where it will stand, because
    // inclusive canonicalisation brings them into the signed form.
    const SignatureAlone filled = signatureAlone(note.closingScope, request.signatureTemplate);
    if (!filled.node)
        return std::nullopt;
    // The digest computed above answers only for the URI and kind it was made for; any other
    // request gets an empty array.
    signTemplateWithExternalKey(filled.doc->get(), filled.node, certificate,
                                [&](const QByteArray& u, DigestKind k) { return u == uri && k == kind ? referenced : QByteArray(); });
    // Only the Signature is written out, not the wrapper or the declarations on it.
    return dumpedNode(filled.doc->get(), filled.node);
}

// Gives an empty optional as soon as one signature or reference is of a shape not handled here;
// nothing found up to then is kept.
std::optional<VerifyResult> verifyInOnePass(const QByteArray& xml, const QByteArray& idAttribute, const Certificate& trusted)
{
    // The first element with an id is the one signed in nearly every document: canonicalised on the
    // way, it spares a second reading.
    ScanRequest first;
    first.idAttribute = idAttribute.isEmpty() ? QByteArray("Id") : idAttribute;
    first.collectIds = true;
    first.firstWithId = true;
    QByteArray firstCanonical;
    firstCanonical.reserve(xml.size());
    first.sink = [&firstCanonical](const char* data, qsizetype size) { firstCanonical.append(data, size); };
    const ScanResult scan = scanXml(xml, first);
    if (!scan.ok)
        return std::nullopt;
    VerifyResult result;
    result.signatures = static_cast<int>(scan.signatures.size());
    if (scan.signatures.empty()) {
        result.message = QStringLiteral("Assinatura não encontrada no XML");
        return result;
    }
    std::vector<SignatureAlone> parts;
    for (const ScanResult::Signature& s : scan.signatures) {
        // Every signature is read and listed before any is checked, so signedParts is complete
        // even if the first one proves invalid. The loop below relies on parts, signedParts and
        // scan.signatures sharing the same index.
        parts.push_back(signatureAlone(s.scope, QByteArrayView(xml).sliced(s.begin, s.end - s.begin)));
        if (!parts.back().node)
            return std::nullopt;
        result.signedParts.push_back({referenceUri(parts.back().node), embeddedCertificate(parts.back().node)});
    }
    result.valid = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const ScanResult::Signature& s = scan.signatures[i];
        const QByteArray uri = result.signedParts[i].uri;
        // An empty URI means the root and "#x" the first element with id "x". Other URIs and
        // unknown ids give -1 and leave the document to the tree.
        const qsizetype target = uri.isEmpty() ? scan.rootAt : uri.startsWith('#') ? scan.ids.value(uri.mid(1), -1) : -1;
        if (target < 0)
            return std::nullopt;
        // firstCanonical was written with nothing left out, so it serves only when this signature
        // starts outside the target. With a target at 10 to 500, a signature beginning at 500
        // reuses it; one beginning at 480 needs a second scan that skips the signature.
        const bool alreadyRead = scan.targetFound && target == scan.targetBegin
                                 && (s.begin < scan.targetBegin || s.begin >= scan.targetEnd);
        const auto referenced = [&](const QByteArray&, DigestKind kind) {
            if (alreadyRead)
                return digest(firstCanonical, kind);
            ScanRequest again;
            again.idAttribute = first.idAttribute;
            again.targetAt = target;
            again.skipAt = s.begin;
            again.skipEnd = s.end;
            return digestOfScan(xml, again, kind);
        };
        QString detail;
        const TemplateCheck own = checkTemplateSignature(parts[i].doc->get(), parts[i].node, trusted, &detail, referenced);
        if (own == TemplateCheck::Unsupported)
            return std::nullopt;
        if (own == TemplateCheck::Invalid) {
            result.valid = false;
            result.message = detail;
            break;
        }
    }
    return result;
}

}  // namespace

QByteArray signEnveloped(const SignRequest& request, const Certificate& certificate)
{
    ensureOpenSslRuntime();
    takeXmlSecErrors();
    // Without docElement the search for "</" finds the last end tag of the text. In `<a><b/></a>`
    // the position is 7, so the signature becomes the last child of a.
    const QByteArray closing = request.docElement.isEmpty() ? QByteArray("</") : "</" + request.docElement + ">";
    const qsizetype position = request.xml.lastIndexOf(closing);
    // An end tag that is not found also goes to the tree route, which throws the error for it.
    if (position >= 0) {
        if (const std::optional<QByteArray> signature = signInOnePass(request, certificate, position)) {
            QByteArray result = request.xml;
            return result.insert(position, *signature);
        }
    }
    return signEnvelopedOnTree(request, certificate);
}

VerifyResult verifyEnveloped(const QByteArray& xml, const QByteArray& idAttribute, const Certificate& trusted)
{
    ensureOpenSslRuntime();
    takeXmlSecErrors();
    // An invalid signature is an answer too and is returned as it is; only an empty optional leads
    // to the tree.
    if (std::optional<VerifyResult> result = verifyInOnePass(xml, idAttribute, trusted))
        return std::move(*result);
    return verifyEnvelopedOnTree(xml, idAttribute, trusted);
}

QByteArray signEnvelopedOnTree(const SignRequest& request, const Certificate& certificate)
{
    ensureOpenSslRuntime();
    takeXmlSecErrors();
    const QByteArray closing = request.docElement.isEmpty() ? QByteArray("</") : "</" + request.docElement + ">";
    const qsizetype position = request.xml.lastIndexOf(closing);
    if (position < 0)
        throw CryptoError(QStringLiteral("Não encontrei final do elemento: ") + QString::fromUtf8(closing));

    // The template is signed inside a copy of the document, at the same position where the
    // finished signature goes into the original bytes below.
    QByteArray combined = request.xml;
    combined.insert(position, request.signatureTemplate);
    XmlDocument doc(combined);
    if (!doc.ok())
        throw CryptoError(doc.error());
    // There is no DTD to tell libxml2 which attribute is an id, so references such as "#a1" depend
    // on this step.
    registerIds(doc.get(), request.idAttribute.isEmpty() ? QByteArray("Id") : request.idAttribute);

    // The template is the last Signature that has not been filled yet.
    xmlNodePtr target = nullptr;
    for (xmlNodePtr node : signatureNodes(doc.get())) {
        xmlNodePtr value = xmlSecFindNode(node, xmlSecNodeSignatureValue, xmlSecDSigNs);
        xmlChar* content = value ? xmlNodeGetContent(value) : nullptr;
        // No break here: a later match replaces an earlier one, which makes the last one win. A
        // Signature without a SignatureValue element is passed over, and white space alone counts
        // as filled.
        if (value && (!content || !*content))
            target = node;
        xmlFree(content);
    }
    if (!target)
        throw CryptoError(QStringLiteral("Modelo de assinatura não encontrado no XML"));

    if (!certificate.hasPrivateKey())
        throw CryptoError(QStringLiteral("Certificado sem chave privada: não é possível assinar"));
    signTemplateWithExternalKey(doc.get(), target, certificate);
    const QByteArray signature = dumpedNode(doc.get(), target);

    // Starts again from the caller's bytes, not from the tree, since writing the tree out could
    // change quoting or empty tags elsewhere.
    QByteArray result = request.xml;
    result.insert(position, signature);
    return result;
}

VerifyResult verifyEnvelopedOnTree(const QByteArray& xml, const QByteArray& idAttribute, const Certificate& trusted)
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
    // Filled before any check, so the list is complete even when the loop below stops early.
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
    // Created at the first signature that needs xmlsec and reused for later ones. It stays null
    // when there is no trusted certificate.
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
                // Leaves the loop instead of returning, so that the manager is still destroyed
                // below.
                break;
            }
        }
        xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(manager);
        // The context owns signKey from here on and frees it when destroyed.
        if (!manager)
            ctx->signKey = embeddedKey(node);
        // With neither a key nor a manager there is nothing to verify with, and -1 makes the
        // signature invalid.
        const int status = ctx->signKey || manager ? xmlSecDSigCtxVerify(ctx, node) : -1;
        // Two things must hold: the call ran without error, and the signature matched. A mismatch
        // can leave the return value at 0 and show only in ctx->status, which has to be read
        // before the context is destroyed.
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
