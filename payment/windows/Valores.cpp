/*
 * Turns the text of the payment boxes into amounts or integers and back; unreadable text gives
 * nullopt, or zero from valorOuZero.
 */
#include "payment/windows/Valores.h"

std::optional<Currency> lerValor(const QString& texto) { return Currency::fromString(texto.trimmed()); }

Currency valorOuZero(const QString& texto) { return lerValor(texto).value_or(Currency()); }

QString mascara2(Currency v) { return v.toString(2, false); }

QString mascara4(Currency v) { return v.toString(4, false); }

std::optional<int> lerInteiro(const QString& texto) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}
