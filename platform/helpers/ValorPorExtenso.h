#pragma once
// Amounts in Portuguese words, upper case, for receipts and promissory notes.

#include "platform/core/Currency.h"

#include <QString>

// `valor12`: the amount with two decimals, decimal comma, no thousands separator, right-aligned with blanks
// in 12 characters ("        1,50"; a shorter text is aligned first). Throws std::invalid_argument for a
// text that is not such an amount.
QString EscreverValorPorExtenso(const QString &valor12);
// The same for an amount of money (0 to 999.999.999,99; throws std::invalid_argument outside that).
QString EscreverValorPorExtenso(Currency valor);
// The words when the amount's "0.00" text fits the 12 columns, else empty (receipts and duplicates print none then).
QString ExtensoSeCouber(Currency valor);
