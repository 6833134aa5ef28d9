/*
 * Declares the general settings: the SSL selectors, the emission form, the alert format and the
 * switches for handling XML. The selectors are changed through setters that inform the owner's
 * facade and keep SSLLib() in agreement with them, while the public fields are plain values with
 * no side effect.
 */
#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/ssl/DFeSSLTipos.h"

#include <QString>

class ArquivoIni;
class TConfiguracoes;

class TGeralConf {
public:
    explicit TGeralConf(TConfiguracoes* dono) : FConfiguracoes(dono) {}
    virtual ~TGeralConf() = default;

    TSSLLib SSLLib() const { return FSSLLib; }
    void SetSSLLib(TSSLLib valor);
    TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib valor);
    TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib valor);

    TpcnTipoEmissao FormaEmissao = TpcnTipoEmissao::teNormal;
    int FormaEmissaoCodigo() const;
    bool Salvar = true;
    bool ExibirErroSchema = true;
    QString FormatoAlerta() const;
    /* Takes any text; the check for known marks happens in FormatoAlerta() when it is read. */
    void SetFormatoAlerta(const QString& valor) { FFormatoAlerta = valor; }
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    bool ValidarDigest = true;

    static QString FormatoAlertaPadrao();

    virtual void Assign(const TGeralConf& origem);
    virtual void GravarIni(ArquivoIni& ini) const;
    virtual void LerIni(const ArquivoIni& ini);

protected:
    TConfiguracoes* FConfiguracoes;

private:
    void recalcularSSLLib();
    /* The four initial values form the libNone preset, so they agree from the start. Nothing is
       sent to the facade until a setter is called. */
    TSSLLib FSSLLib = TSSLLib::libNone;
    TSSLCryptLib FSSLCryptLib = TSSLCryptLib::cryNone;
    TSSLHttpLib FSSLHttpLib = TSSLHttpLib::httpNone;
    TSSLXmlSignLib FSSLXmlSignLib = TSSLXmlSignLib::xsNone;
    /* False only while SetSSLLib is applying a preset. */
    bool FRecalcular = true;
    QString FFormatoAlerta = FormatoAlertaPadrao();
};
