#pragma once
// Which way an issued NFS-e is cancelled: an issuer with a provider through the login's NFS-e
// component, whose provider answers; "NENHUM" through the program's own path.
#include <QString>

#include <functional>

#include "documents/nfse/TfrmConsultaNFs.h"

namespace quelvar::nfse {
class TFxNFSe;
}

using CancelarNFSe = std::function<CancelamentoNFSe(const QString& numero)>;

// True when `provedor` names a provider (neither empty nor "NENHUM").
bool comProvedorNFSe(const QString& provedor);

// The provider's way when one is configured (the component is required then: without it a call
// throws), else `proprio`.
CancelarNFSe cancelamentoDaNFSe(const QString& provedor, quelvar::nfse::TFxNFSe* componente, CancelarNFSe proprio);
