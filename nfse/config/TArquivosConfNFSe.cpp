/*
 * Picks the folders for RPS and NFS-e files: both getters hand their own path and literal to one
 * helper, which turns to the general folder when that path is empty.
 */
#include "nfse/config/TArquivosConfNFSe.h"

#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"

#include <QDir>

namespace quelvar::nfse {

QString TArquivosConfNFSe::GetPathRPS(const QDateTime &data, const QString &cnpj, const QString &ie)
{
    return pasta(PathRPS, QStringLiteral("Recibos"), data, cnpj, ie);
}

QString TArquivosConfNFSe::GetPathNFSe(const QDateTime &data, const QString &cnpj, const QString &ie)
{
    return pasta(PathNFSe, QStringLiteral("Notas"), data, cnpj, ie);
}

QString TArquivosConfNFSe::pasta(const QString &propria, const QString &literal, const QDateTime &data,
                                 const QString &cnpj, const QString &ie)
{
    if (!propria.isEmpty())
        return CaminhoSemBarra(GetPath(propria, literal, cnpj, ie, data));
    // The literal is added after GetPath has answered, so this last level has to be created here;
    // mkpath also succeeds when the folder is already there.
    const QString resultado = CaminhoComBarra(GetPath(PathGer, QStringLiteral("NFSe"), cnpj, ie, data)) + literal;
    if (!QDir().mkpath(resultado))
        throw EFxDFeException(QStringLiteral("Não foi possível criar a pasta ") + resultado);
    return resultado;
}

} // namespace quelvar::nfse
