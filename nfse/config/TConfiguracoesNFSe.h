#pragma once

// The NFS-e component's settings root: the framework's groups with the NFS-e general and file groups
// in place of the plain ones, and "FxNFSeServicos" as the service-address table.

#include "nfse/config/TArquivosConfNFSe.h"
#include "nfse/config/TGeralConfNFSe.h"

#include "dfe/config/TConfiguracoes.h"

namespace quelvar::nfse {

class TConfiguracoesNFSe : public TConfiguracoes {
    Q_OBJECT
public:
    explicit TConfiguracoesNFSe(QObject *owner = nullptr);

    TGeralConfNFSe *Geral() const { return static_cast<TGeralConfNFSe *>(TConfiguracoes::Geral()); }
    TArquivosConfNFSe *Arquivos() const { return static_cast<TArquivosConfNFSe *>(TConfiguracoes::Arquivos()); }

protected:
    std::unique_ptr<TGeralConf> CriarGeral() override;
    std::unique_ptr<TArquivosConf> CriarArquivos() override;
};

} // namespace quelvar::nfse
