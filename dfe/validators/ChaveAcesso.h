#pragma once

#include <QString>

// Fields of the 44-digit access key. Positions count from 1; routines that
// read "from the key's digits" ignore blanks and other separators.

bool ChaveAcessoValida(const QString &chave);
// Modulo-11 digit of the first 43 digits; true only when the text held exactly 43.
bool DigitoChaveAcesso(const QString &texto43, int &digito);
QString ModeloDaChave(const QString &chave);
int CodigoUFDaChave(const QString &chave);
int SerieDaChave(const QString &chave);
int CodigoNumericoDaChave(const QString &chave);
int TipoEmissaoDaChave(const QString &chave);
int DigitoDaChave(const QString &chave);
QString CNPJCPFDaChave(const QString &chave);
// The issuer's CNPJ, or its CPF for series reserved to natural persons.
QString ExtrairDocumentoDaChave(const QString &chave);
