#pragma once

#include "nfe/model/TNFe.h"

#include <QString>

#include <memory>

// Shared by the writer and reader tests: the official schemas and complete notes to write.
namespace apoio {

QString PastaSchemas();
// Empty when the XML is valid for the schema file (a file of the official schema folder); otherwise
// the messages of the validator. Loading never touches the network.
QString ValidarSchema(const QString &xml, const QString &arquivoXsd = QStringLiteral("nfe_v4.00.xsd"));

// A complete NF-e (model 55) or NFC-e (65) of layout 4.00 with one plain item and one cash payment.
std::unique_ptr<TNFe> NotaBase(int modelo = 55);
// Appends a plain goods item (ICMS 00, PIS and COFINS 01) numbered after the last one.
TDetCollectionItem *NovoItem(TNFe &nfe);
// Every field any ICMS situation may carry, so each group shows all it can hold.
void IcmsCompleto(TICMS &x);
// Signature values that the schema accepts (not a real signature).
void AssinaturaFicticia(TNFe &nfe);

} // namespace apoio

#include <ostream>
inline void PrintTo(const QString &texto, std::ostream *os) { *os << texto.toStdString(); }
