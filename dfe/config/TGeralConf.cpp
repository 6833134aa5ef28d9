/*
 * Keeps the general settings and ties one overall SSL choice to three separate selectors for
 * cryptography, HTTP and XML signature. SetSSLLib goes from the overall choice to the selectors
 * through the presets table; recalcularSSLLib goes the other way after a single selector changes.
 * FRecalcular stops the second path while the first is running. Only the selectors are copied and
 * saved, and the overall choice is worked out again from them.
 */
#include "dfe/config/TGeralConf.h"

#include "dfe/config/TConfiguracoes.h"
#include "dfe/ssl/TDFeSSL.h"
#include "platform/core/ArquivoIni.h"

namespace {

// One row links an overall choice to its three selectors and is used in both directions, so two
// rows should not share the same three selectors: only the first would be recognised.
struct Preset {
    TSSLLib lib;
    TSSLCryptLib cry;
    TSSLHttpLib http;
    TSSLXmlSignLib xs;
};

// In the order in which a combination of selectors is recognised.
const Preset presets[] = {
    {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
    {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libCapicomIndy, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2},
};

}  // namespace

QString TGeralConf::FormatoAlertaPadrao() { return QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."); }

// Applies a preset by calling the three selector setters, which also update the facade. A value
// with no row, such as libCustom, leaves the selectors alone and is just stored; the next change
// of a selector works it out again.
void TGeralConf::SetSSLLib(TSSLLib valor)
{
    // Without this, each setter call below would look up a half-applied combination and change
    // FSSLLib along the way.
    FRecalcular = false;
    try {
        for (const Preset& p : presets) {
            if (p.lib == valor) {
                SetSSLCryptLib(p.cry);
                SetSSLHttpLib(p.http);
                SetSSLXmlSignLib(p.xs);
            }
        }
    } catch (...) {
        // The flag must be restored before the exception leaves, or later selector changes would
        // no longer update FSSLLib.
        FRecalcular = true;
        throw;
    }
    FRecalcular = true;
    FSSLLib = valor;
}

// Finds the preset that matches all three selectors. For example, cryOpenSSL, httpOpenSSL and
// xsLibXml2 give libOpenSSL; changing only the HTTP selector to httpWinHttp matches no row and
// gives libCustom.
void TGeralConf::recalcularSSLLib()
{
    if (!FRecalcular)
        return;
    for (const Preset& p : presets) {
        if (p.cry == FSSLCryptLib && p.http == FSSLHttpLib && p.xs == FSSLXmlSignLib) {
            FSSLLib = p.lib;
            return;
        }
    }
    FSSLLib = TSSLLib::libCustom;
}

// Forwards the value even when it has not changed, unlike the setters of TCertificadosConf. The
// field is stored first because the recalculation reads it. The other two selectors work the same
// way.
void TGeralConf::SetSSLCryptLib(TSSLCryptLib valor)
{
    FSSLCryptLib = valor;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->SetSSLCryptLib(valor);
    recalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib valor)
{
    FSSLHttpLib = valor;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->SetSSLHttpLib(valor);
    recalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib valor)
{
    FSSLXmlSignLib = valor;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->SetSSLXmlSignLib(valor);
    recalcularSSLLib();
}

// toInt gives 0 when the text is not a number.
int TGeralConf::FormaEmissaoCodigo() const { return TipoEmissaoParaTexto(FormaEmissao).toInt(); }

// A format without a single known mark would show the same text for every alert, so the default is
// returned instead: "Erro" gives the default, "Erro: %MSG%" is kept. The stored text is not
// changed.
QString TGeralConf::FormatoAlerta() const
{
    for (const char* marca : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
        if (FFormatoAlerta.contains(QLatin1String(marca)))
            return FFormatoAlerta;
    return FormatoAlertaPadrao();
}

// FSSLLib is not copied: it follows from the selectors after the third setter. It may pass through
// libCustom between the calls.
void TGeralConf::Assign(const TGeralConf& origem)
{
    SetSSLCryptLib(origem.FSSLCryptLib);
    SetSSLHttpLib(origem.FSSLHttpLib);
    SetSSLXmlSignLib(origem.FSSLXmlSignLib);
    FormaEmissao = origem.FormaEmissao;
    Salvar = origem.Salvar;
    ExibirErroSchema = origem.ExibirErroSchema;
    FFormatoAlerta = origem.FFormatoAlerta;
    RetirarAcentos = origem.RetirarAcentos;
    RetirarEspacos = origem.RetirarEspacos;
    IdentarXML = origem.IdentarXML;
    ValidarDigest = origem.ValidarDigest;
}

void TGeralConf::GravarIni(ArquivoIni& ini) const
{
    const QString dfe = QStringLiteral("DFe");
    // The selectors are stored as the numbers of their enumerations, so reordering those
    // enumerations would change the meaning of files already written. They go to the shared DFe
    // section, before the session name is checked.
    ini.gravarInteiro(dfe, QStringLiteral("SSLCryptLib"), static_cast<int>(FSSLCryptLib));
    ini.gravarInteiro(dfe, QStringLiteral("SSLHttpLib"), static_cast<int>(FSSLHttpLib));
    ini.gravarInteiro(dfe, QStringLiteral("SSLXmlSignLib"), static_cast<int>(FSSLXmlSignLib));
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    ini.gravarInteiro(s, QStringLiteral("FormaEmissao"), static_cast<int>(FormaEmissao));
    ini.gravarInteiro(s, QStringLiteral("SalvarGer"), Salvar);
    ini.gravarInteiro(s, QStringLiteral("ExibirErroSchema"), ExibirErroSchema);
    // Writes the format in effect, so an unusable text is replaced by the default in the file.
    ini.gravarTexto(s, QStringLiteral("FormatoAlerta"), FormatoAlerta());
    ini.gravarInteiro(s, QStringLiteral("RetirarAcentos"), RetirarAcentos);
    ini.gravarInteiro(s, QStringLiteral("RetirarEspacos"), RetirarEspacos);
    ini.gravarInteiro(s, QStringLiteral("IdentarXML"), IdentarXML);
    ini.gravarInteiro(s, QStringLiteral("ValidarDigest"), ValidarDigest);
}

void TGeralConf::LerIni(const ArquivoIni& ini)
{
    const QString dfe = QStringLiteral("DFe");
    // Loading through the setters updates the facade and FSSLLib together, even when there is no
    // session name and the rest is skipped.
    SetSSLCryptLib(static_cast<TSSLCryptLib>(ini.lerInteiro(dfe, QStringLiteral("SSLCryptLib"), static_cast<int>(FSSLCryptLib))));
    SetSSLHttpLib(static_cast<TSSLHttpLib>(ini.lerInteiro(dfe, QStringLiteral("SSLHttpLib"), static_cast<int>(FSSLHttpLib))));
    SetSSLXmlSignLib(
        static_cast<TSSLXmlSignLib>(ini.lerInteiro(dfe, QStringLiteral("SSLXmlSignLib"), static_cast<int>(FSSLXmlSignLib))));
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    FormaEmissao = static_cast<TpcnTipoEmissao>(ini.lerInteiro(s, QStringLiteral("FormaEmissao"), static_cast<int>(FormaEmissao)));
    Salvar = ini.lerInteiro(s, QStringLiteral("SalvarGer"), Salvar) != 0;
    ExibirErroSchema = ini.lerInteiro(s, QStringLiteral("ExibirErroSchema"), ExibirErroSchema) != 0;
    FFormatoAlerta = ini.lerTexto(s, QStringLiteral("FormatoAlerta"), FormatoAlerta());
    RetirarAcentos = ini.lerInteiro(s, QStringLiteral("RetirarAcentos"), RetirarAcentos) != 0;
    RetirarEspacos = ini.lerInteiro(s, QStringLiteral("RetirarEspacos"), RetirarEspacos) != 0;
    IdentarXML = ini.lerInteiro(s, QStringLiteral("IdentarXML"), IdentarXML) != 0;
    ValidarDigest = ini.lerInteiro(s, QStringLiteral("ValidarDigest"), ValidarDigest) != 0;
}
