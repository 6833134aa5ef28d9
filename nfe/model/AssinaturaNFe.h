#pragma once

#include <QString>

// The XML-DSig Signature block of a note, as the note model needs it: the values read back from a
// signed note, and the block written around them (enveloped signature, C14N, RSA-SHA1, SHA-1).
class TAssinaturaNFe {
public:
    QString URI;
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;

    bool Completa() const
    {
        return !DigestValue.isEmpty() && !SignatureValue.isEmpty() && !X509Certificate.isEmpty();
    }
    bool Vazia() const { return DigestValue.isEmpty() && SignatureValue.isEmpty() && X509Certificate.isEmpty(); }
    // The Signature element with every text escaped; empty values give empty elements (a template).
    QString GerarXML() const;
};
