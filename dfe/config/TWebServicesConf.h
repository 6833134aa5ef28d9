/*
 * Holds the settings used to reach the web services: state, environment, proxy, retries, timeout
 * and the service table text. Plain options are public fields, while values with a rule on them,
 * such as the retry count, are private and change through setters. The table loader and its two
 * sources are virtual, so a derived class can replace where the table comes from.
 */
#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/ssl/DFeSSLTipos.h"
#include "dfe/validators/FusoHorario.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ArquivoIni;
class TConfiguracoes;

class TWebServicesConf {
public:
    explicit TWebServicesConf(TConfiguracoes* dono) : FConfiguracoes(dono) {}
    virtual ~TWebServicesConf() = default;

    QString ResourceName = QStringLiteral("FxServicos");
    bool Visualizar = false;
    const QString& UF() const { return FUF; }
    void SetUF(const QString& valor);
    int UFCodigo() const { return FUFCodigo; }
    TpcnTipoAmbiente Ambiente = TpcnTipoAmbiente::taHomologacao;
    int AmbienteCodigo() const;

    const QString& ProxyHost() const { return FProxyHost; }
    void SetProxyHost(const QString& valor);
    const QString& ProxyPort() const { return FProxyPort; }
    void SetProxyPort(const QString& valor);
    const QString& ProxyUser() const { return FProxyUser; }
    void SetProxyUser(const QString& valor);
    const QString& ProxyPass() const { return FProxyPass; }
    void SetProxyPass(const QString& valor);

    quint32 AguardarConsultaRet = 0;
    int Tentativas() const { return FTentativas; }
    // Zero and negative counts become 5, the field's own default, so SetTentativas(0) restores the
    // default instead of turning attempts off; 3 stays 3.
    void SetTentativas(int valor) { FTentativas = valor <= 0 ? 5 : valor; }
    quint32 IntervaloTentativas() const { return FIntervaloTentativas; }
    // 1000 is a floor: 200 is stored as 1000, and 2500 is kept.
    void SetIntervaloTentativas(quint32 valor) { FIntervaloTentativas = valor < 1000 ? 1000 : valor; }
    bool AjustaAguardaConsultaRet = false;
    bool Salvar = false;
    QStringList Params;
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int valor);
    bool TimeOutPorThread() const { return FTimeOutPorThread; }
    void SetTimeOutPorThread(bool valor);
    QString QuebradeLinha = QStringLiteral("|");
    TTimeZoneConf TimeZoneConf;
    TSSLType SSLType() const { return FSSLType; }
    void SetSSLType(TSSLType valor);

    // The table text: the override file when it exists and is not empty, else the built-in table.
    virtual void LerParams();
    virtual QByteArray LerIniServicosDoArquivo() const;
    virtual QByteArray LerIniServicosDoRecurso() const;

    virtual void Assign(const TWebServicesConf& origem);
    virtual void GravarIni(ArquivoIni& ini) const;
    virtual void LerIni(const ArquivoIni& ini);

protected:
    // Borrowed pointer: the destructor is defaulted and does not delete it.
    TConfiguracoes* FConfiguracoes;

private:
    QString FUF = QStringLiteral("SP");
    // Must name the same state as FUF: 35 is the code of SP in the table behind
    // CodigoIBGEParaSiglaUF.
    int FUFCodigo = 35;
    QString FProxyHost, FProxyPort, FProxyUser, FProxyPass;
    int FTentativas = 5;
    quint32 FIntervaloTentativas = 1000;
    int FTimeOut = 5000;
    bool FTimeOutPorThread = false;
    TSSLType FSSLType = TSSLType::LT_all;
};
