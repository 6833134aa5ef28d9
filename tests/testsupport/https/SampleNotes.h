#pragma once

#include <QByteArray>

namespace quelvar::testsupport {

// An unsigned NF-e of layout 4.00 with the given number of items, valid against the official
// schema once signed. About 770 bytes per item (990 items ≈ 765 KB).
QByteArray sampleNFe(int items, const QByteArray& cnpj = "11222333000181");

// The access key used by sampleNFe (without the "NFe" prefix).
QByteArray sampleNFeKey();

// The enveloped-signature template with RSA-SHA1 for a Reference URI.
QByteArray sampleSignatureTemplate(const QByteArray& uri, bool sha256 = false);

}  // namespace quelvar::testsupport
