#pragma once
// The quantity the operator typed before the product code, as the sale screen's quantity field
// takes it. Pure rules, no widget.
#include <QString>

namespace quantidade {

// Enter: an empty text is 1; only digits, "," and "." are kept, "." read as ","; formatted with the
// quantity decimals when they are more than 2, else 3. A value of 0 or less (or no number) gives
// "0,000" on the NF-e tab and "1" on the counter.
QString confirmada(const QString& digitado, int casasQtd, bool nfe);
// Esc: what the quantity field gets.
QString cancelada(bool nfe);
// A scale reading: the weight text when it is above 0, else "1,000".
QString lidaDaBalanca(const QString& peso);

}  // namespace quantidade
