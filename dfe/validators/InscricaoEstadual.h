#pragma once

#include <QString>

// State-registration check of the validator. Works on the cleaned number
// (which it may pad), sets the message (empty when valid) and the last
// computed check digit.
void ValidarInscricaoEstadual(QString &numero, const QString &uf, bool ajustarTamanho, bool exibeDigitoCorreto,
                              QString &msgErro, QString &digitoCalculado);

// The registration laid into its state's mask; "ISENTO" stays as given.
QString MascararInscricaoEstadual(const QString &inscricao, const QString &uf);
// The mask of '*' and separators used for a registration of that state.
QString MascaraInscricaoEstadualDaUF(const QString &inscricao, const QString &uf);
