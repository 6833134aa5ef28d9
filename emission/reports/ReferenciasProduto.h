#pragma once
// The references of a DANFE item that the XML does not carry, from the product table: bar code,
// internal and manufacturer's references, Ministry of Health registration and SIMPRO code.
// Database errors raise db::DbError to the print's caller.
#include "emission/reports/ImprimirDanfeDoXML.h"

namespace db {
class Connection;
}

// By the product code (a code longer than 10 characters, or not a number, finds nothing); with the
// activity type "H" also by the ANVISA code and by the code after the 4th character of `infAdProd`.
ReferenciasItemDanfe referenciasDoProduto(db::Connection& c, const QString& codigo, const QString& infAdProd, bool atividadeH);
