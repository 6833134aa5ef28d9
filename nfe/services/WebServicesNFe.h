#pragma once

#include "nfe/services/NFeRecepcao.h"

// The set of service objects of the component and their compound operations.
class TWebServices {
public:
    TWebServices(TFxNFe *dono, TNotasFiscais *notas) : Enviar(dono, notas), Retorno(dono, notas) {}

    TNFeRecepcao Enviar;
    TNFeRetRecepcao Retorno;

    // Sends the batch and, unless the answer already carried the protocol, queries its receipt.
    // A failure raises EFxDFeException with the service's message.
    bool Envia(const QString &ALote, bool ASincrono = false);
};
