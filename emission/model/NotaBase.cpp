#include "emission/model/NotaBase.h"

#include "platform/helpers/RotinasTexto.h"
#include "platform/core/Currency.h"

namespace nota {

QString plano(const QString& texto) { return RetiraAcento(texto); }
QString digitos(const QString& texto) { return ManterSomenteDigitos(texto).trimmed(); }
// Half away from zero on the value as written with four decimals, as the text form rounds it.
double duasCasas(double valor) { return Currency::fromDouble(valor).arredondado(2).toDouble(); }

}  // namespace nota
