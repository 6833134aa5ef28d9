#pragma once

#include "platform/crypto/Certificate.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace quelvar::crypto {

struct SignRequest {
    QByteArray xml;                // the document, UTF-8, without its signature
    QByteArray signatureTemplate;  // the empty enveloped Signature element to fill
    QByteArray docElement;         // the signature becomes its last child; empty = the root element
    QByteArray idAttribute = "Id"; // attribute the Reference URI points at
};

// Enveloped XML-DSig: the template is placed just before the last closing tag of the element,
// filled (digest, signature value, certificate) and spliced back into the original bytes, so
// everything outside the Signature element stays byte for byte as it was. Canonicalisation is
// libxml2's inclusive C14N of the signed subtree alone and the signature is OpenSSL's, with the
// key from a file or on a token; xmlsec's own signer walks the whole document for every
// reference and was more than twice as slow on large notes. Checking stays with xmlsec.
QByteArray signEnveloped(const SignRequest& request, const Certificate& certificate);

// The same on the document's parsed tree, for every shape; signEnveloped and verifyEnveloped read a
// note of the plain shape the program writes in one pass without building its tree, byte for byte
// the same, and come here for anything else.
QByteArray signEnvelopedOnTree(const SignRequest& request, const Certificate& certificate);

struct VerifyResult {
    bool valid = false;
    int signatures = 0;
    QString message;
    // One per Signature element, in document order: the URI its reference points at and the
    // certificate it carries (null when it carries none).
    struct Signed {
        QByteArray uri;
        Certificate certificate;
    };
    std::vector<Signed> signedParts;
};

// Checks every Signature element of the document. Without a trusted certificate the key of the
// embedded certificate is used as it is (the chain is not checked); with one, the embedded
// certificate must be issued by it.
VerifyResult verifyEnveloped(const QByteArray& xml, const QByteArray& idAttribute = "Id",
                             const Certificate& trusted = Certificate());
VerifyResult verifyEnvelopedOnTree(const QByteArray& xml, const QByteArray& idAttribute = "Id",
                                   const Certificate& trusted = Certificate());

}  // namespace quelvar::crypto
