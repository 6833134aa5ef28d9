/*
 * Creates the five groups of settings and passes copying, saving and loading on to each of them in
 * turn. The owner is checked and stored before the groups are built, because they reach the SSL
 * facade through it. The session name and the installation key must be set before GravarIni or
 * LerIni, since the groups ask for them during the call.
 */
#include "dfe/config/TConfiguracoes.h"

#include "dfe/util/FxErros.h"
#include "platform/core/ArquivoIni.h"

TConfiguracoes::TConfiguracoes(QObject* owner, bool criarGrupos) : QObject(nullptr)
{
    if (owner) {
        FDono = dynamic_cast<IDFeDono*>(owner);
        if (!FDono)
            throw EFxDFeException(QStringLiteral("Owner de TConfiguracoes deve ser do tipo TFxDFe"));
    }
    // Done after the check, so a refused owner never receives this object as a child.
    setParent(owner);
    setObjectName(QStringLiteral("Configuracoes"));
    if (criarGrupos)
        CriarGrupos();
}

// The groups are released here in a fixed order, while the members they can reach through their
// pointer to this object still exist.
TConfiguracoes::~TConfiguracoes()
{
    FGeral.reset();
    FWebServices.reset();
    FCertificados.reset();
    FArquivos.reset();
    FRespTec.reset();
}

// Calling it again destroys the earlier groups, so pointers taken from Geral(), Arquivos() and the
// other getters become invalid.
void TConfiguracoes::CriarGrupos()
{
    FGeral = CriarGeral();
    FWebServices = CriarWebServices();
    FCertificados = CriarCertificados();
    FArquivos = CriarArquivos();
    FRespTec = CriarRespTec();
}

std::unique_ptr<TGeralConf> TConfiguracoes::CriarGeral() { return std::make_unique<TGeralConf>(this); }
std::unique_ptr<TWebServicesConf> TConfiguracoes::CriarWebServices() { return std::make_unique<TWebServicesConf>(this); }
std::unique_ptr<TCertificadosConf> TConfiguracoes::CriarCertificados() { return std::make_unique<TCertificadosConf>(this); }
std::unique_ptr<TArquivosConf> TConfiguracoes::CriarArquivos() { return std::make_unique<TArquivosConf>(this); }
std::unique_ptr<TRespTecConf> TConfiguracoes::CriarRespTec() { return std::make_unique<TRespTecConf>(this); }

// Both objects must already have their groups. The owner, session name and installation key of the
// target are left as they are.
void TConfiguracoes::Assign(const TConfiguracoes& origem)
{
    FGeral->Assign(*origem.FGeral);
    FWebServices->Assign(*origem.FWebServices);
    FCertificados->Assign(*origem.FCertificados);
    FArquivos->Assign(*origem.FArquivos);
    FRespTec->Assign(*origem.FRespTec);
}

void TConfiguracoes::GravarIni(ArquivoIni& ini) const
{
    FGeral->GravarIni(ini);
    FWebServices->GravarIni(ini);
    FCertificados->GravarIni(ini);
    FArquivos->GravarIni(ini);
    FRespTec->GravarIni(ini);
}

// An exception in one group, such as a secret that does not open, stops the load with the earlier
// groups already changed.
void TConfiguracoes::LerIni(const ArquivoIni& ini)
{
    FGeral->LerIni(ini);
    FWebServices->LerIni(ini);
    FCertificados->LerIni(ini);
    FArquivos->LerIni(ini);
    FRespTec->LerIni(ini);
}

void TRespTecConf::GravarIni(ArquivoIni& ini) const
{
    const QString s = FConfiguracoes->SessaoIni();
    if (!s.isEmpty())
        ini.gravarInteiro(s, QStringLiteral("IdCSRT"), IdCSRT);
}

void TRespTecConf::LerIni(const ArquivoIni& ini)
{
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    IdCSRT = ini.lerInteiro(s, QStringLiteral("IdCSRT"), IdCSRT);
    // Read although GravarIni does not write it, so a value found here was put in the file by
    // other means.
    CSRT = ini.lerTexto(s, QStringLiteral("CSRT"), CSRT);
}
