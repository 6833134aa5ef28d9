#pragma once

#include "dfe/xml/TGerador.h"

#include <QString>

// The XML-DSig Signature block of a document as an object: written by the document writers,
// filled by the readers.
class TSignature {
public:
    TGerador Gerador;
    QString URI;             // as written in the attribute, normally "#" + the signed element's Id
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;

    // Copies the four values, not the generator.
    void Assign(const TSignature& origem);
    // Writes the block into Gerador; true when the generator holds no alerts afterwards.
    bool GerarXML();
};
