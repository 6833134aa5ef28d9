/*
 * Keeps the web service settings: state, environment, proxy, timeouts, retries and the table of
 * services in Params. Proxy, timeout and SSL type changes are forwarded to the owner's SSL facade,
 * and copying or loading uses the same setters. LerParams fills Params from a file on disk when
 * that file has content, and otherwise from the table built into the program. Params is copied by
 * Assign but takes no part in GravarIni or LerIni, so loading settings does not load the table.
 */
#include "dfe/config/TWebServicesConf.h"

#include "dfe/config/SegredosIni.h"
#include "dfe/config/TConfiguracoes.h"
#include "dfe/services/FxServicosEmbutidos.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/util/FxErros.h"
#include "dfe/validators/UFs.h"
#include "platform/core/ArquivoIni.h"

#include <QFile>
#include <QFileInfo>

// An unknown or lower-case state is ignored without an error, and the previous one stays: "sp"
// changes nothing. FUF and FUFCodigo are changed together, so the code matches the state.
void TWebServicesConf::SetUF(const QString& valor)
{
    const int codigo = SiglaUFParaCodigo(valor);
    if (codigo <= 0 || valor != valor.toUpper())
        return;
    FUF = valor;
    FUFCodigo = codigo;
}

int TWebServicesConf::AmbienteCodigo() const { return TipoAmbienteParaTexto(Ambiente).toInt(); }

// Nome is used twice, for the setter's name and for the facade member, so both must be spelled the
// same: ProxyHost defines SetProxyHost and assigns ssl->ProxyHost. An unchanged value is not sent
// again.
#define QUELVAR_PROXY_SETTER(Nome, campo)                  \
    void TWebServicesConf::Set##Nome(const QString& valor) \
    {                                                      \
        if (valor == campo)                                \
            return;                                        \
        campo = valor;                                     \
        if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())    \
            ssl->Nome = valor;                             \
    }
QUELVAR_PROXY_SETTER(ProxyHost, FProxyHost)
QUELVAR_PROXY_SETTER(ProxyPort, FProxyPort)
QUELVAR_PROXY_SETTER(ProxyUser, FProxyUser)
QUELVAR_PROXY_SETTER(ProxyPass, FProxyPass)
#undef QUELVAR_PROXY_SETTER

void TWebServicesConf::SetTimeOut(int valor)
{
    // An equal value returns early, so a TimeOut changed directly on the facade is not overwritten
    // by setting the same number here again.
    if (valor == FTimeOut)
        return;
    FTimeOut = valor;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->TimeOut = valor;
}

void TWebServicesConf::SetTimeOutPorThread(bool valor)
{
    if (valor == FTimeOutPorThread)
        return;
    FTimeOutPorThread = valor;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->TimeOutPorThread = valor;
}

void TWebServicesConf::SetSSLType(TSSLType valor)
{
    if (valor == FSSLType)
        return;
    FSSLType = valor;
    if (TDFeSSL* ssl = FConfiguracoes->SSLDoDono())
        ssl->SSLType = valor;
}

// Returns the override table with line ends reduced to a single line feed, or empty when the file
// is missing or cannot be opened; the caller then turns to the built-in table.
QByteArray TWebServicesConf::LerIniServicosDoArquivo() const
{
    const QString arquivo = FConfiguracoes->Arquivos()->IniServicos();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return {};
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> linhas = file.readAll().split('\n');
    // Removing the carriage return comes before the trim of trailing lines, because a blank
    // Windows line would otherwise still hold one character. For example, "a\r\nb\r\n\r\n" becomes
    // "a\nb". Blank lines in the middle are kept.
    for (QByteArray& linha : linhas)
        if (linha.endsWith('\r'))
            linha.chop(1);
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas.join('\n');
}

QByteArray TWebServicesConf::LerIniServicosDoRecurso() const
{
    const QByteArray texto = TextoTabelaEmbutida(ResourceName);
    // There is nothing left to fall back on at this point, so an empty table is an error.
    // ResourceName must name an embedded table unless an override file supplies the text.
    if (texto.isEmpty())
        throw EFxDFeException(QStringLiteral("Recurso não encontrado: ") + ResourceName);
    return texto;
}

void TWebServicesConf::LerParams()
{
    QByteArray texto = LerIniServicosDoArquivo();
    // A file with nothing but white space counts as missing. A file with content replaces the
    // built-in table as a whole; the two are not merged. If the built-in table is not found
    // either, the exception leaves Params unchanged.
    if (texto.trimmed().isEmpty())
        texto = LerIniServicosDoRecurso();
    // Our tables and override files are UTF-8 text.
    Params = QString::fromUtf8(texto).split(QLatin1Char('\n'));
}

// Goes through the setters where they exist, so the target's own facade is updated. Params is
// taken as already loaded in origem, without reading the file or the resource again.
void TWebServicesConf::Assign(const TWebServicesConf& origem)
{
    ResourceName = origem.ResourceName;
    Visualizar = origem.Visualizar;
    SetUF(origem.FUF);
    Ambiente = origem.Ambiente;
    SetProxyHost(origem.FProxyHost);
    SetProxyPort(origem.FProxyPort);
    SetProxyUser(origem.FProxyUser);
    SetProxyPass(origem.FProxyPass);
    AguardarConsultaRet = origem.AguardarConsultaRet;
    SetTentativas(origem.FTentativas);
    SetIntervaloTentativas(origem.FIntervaloTentativas);
    AjustaAguardaConsultaRet = origem.AjustaAguardaConsultaRet;
    Salvar = origem.Salvar;
    Params = origem.Params;
    SetTimeOut(origem.FTimeOut);
    SetTimeOutPorThread(origem.FTimeOutPorThread);
    QuebradeLinha = origem.QuebradeLinha;
    TimeZoneConf.Assign(origem.TimeZoneConf);
    SetSSLType(origem.FSSLType);
}

void TWebServicesConf::GravarIni(ArquivoIni& ini) const
{
    const QString dfe = QStringLiteral("DFe");
    ini.gravarTexto(dfe, QStringLiteral("UF"), FUF);
    ini.gravarInteiro(dfe, QStringLiteral("TimeZone.Modo"), static_cast<int>(TimeZoneConf.ModoDeteccao()));
    ini.gravarTexto(dfe, QStringLiteral("TimeZone.Str"), TimeZoneConf.TimeZoneStr());
    // State, time zone and proxy go to fixed sections shared by components, so they are written
    // before the session check. The proxy password has the same key name as the certificate
    // password, Senha, and the section keeps them apart.
    const QString proxy = QStringLiteral("Proxy");
    ini.gravarTexto(proxy, QStringLiteral("Servidor"), FProxyHost);
    ini.gravarTexto(proxy, QStringLiteral("Porta"), FProxyPort);
    ini.gravarTexto(proxy, QStringLiteral("Usuario"), FProxyUser);
    // Encrypted as UTF-8 bytes; LerIni decodes the same way, so accented characters survive.
    ini.gravarTexto(proxy, QStringLiteral("Senha"), SegredosIni::Proteger(FConfiguracoes->ChaveCryptINI(), FProxyPass.toUtf8()));
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    ini.gravarInteiro(s, QStringLiteral("Ambiente"), static_cast<int>(Ambiente));
    ini.gravarInteiro(s, QStringLiteral("SalvarWS"), Salvar);
    ini.gravarInteiro(s, QStringLiteral("Timeout"), FTimeOut);
    ini.gravarInteiro(s, QStringLiteral("TimeoutPorThread"), FTimeOutPorThread);
    ini.gravarInteiro(s, QStringLiteral("Visualizar"), Visualizar);
    ini.gravarInteiro(s, QStringLiteral("AjustaAguardaConsultaRet"), AjustaAguardaConsultaRet);
    // Written as a signed number: 4294967295 goes out as -1, and the cast back to quint32 in
    // LerIni gives 4294967295 again.
    ini.gravarInteiro(s, QStringLiteral("AguardarConsultaRet"), static_cast<int>(AguardarConsultaRet));
    ini.gravarInteiro(s, QStringLiteral("IntervaloTentativas"), static_cast<int>(FIntervaloTentativas));
    ini.gravarInteiro(s, QStringLiteral("Tentativas"), FTentativas);
    ini.gravarInteiro(s, QStringLiteral("SSLType"), static_cast<int>(FSSLType));
    ini.gravarTexto(s, QStringLiteral("QuebradeLinha"), QuebradeLinha);
}

void TWebServicesConf::LerIni(const ArquivoIni& ini)
{
    const QString dfe = QStringLiteral("DFe");
    SetUF(ini.lerTexto(dfe, QStringLiteral("UF"), FUF));
    // The mode must be set before the time zone text is considered, because the text is applied
    // only in manual mode. In the other modes the stored text is ignored.
    TimeZoneConf.SetModoDeteccao(static_cast<TTimeZoneModoDeteccao>(
        ini.lerInteiro(dfe, QStringLiteral("TimeZone.Modo"), static_cast<int>(TimeZoneConf.ModoDeteccao()))));
    const QString fuso = ini.lerTexto(dfe, QStringLiteral("TimeZone.Str"), TimeZoneConf.TimeZoneStr());
    if (TimeZoneConf.ModoDeteccao() == TTimeZoneModoDeteccao::tzManual && !fuso.isEmpty())
        TimeZoneConf.SetTimeZoneStr(fuso);
    const QString proxy = QStringLiteral("Proxy");
    SetProxyHost(ini.lerTexto(proxy, QStringLiteral("Servidor"), FProxyHost));
    SetProxyPort(ini.lerTexto(proxy, QStringLiteral("Porta"), FProxyPort));
    SetProxyUser(ini.lerTexto(proxy, QStringLiteral("Usuario"), FProxyUser));
    // Older files scrambled the proxy password with the proxy host when there was no installation
    // key, so the host has to be read first. With a blank key and the host "proxy1", the legacy
    // key is "proxy1"; a key made only of spaces also counts as blank.
    const QByteArray chaveAntiga = FConfiguracoes->ChaveCryptINI().trimmed().isEmpty() ? FProxyHost.toUtf8()
                                                                                         : FConfiguracoes->ChaveCryptINI();
    // An encrypted password that does not open raises an exception here: state, time zone, host,
    // port and user are already applied, and the session values below are not read.
    SetProxyPass(QString::fromUtf8(SegredosIni::Abrir(FConfiguracoes->ChaveCryptINI(), chaveAntiga,
                                                      ini.lerTexto(proxy, QStringLiteral("Senha")))));
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    Ambiente = static_cast<TpcnTipoAmbiente>(ini.lerInteiro(s, QStringLiteral("Ambiente"), static_cast<int>(Ambiente)));
    Salvar = ini.lerInteiro(s, QStringLiteral("SalvarWS"), Salvar) != 0;
    // Applied through the setter so that the facade gets the loaded timeout; a direct assignment
    // to FTimeOut would leave it with the old one.
    SetTimeOut(ini.lerInteiro(s, QStringLiteral("Timeout"), FTimeOut));
    SetTimeOutPorThread(ini.lerInteiro(s, QStringLiteral("TimeoutPorThread"), FTimeOutPorThread) != 0);
    Visualizar = ini.lerInteiro(s, QStringLiteral("Visualizar"), Visualizar) != 0;
    AjustaAguardaConsultaRet = ini.lerInteiro(s, QStringLiteral("AjustaAguardaConsultaRet"), AjustaAguardaConsultaRet) != 0;
    AguardarConsultaRet = static_cast<quint32>(
        ini.lerInteiro(s, QStringLiteral("AguardarConsultaRet"), static_cast<int>(AguardarConsultaRet)));
    SetIntervaloTentativas(static_cast<quint32>(
        ini.lerInteiro(s, QStringLiteral("IntervaloTentativas"), static_cast<int>(FIntervaloTentativas))));
    SetTentativas(ini.lerInteiro(s, QStringLiteral("Tentativas"), FTentativas));
    SetSSLType(static_cast<TSSLType>(ini.lerInteiro(s, QStringLiteral("SSLType"), static_cast<int>(FSSLType))));
    QuebradeLinha = ini.lerTexto(s, QStringLiteral("QuebradeLinha"), QuebradeLinha);
}
