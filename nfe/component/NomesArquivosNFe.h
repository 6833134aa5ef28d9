#pragma once

#include <QString>

// File and folder names of the component's saved documents. Values that come from the authority's
// answers or from third parties' documents (Id, nRec, names, CNPJ, IE) never go into a path as they
// are: only validated digits and access keys do, and every path is checked to stay in its folder.

// The digits of a value when it is made only of digits (blanks, dots, slashes and dashes of a mask
// allowed) and has between minimo and maximo of them; empty otherwise.
QString DigitosValidados(const QString &valor, int minimo, int maximo);

// The 44-digit access key standing alone in a value such as "NFe3524..."; empty when the value holds
// no valid key (event identifiers are built from their parts instead).
QString ChaveValidada(const QString &valor);

// pasta + nome, refusing (EFxDFeException) a name that is empty, holds a folder separator or "..",
// or a result that would leave the folder.
QString CaminhoNaPasta(const QString &pasta, const QString &nome);

// File prefix from a batch or receipt number: its digits when it is made of 1 to 20 digits, else the
// current date-time "yyyyMMddHHmmss".
QString DigitosOuData(const QString &valor);

// Digits of an event id ("ID" + event code + access key + sequence) when it has that shape with a
// valid key; empty otherwise.
QString DigitosDoIdEvento(const QString &id);
