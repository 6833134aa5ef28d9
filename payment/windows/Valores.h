#pragma once
// Amounts as the payment windows read and show them: pt-BR text, the mask "0.00" (no thousands
// separator) and "0.0000" for percentages.
#include <QString>

#include <optional>

#include "platform/core/Currency.h"

std::optional<Currency> lerValor(const QString& texto);
Currency valorOuZero(const QString& texto);
QString mascara2(Currency v);  // "0.00"
QString mascara4(Currency v);  // "0.0000"
std::optional<int> lerInteiro(const QString& texto);
