/*
 * Holds the settings of the NF-e component and moves them between memory and an INI file.
 * TConfiguracoesNFe builds a general group and a file group; each saves and loads its own fields
 * in the section named by SessaoIni(), after its base class has handled the shared ones, and skips
 * its own when that name is empty. ParametrosRegras() copies out the values the NF-e rules read,
 * so the rules work on a snapshot. The CSC is a secret and passes through SegredosIni with the
 * installation key on its way to the file.
 */
#include "nfe/component/ConfiguracoesNFe.h"

#include "dfe/config/SegredosIni.h"
#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"
#include "platform/core/ArquivoIni.h"
#include "platform/crypto/SecretCipher.h"

#include <QDir>

#include <optional>

// The model is held twice, as enum and as number, and after construction both are set only here,
// so the two stay in step. The number is parsed from the text form of the enum; toInt() would give
// 0 for a text that is not a number.
void TGeralConfNFe::SetModeloDF(TpcnModeloDF valor)
{
    FModeloDF = valor;
    FModeloDFCodigo = ModeloDFParaTexto(valor).toInt();
}

void TGeralConfNFe::SetIdCSC(const QString &valor)
{
    // An unchanged value returns at once. LerIni relies on this: it passes the current id as the
    // default, so a missing key leaves the id untouched, even one that was never set.
    if (valor == FIdCSC)
        return;
    bool ok = false;
    qint64 n = valor.trimmed().toLongLong(&ok);
    // Text that is not a number and negative numbers both fall back to zero: "abc" and "-5" are
    // stored as "000000", while " 1 " is stored as "000001".
    if (!ok || n < 0)
        n = 0;
    FIdCSC = QString::number(n).rightJustified(6, QLatin1Char('0')).left(6);
}

// The stored CSC carries no surrounding white space, so the empty test in GravarIni also covers a
// value typed as blanks only.
void TGeralConfNFe::SetCSC(const QString &valor)
{
    if (valor != FCSC)
        FCSC = valor.trimmed();
}

TParametrosRegrasNFe TGeralConfNFe::ParametrosRegras() const
{
    TParametrosRegrasNFe p;
    p.ModeloDF = FModeloDF;
    p.VersaoQRCode = VersaoQRCode;
    p.IdCSC = FIdCSC;
    p.CSC = FCSC;
    p.ConstanteCSCSubstituto = ConstanteCSCSubstituto;
    // A group created without a configuration has no file group to ask, so PathSchemas then keeps
    // its default.
    if (FConfiguracoes)
        p.PathSchemas = FConfiguracoes->Arquivos()->PathSchemas();
    return p;
}

void TGeralConfNFe::Assign(const TGeralConf &origem)
{
    TGeralConf::Assign(origem);
    // The cast gives null when the source is another kind of general settings; only the base class
    // fields are copied then and the rest keep their values.
    if (const auto *o = dynamic_cast<const TGeralConfNFe *>(&origem)) {
        // Goes through the setter so that FModeloDFCodigo follows the copied model.
        SetModeloDF(o->FModeloDF);
        VersaoDF = o->VersaoDF;
        AtualizarXMLCancelado = o->AtualizarXMLCancelado;
        // Copied without the setters, because the source's own setters have already normalised
        // both values.
        FIdCSC = o->FIdCSC;
        FCSC = o->FCSC;
        ConstanteCSCSubstituto = o->ConstanteCSCSubstituto;
        VersaoQRCode = o->VersaoQRCode;
        CamposFatObrigatorios = o->CamposFatObrigatorios;
        ForcarGerarTagRejeicao938 = o->ForcarGerarTagRejeicao938;
    }
}

void TGeralConfNFe::GravarIni(ArquivoIni &ini) const
{
    TGeralConf::GravarIni(ini);
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    const QByteArray chave = FConfiguracoes->ChaveCryptINI();
    // Refuses before any key of this class is written, so a CSC is not stored without an
    // installation key to protect it. The base class has already done its part by then. With no
    // CSC configured, the missing key does not stop the save.
    if (!FCSC.isEmpty() && chave.trimmed().isEmpty())
        throw EFxDFeException(QStringLiteral("Chave da instalação ausente: o CSC não pode ser gravado."));
    ini.gravarTexto(s, QStringLiteral("IdCSC"), FIdCSC);
    ini.gravarTexto(s, QStringLiteral("CSC"), SegredosIni::Proteger(chave, FCSC.toUtf8()));
    // Enums are stored as their numeric values, so renumbering one would change the meaning of
    // files already saved.
    ini.gravarInteiro(s, QStringLiteral("ModeloDF"), static_cast<int>(FModeloDF));
    ini.gravarInteiro(s, QStringLiteral("VersaoDF"), static_cast<int>(VersaoDF));
    ini.gravarInteiro(s, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    ini.gravarInteiro(s, QStringLiteral("VersaoQRCode"), static_cast<int>(VersaoQRCode));
    ini.gravarInteiro(s, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    // The key name differs from the field name. LerIni reads the same key, so the two must change
    // together.
    ini.gravarInteiro(s, QStringLiteral("TagNT2018005"), static_cast<int>(ForcarGerarTagRejeicao938));
    ini.gravarTexto(s, QStringLiteral("ConstanteCSCSubstituto"), ConstanteCSCSubstituto);
}

void TGeralConfNFe::LerIni(const ArquivoIni &ini)
{
    TGeralConf::LerIni(ini);
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    SetIdCSC(ini.lerTexto(s, QStringLiteral("IdCSC"), FIdCSC));
    // An absent key keeps the current CSC; an empty one clears it. Older versions kept the CSC in the
    // clear: it is read as it is, and the next save encrypts it.
    if (const std::optional<QString> csc = ini.valor(s, QStringLiteral("CSC"))) {
        SetCSC(quelvar::crypto::SecretCipher::isEncrypted(csc->trimmed())
                   ? QString::fromUtf8(SegredosIni::Abrir(FConfiguracoes->ChaveCryptINI(), QByteArray(), *csc))
                   : *csc);
    }
    // Read through the setter to keep FModeloDFCodigo in step. As with the other fields, the
    // current value is the default for a missing key.
    SetModeloDF(static_cast<TpcnModeloDF>(ini.lerInteiro(s, QStringLiteral("ModeloDF"), static_cast<int>(FModeloDF))));
    VersaoDF = static_cast<TpcnVersaoDF>(ini.lerInteiro(s, QStringLiteral("VersaoDF"), static_cast<int>(VersaoDF)));
    AtualizarXMLCancelado = ini.lerInteiro(s, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado) != 0;
    VersaoQRCode = static_cast<TpcnVersaoQrCode>(ini.lerInteiro(s, QStringLiteral("VersaoQRCode"), static_cast<int>(VersaoQRCode)));
    CamposFatObrigatorios = ini.lerInteiro(s, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios) != 0;
    ForcarGerarTagRejeicao938 = static_cast<TForcarGeracaoTag>(
        ini.lerInteiro(s, QStringLiteral("TagNT2018005"), static_cast<int>(ForcarGerarTagRejeicao938)));
    ConstanteCSCSubstituto = ini.lerTexto(s, QStringLiteral("ConstanteCSCSubstituto"), ConstanteCSCSubstituto);
}

// Modelo 0 takes the name from the owning component, or "NFe" when there is no owner. 55 gives
// "NFe" and 65 gives "NFCe"; any other number leaves the name empty. GetPath receives that name
// twice.
QString TArquivosConfNFe::GetPathNFe(const QDateTime &Data, const QString &CNPJ, const QString &IE, int Modelo)
{
    QString nome;
    switch (Modelo) {
    case 0:
        nome = FConfiguracoes->Dono() ? FConfiguracoes->Dono()->GetNomeModeloDFe() : QStringLiteral("NFe");
        break;
    case 55: nome = QStringLiteral("NFe"); break;
    case 65: nome = QStringLiteral("NFCe"); break;
    default: break;
    }
    return GetPath(PathNFe, nome, CNPJ, IE, Data, nome);
}

QString TArquivosConfNFe::GetPathInu(const QString &CNPJ, const QString &IE)
{
    // This folder has no date of its own, so GetPath receives an invalid QDateTime.
    return GetPath(PathInu, QStringLiteral("Inu"), CNPJ, IE, QDateTime(), QString());
}

QString TArquivosConfNFe::GetPathEvento(TpcnTpEvento tipoEvento, const QString &CNPJ, const QString &IE,
                                        const QDateTime &Data)
{
    QString pasta = GetPath(PathEvento, QStringLiteral("Evento"), CNPJ, IE, Data, QString());
    // With AdicionarLiteral, each event type gets a subfolder below the one GetPath returned.
    // mkpath() also creates missing parents and succeeds when the folder already exists, so the
    // exception is raised only when the folder cannot be made.
    if (AdicionarLiteral) {
        pasta = CaminhoComBarra(pasta) + TipoEventoParaNome(tipoEvento);
        if (!QDir().mkpath(pasta))
            throw EFxDFeException(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    }
    return pasta;
}

void TArquivosConfNFe::Assign(const TArquivosConf &origem)
{
    TArquivosConf::Assign(origem);
    if (const auto *o = dynamic_cast<const TArquivosConfNFe *>(&origem)) {
        EmissaoPathNFe = o->EmissaoPathNFe;
        SalvarEvento = o->SalvarEvento;
        SalvarApenasNFeProcessadas = o->SalvarApenasNFeProcessadas;
        NormatizarMunicipios = o->NormatizarMunicipios;
        PathNFe = o->PathNFe;
        PathInu = o->PathInu;
        PathEvento = o->PathEvento;
        PathArquivoMunicipios = o->PathArquivoMunicipios;
    }
}

void TArquivosConfNFe::GravarIni(ArquivoIni &ini) const
{
    TArquivosConf::GravarIni(ini);
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    // Flags are written as 1 or 0, and LerIni takes any number other than 0 as true.
    ini.gravarInteiro(s, QStringLiteral("SalvarEvento"), SalvarEvento);
    ini.gravarInteiro(s, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas);
    ini.gravarInteiro(s, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    ini.gravarInteiro(s, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    ini.gravarTexto(s, QStringLiteral("PathNFe"), PathNFe);
    ini.gravarTexto(s, QStringLiteral("PathInu"), PathInu);
    ini.gravarTexto(s, QStringLiteral("PathEvento"), PathEvento);
    ini.gravarTexto(s, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(const ArquivoIni &ini)
{
    TArquivosConf::LerIni(ini);
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    SalvarEvento = ini.lerInteiro(s, QStringLiteral("SalvarEvento"), SalvarEvento) != 0;
    SalvarApenasNFeProcessadas = ini.lerInteiro(s, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas) != 0;
    EmissaoPathNFe = ini.lerInteiro(s, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe) != 0;
    NormatizarMunicipios = ini.lerInteiro(s, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios) != 0;
    PathNFe = ini.lerTexto(s, QStringLiteral("PathNFe"), PathNFe);
    PathInu = ini.lerTexto(s, QStringLiteral("PathInu"), PathInu);
    PathEvento = ini.lerTexto(s, QStringLiteral("PathEvento"), PathEvento);
    PathArquivoMunicipios = ini.lerTexto(s, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

// The groups are created in this body because a virtual call made during the base constructor
// would not reach the CriarGeral and CriarArquivos of this class. Geral() and Arquivos() cast to
// the NF-e types without a check, so the groups must come from those overrides.
TConfiguracoesNFe::TConfiguracoesNFe(QObject *owner) : TConfiguracoes(owner, false)
{
    CriarGrupos();
    FSessaoIni = QStringLiteral("NFe");
    WebServices()->ResourceName = QStringLiteral("FxNFeServicos");
}
