#pragma once

// Where the NFS-e component keeps its RPS and NFS-e files. Each folder is created when it is asked for.

#include "dfe/config/TArquivosConf.h"

namespace quelvar::nfse {

class TArquivosConfNFSe : public TArquivosConf {
public:
    explicit TArquivosConfNFSe(TConfiguracoes *dono) : TArquivosConf(dono) {}

    bool EmissaoPathNFSe = false;
    bool SalvarApenasNFSeProcessadas = false;
    QString PathGer, PathRPS, PathNFSe, PathCan;
    bool NomeLongoNFSe = false; // NFS-e files named by the long key
    bool TabServicosExt = false; // service-list descriptions from "TabServicos.txt"

    // PathRPS with the literal "Recibos", else PathGer with "NFSe" and a "Recibos" folder; no trailing slash.
    QString GetPathRPS(const QDateTime &data = QDateTime(), const QString &cnpj = QString(), const QString &ie = QString());
    // The same with PathNFSe and "Notas".
    QString GetPathNFSe(const QDateTime &data = QDateTime(), const QString &cnpj = QString(), const QString &ie = QString());

private:
    QString pasta(const QString &propria, const QString &literal, const QDateTime &data, const QString &cnpj,
                  const QString &ie);
};

} // namespace quelvar::nfse
