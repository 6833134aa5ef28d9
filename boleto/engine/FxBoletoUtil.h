#pragma once

// Small conversions shared by the bank layouts.

#include "platform/core/Currency.h"

#include <QDate>
#include <QString>

// Line end of the remittance files.
inline const QString kCrLf = QStringLiteral("\r\n");

// The amount in cents, halves to the even neighbour.
qint64 ValorEmCentavos(Currency valor);
qint64 ValorEmCentavos(double valor);
// Cents of a face value for the 10-digit bar-code field; raises a clear message for values of
// 100,000,000.00 and more (or negative ones), which the bar code cannot hold.
QString ValorCodigoBarras(Currency valor);
// A date in a record: the mask's digits, or zeros of the mask's length when the date was never set.
QString DataRegistro(const QDate &data, const QString &mascara);
// Whole days from a to b (negative when b is earlier); 0 when either is not set.
int DiasEntre(const QDate &a, const QDate &b);
// The digits of the text read as an integer; 0 when there are none or they do not fit 32 bits.
qint64 InteiroDosDigitos(const QString &texto);
// The trimmed text read as a 32-bit integer; 0 when it is not one.
qint64 InteiroOuZero(const QString &texto);
// The last n characters (all of a shorter text).
QString UltimosCaracteres(const QString &texto, int n);
// The last n characters, left-padded with zeros to n.
QString UltimosComZeros(const QString &texto, int n);
// A branch, account or portfolio number of the issuer padded with zeros to the bank's width; a longer
// one raises a message naming the field ("agência", "conta", "carteira"): cut, it would be another one.
QString NumeroNaLarguraDoBanco(qint64 numero, int largura, const QString &campo);
// Text of the left padding helper: padded with zeros, never cut (callers' fields check width).
QString Zeros(const QString &texto, int largura);
// Cents of an amount as decimal text (the record field checks its width).
QString Centavos(Currency valor);
// A date written ddmmyyyy, zeros when never set.
QString Data8(const QDate &data);
// A date written ddmmyy, zeros when never set.
QString Data6(const QDate &data);
