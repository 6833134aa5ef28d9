#pragma once

#include "platform/crypto/Certificate.h"
#include "platform/crypto/Digest.h"

#include <libxml/tree.h>

#include <QString>

#include <functional>

namespace quelvar::crypto {

// Fills an enveloped-signature template: digest and canonicalisation with libxml2's inclusive
// C14N, the signature through OpenSSL with the certificate's key (from a file, or on a token,
// which xmlsec cannot use). Only the template shape we produce (enveloped-signature and C14N 1.0
// transforms, reference to the document or to an Id) is accepted.
// The digest of the canonical form of what a reference's URI points at, the signature itself left
// out; empty when there is no such element. Without one, the element is looked up in the tree.
using ReferencedDigest = std::function<QByteArray(const QByteArray& uri, DigestKind kind)>;

void signTemplateWithExternalKey(xmlDocPtr doc, xmlNodePtr signature, const Certificate& certificate,
                                 const ReferencedDigest& referenced = {});

struct ReferenceShape {
    QByteArray uri;
    DigestKind kind;
};

// The reference of a signature of that shape; throws CryptoError for any other shape.
ReferenceShape referenceShape(xmlNodePtr signature);

enum class TemplateCheck { Valid, Invalid, Unsupported };

// Checks a signature of that same shape with the key of its embedded certificate, which must be
// issued by the trusted one when given. Other shapes give Unsupported (xmlsec checks those).
TemplateCheck checkTemplateSignature(xmlDocPtr doc, xmlNodePtr signature, const Certificate& trusted, QString* message,
                                     const ReferencedDigest& referenced = {});

}  // namespace quelvar::crypto
