/*
 * Keeps the certificate settings and passes each change on to the SSL facade of the owning
 * component. A setter stores the value first and then forwards it if there is an owner; a value
 * equal to the stored one stops there. Assign and LerIni go through the same setters, so copying
 * or loading settings also updates the facade.
 */
#include "dfe/config/TCertificadosConf.h"

#include "dfe/config/SegredosIni.h"
#include "dfe/config/TConfiguracoes.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/util/FxCodificacao.h"
#include "platform/core/ArquivoIni.h"


void TCertificadosConf::SetURLPFX(const QString& valor)
{
    if (valor == FURLPFX)
        return;
    FURLPFX = valor;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->SetURLPFX(valor);
}

void TCertificadosConf::SetArquivoPFX(const QString& valor)
{
    if (valor == FArquivoPFX)
        return;
    FArquivoPFX = valor;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->SetArquivoPFX(valor);
}

void TCertificadosConf::SetDadosPFX(const QByteArray& valor)
{
    if (valor == FDadosPFX)
        return;
    FDadosPFX = valor;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->SetDadosPFX(valor);
}

void TCertificadosConf::SetNumeroSerie(const QString& valor)
{
    // Normalised before the comparison, so two spellings of the same serial number count as no
    // change, and the facade receives the normalised form.
    const QString serie = NormalizarNumeroSerie(valor);
    if (serie == FNumeroSerie)
        return;
    FNumeroSerie = serie;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->SetNumeroSerie(serie);
}

QByteArray TCertificadosConf::Senha() const { return FSenha.Valor(); }

void TCertificadosConf::SetSenha(const QByteArray& valor)
{
    // When Definir returns false the facade is not called. The facade gets the clear password, not
    // the form held in FSenha.
    if (!FSenha.Definir(valor))
        return;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->SetSenha(valor);
}

void TCertificadosConf::Assign(const TCertificadosConf& origem)
{
    SetURLPFX(origem.FURLPFX);
    SetArquivoPFX(origem.FArquivoPFX);
    SetDadosPFX(origem.FDadosPFX);
    SetNumeroSerie(origem.FNumeroSerie);
    SetSenha(origem.Senha());
    VerificarValidade = origem.VerificarValidade;
}

// Everything goes to the fixed section DFe, so it is written even when the session name is empty.
// Without an installation key the two secrets are written as empty text.
void TCertificadosConf::GravarIni(ArquivoIni& ini) const
{
    const QString dfe = QStringLiteral("DFe");
    const QByteArray chave = FConfiguracoes->ChaveCryptINI();
    ini.gravarTexto(dfe, QStringLiteral("URLPFX"), FURLPFX);
    ini.gravarTexto(dfe, QStringLiteral("ArquivoPFX"), FArquivoPFX);
    ini.gravarTexto(dfe, QStringLiteral("DadosPFX"), SegredosIni::Proteger(chave, FDadosPFX));
    ini.gravarTexto(dfe, QStringLiteral("Senha"), SegredosIni::Proteger(chave, Senha()));
    ini.gravarTexto(dfe, QStringLiteral("NumeroSerie"), FNumeroSerie);
    ini.gravarInteiro(dfe, QStringLiteral("VerificarValidade"), VerificarValidade);
}

void TCertificadosConf::LerIni(const ArquivoIni& ini)
{
    const QString dfe = QStringLiteral("DFe");
    const QByteArray chave = FConfiguracoes->ChaveCryptINI();
    SetURLPFX(ini.lerTexto(dfe, QStringLiteral("URLPFX"), FURLPFX));
    SetArquivoPFX(ini.lerTexto(dfe, QStringLiteral("ArquivoPFX"), FArquivoPFX));
    // The installation key also serves as the legacy key here. If this value does not open, the
    // exception leaves the URL and file already applied, while the password, serial number and
    // VerificarValidade keep their earlier values.
    SetDadosPFX(SegredosIni::Abrir(chave, chave, ini.lerTexto(dfe, QStringLiteral("DadosPFX"))));
    SetSenha(SegredosIni::Abrir(chave, chave, ini.lerTexto(dfe, QStringLiteral("Senha"))));
    SetNumeroSerie(ini.lerTexto(dfe, QStringLiteral("NumeroSerie"), FNumeroSerie));
    VerificarValidade = ini.lerInteiro(dfe, QStringLiteral("VerificarValidade"), VerificarValidade) != 0;
}
