/*
 * Builds the NFS-e settings tree; CriarGrupos is called in this constructor's body, where virtual
 * calls reach the overrides below, as they would not from the base constructor.
 */
#include "nfse/config/TConfiguracoesNFSe.h"

namespace quelvar::nfse {

TConfiguracoesNFSe::TConfiguracoesNFSe(QObject *owner) : TConfiguracoes(owner, false)
{
    CriarGrupos();
    WebServices()->ResourceName = QStringLiteral("FxNFSeServicos");
}

std::unique_ptr<TGeralConf> TConfiguracoesNFSe::CriarGeral() { return std::make_unique<TGeralConfNFSe>(this); }
std::unique_ptr<TArquivosConf> TConfiguracoesNFSe::CriarArquivos() { return std::make_unique<TArquivosConfNFSe>(this); }

} // namespace quelvar::nfse
