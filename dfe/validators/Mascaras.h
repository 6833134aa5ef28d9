#pragma once

#include <QString>

// Display formatters of identification numbers; they check nothing.

// Each '*' of the mask, from the right, takes the next character of the
// trimmed text from its end ('0' once the text runs out); other mask
// characters are copied. Surplus text on the left is dropped.
QString AplicarMascara(const QString &texto, const QString &mascara);
// Phone laid out by its digit count; the default area code is added to
// numbers of up to 9 digits.
QString FormatarNumeroTelefone(const QString &telefone, const QString &dddPadrao = QString());

QString MascararCPF(const QString &texto);
QString MascararCNPJ(const QString &texto);
// None: empty; 14 digits: CNPJ; any other count: CPF.
QString MascararCNPJouCPF(const QString &texto);
QString MascararCAEPF(const QString &texto);
QString MascararNumeroCheque(const QString &texto);
QString MascararPIS(const QString &texto);
QString MascararCEP(const QString &texto);
QString MascararCEPNumerico(int cep);
QString MascararPlaca(const QString &texto);
QString MascararSuframa(const QString &texto);
