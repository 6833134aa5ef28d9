#pragma once

// The fingerprint an ISSDSF or Siat RPS carries: eleven of its fields at fixed widths, their SHA-1 in
// lower-case hexadecimal. Pure functions of the model; they never raise for content.

#include "nfse/model/TNFSe.h"

#include <utility>

namespace quelvar::nfse {

// The fixed-width text (94 characters in the ordinary case).
QString TextoAssinaturaISSDSF(const TNFSe &nfse);
// SHA-1 of that text in Windows-1252 bytes (a character the code page lacks counts as "?").
QString AssinaturaISSDSF(const TNFSe &nfse);

// Area code and number of a phone by its digits: 11 digits give a three-digit area code, 10 a two-digit
// one, any other count none; the number is the last eight digits.
std::pair<QString, QString> DividirTelefone(const QString &telefone);

} // namespace quelvar::nfse
