#pragma once

// Random but valid issuers and titles for every bank, for the property tests.

#include "boleto/engine/FxBoleto.h"

#include <QRandomGenerator>

QString Digitos(QRandomGenerator &r, int n);
// Fills the issuer and the title with random data the bank accepts.
void Preencher(TFxBoleto &b, TFxTitulo &t, QRandomGenerator &r);
// Issuer name, document, digits and payer data a remittance needs.
void PreencherParaRemessa(TFxBoleto &b, TFxTitulo &t, QRandomGenerator &r);
