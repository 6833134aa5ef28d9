#pragma once
// The tables that turn an answer into an outcome, and the web-service code a note goes to.
#include <QString>

#include "emission/sending/PassosEmissao.h"

// The authority's status, or a transmission failure's code (5001-5016), as an outcome.
Desfecho desfechoDoStatus(int codigo);
// An exception of the NF-e component's exchange: libcurl's code and the HTTP status it left.
// Only a failure before the request could leave counts as not sent.
Desfecho desfechoDoTransporte(int codigoInterno, int codigoHttp);
// The transmission failure code the closed component would give for it (5006 not sent, 5013 unknown).
int codigoDoTransporte(Desfecho desfecho);

enum class UsoServico { Envio, Recibo, Reenvio };
// The web-service code of a note: SVC-AN/SVC-RS for an NF-e in modes 6/7, the shared service of the
// states that use it for the NFC-e, else the issuer's authority code.
QString servicoDoEnvio(UsoServico uso, bool isNFC, int modoEmissao, const QString& siglaAutorizador,
                       const QString& vEstado);
