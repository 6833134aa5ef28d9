#pragma once
// Whether a discount of x percent may be given: within the limit with right "613", above it
// with "615", otherwise only with a supervisor's release; each release leaves its audit row.
#include <QString>

#include "platform/core/Currency.h"

class DireitosDoPagamento;

// `comoDigitado`: the percentage as the caption shows it.
bool liberarDesconto(DireitosDoPagamento& direitos, Currency x, const QString& comoDigitado);
