/*
 * Turns a municipality code into a loaded configuration in two steps: the code's section in
 * Cidades.ini names the provider, and that name picks the second file, which LeitorProvedorNFSe
 * reads into the same object. Both steps write straight into the fields, so the order matters. The
 * issuer's copy operation is kept here too.
 */
#include "nfse/config/TGeralConfNFSe.h"

#include "nfse/config/LeitorProvedorNFSe.h"
#include "nfse/conversao/EFxNFSeException.h"

#include "dfe/util/FxArquivos.h"

namespace quelvar::nfse {
namespace {

const QString kNaoEncontrado = QStringLiteral("Arquivo de Parâmetro não encontrado: ");

QString pastaOuPrograma(const QString &pasta)
{
    return pasta.isEmpty() ? PastaDoAplicativo() : CaminhoComBarra(pasta);
}

} // namespace

// The code is stored before loading because lerMunicipio uses it as the section name. 0 is stored
// without loading, so settings read earlier stay in place.
void TGeralConfNFSe::SetCodigoMunicipio(int codigo)
{
    FCodigoMunicipio = codigo;
    if (codigo != 0)
        SetConfigMunicipio();
}

void TGeralConfNFSe::SetConfigMunicipio()
{
    // An empty PathIniCidades is filled in for good, while an empty PathIniProvedor stays empty
    // and is resolved at each load.
    if (PathIniCidades.isEmpty())
        PathIniCidades = PastaDoAplicativo();
    const QString arquivoCidades = pastaOuPrograma(PathIniCidades) + QStringLiteral("Cidades.ini");
    {
        const ArquivoIni cidades(arquivoCidades);
        if (!cidades.existe())
            throw EFxNFSeException(kNaoEncontrado + arquivoCidades);
        lerMunicipio(cidades);
    }
    if (FProvedor == TnfseProvedor::proNenhum)
        throw EFxNFSeException(QStringLiteral("Código do Municipio [%1] não Encontrado.").arg(FCodigoMunicipio));

    // Only a name the provider table knows reaches the file name.
    const QString arquivoProvedor = pastaOuPrograma(PathIniProvedor) + FxProvedor + QStringLiteral(".ini");
    const ArquivoIni provedor(arquivoProvedor);
    if (!provedor.existe())
        throw EFxNFSeException(kNaoEncontrado + arquivoProvedor);
    LeitorProvedorNFSe(*this, provedor).Ler();
}

void TGeralConfNFSe::lerMunicipio(const ArquivoIni &ini)
{
    const QString s = QString::number(FCodigoMunicipio);
    auto texto = [&](const char *chave, const QString &padrao = {}) {
        return ini.valor(s, QLatin1String(chave)).value_or(padrao);
    };
    FxProvedor = texto("Provedor");
    FxMunicipio = texto("Nome");
    FxUF = texto("UF");
    FxNomeURL_H = texto("NomeURL_H");
    FxNomeURL_P = texto("NomeURL_P");
    FxLinkURL_H = texto("LinkURL_H");
    FxLinkURL_P = texto("LinkURL_P");
    FBanco_P = texto("Banco_P");
    FBanco_H = texto("Banco_H", QStringLiteral("BANCO_DEMONSTRACAO"));
    FConfigXML.VersaoDados = texto("VersaoDados");
    FConfigXML.VersaoAtrib = texto("VersaoAtrib");
    // Fortaleza runs GINFES on a server of its own, with a provider file of its own.
    const bool fortaleza = FxProvedor.compare(QLatin1String("ISSFortaleza"), Qt::CaseInsensitive) == 0;
    // ok is not looked at, as the caller tests FProvedor for proNenhum. For "ISSFortaleza" only
    // FProvedor comes from "Ginfes"; FxProvedor keeps its text, so the file opened is
    // ISSFortaleza.ini.
    bool ok = false;
    FProvedor = TextoParaNfseProvedor(ok, fortaleza ? QStringLiteral("Ginfes") : FxProvedor);
}

// The unique_ptr member rules out the default copy assignment, so fields are copied by name and a
// new one must be added here.
void TEmitenteConfNFSe::Assign(const TEmitenteConfNFSe &origem)
{
    if (&origem == this)
        return;
    CNPJ = origem.CNPJ;
    InscMun = origem.InscMun;
    RazSocial = origem.RazSocial;
    WebUser = origem.WebUser;
    WebSenha = origem.WebSenha;
    WebFraseSecr = origem.WebFraseSecr;
    WebChaveAcesso = origem.WebChaveAcesso;
    DadosEmitente.Assign(origem.DadosEmitente);
}

} // namespace quelvar::nfse
