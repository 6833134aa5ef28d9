#pragma once
// Sending one composed receipt through the brand's channel, with the result code of that
// channel (1 printed). The component's failures become code 0 with the device's reason kept in
// the station, so every writer judges every brand the same way.
#include <QString>

class EstacaoImpressao;

int enviarPeloComponente(EstacaoImpressao& e, const QString& texto);
int enviarDaruma(EstacaoImpressao& e, const QString& texto);
int enviarEpson(EstacaoImpressao& e, const QString& texto);
// One FormataTX block (letter type 2 normal, 1 condensed).
int enviarBematech(EstacaoImpressao& e, const QString& texto, int tipoLetra = 2, int negrito = 0);
