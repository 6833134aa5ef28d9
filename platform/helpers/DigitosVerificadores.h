#pragma once
// Check digits of the person (CPF) and company (CNPJ) numbers and the modulus-11 digit.
// The routines read digits one by one: a non-digit character raises ErroConversao.

#include <QString>

// The base of 9 (CPF) or 12 (CNPJ) digits followed by its two check digits; any other length raises
// ErroConversao("Número inválido").
QString CalcularDigitosCpfCnpj(const QString &base);
// True when both check digits of the 11 digits are right and the digits are not all equal;
// false for an empty text or any other length.
bool CpfEhValido(const QString &cpf);
// True when both check digits of the 14 digits are right; false for any other length.
bool CnpjEhValido(const QString &cnpj);
// One modulus-11 digit: weights 2 to 9 from the right, 11 minus the remainder, 1 when that is below 2 or above 9.
QString DigitoModulo11(const QString &digitos);
// True when the CNPJ equals the issuer CNPJ configured for the call-panel ticket numbering.
bool ClienteComRegraEspecial(const QString &cnpj, const QString &cnpjConfigurado);
