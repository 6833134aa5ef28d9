#pragma once
// The CST predicates, the NFC-e CST mapping, the interstate rate and the DIFAL share by date:
// plain rules over texts, shared by the tax steps. A CST part that is no number reads as 0.
#include <QDate>
#include <QString>

#include "platform/core/Currency.h"

namespace cst {
// A number as QStringView::toInt reads it, without its conversion for plain digits.
int numero(QStringView texto, bool* ok = nullptr);
int codigo(const QString& cst);       // from the second character on: 0, 20, 102, 900
QString par(const QString& cst);      // the second and third characters
// The second and third characters are `dois` (two ASCII characters), read in place.
inline bool parE(QStringView cst, const char (&dois)[3]) {
  return cst.size() >= 3 && cst[1] == QLatin1Char(dois[0]) && cst[2] == QLatin1Char(dois[1]);
}
int origem(const QString& cst);       // the first character, -1 when it is no digit
bool tributadoICMS(const QString& cst);
bool importadoTributado(const QString& cst);
bool icmsRetidoAnteriormente(const QString& cst);
bool comDifal(const QString& cst);
bool desoneravel(const QString& cst);
QString ajustarCSTParaNFCe(const QString& cst);
// A code kept without its origin digit (two characters, three in the Simples Nacional) takes origin 0.
QString comOrigem(const QString& cst, bool simples);
}  // namespace cst

bool GrupoUFAliquotaInterestadual(const QString& uf);
int AliquotaInterestadualICMS(const QString& ufDestinatario, const QString& ufEmitente, const QString& cst);
int PercentualPartilhaDifal(const QDate& data);
int PercentualPartilhaDifal(const QString& dataTexto);   // "dd/mm/yyyy"

// Rounding and currency of the tax steps.
double arred2(double v);            // to the cent as Currency rounds money; 0 for NaN, infinite or out of range
double moeda(double v);             // held to 4 decimals, ties to even; 0 when it cannot be held
Currency paraMoeda(double v);
double valorPorAliquota(double aliquota, double base);   // aliquota / 100 x base rounded to 2, 0 on error
