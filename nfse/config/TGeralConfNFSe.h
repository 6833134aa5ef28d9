#pragma once

// The NFS-e component's general settings: the municipality served and, through it, the provider and
// everything its files say. Writing CodigoMunicipio (not 0) loads Cidades.ini and the provider's file
// at once; a missing file or an unknown municipality raises EFxNFSeException, keeping what was read.

#include "nfse/config/ConfigProvedorNFSe.h"
#include "nfse/config/TEmitenteConfNFSe.h"
#include "nfse/conversao/ProvedoresNFSe.h"

#include "dfe/config/TGeralConf.h"

class ArquivoIni;

namespace quelvar::nfse {

class TGeralConfNFSe : public TGeralConf {
public:
    explicit TGeralConfNFSe(TConfiguracoes *dono) : TGeralConf(dono) {}

    int CodigoMunicipio() const { return FCodigoMunicipio; }
    void SetCodigoMunicipio(int codigo);
    // Loads the configuration of the current CodigoMunicipio.
    void SetConfigMunicipio();

    TnfseProvedor Provedor() const { return FProvedor; }
    const QString &xProvedor() const { return FxProvedor; }
    const QString &xMunicipio() const { return FxMunicipio; }
    const QString &xUF() const { return FxUF; }
    const QString &xNomeURL_H() const { return FxNomeURL_H; }
    const QString &xNomeURL_P() const { return FxNomeURL_P; }
    const QString &xLinkURL_H() const { return FxLinkURL_H; }
    const QString &xLinkURL_P() const { return FxLinkURL_P; }
    const QString &Banco_P() const { return FBanco_P; }
    const QString &Banco_H() const { return FBanco_H; }

    QString SenhaWeb; // used when the issuer's own is empty
    QString UserWeb;
    QString CNPJPrefeitura;
    bool ConsultaLoteAposEnvio = false;
    QString PathIniCidades;
    QString PathIniProvedor;
    TEmitenteConfNFSe &Emitente() { return FEmitente; }
    const TEmitenteConfNFSe &Emitente() const { return FEmitente; }
    QString Key, Auth, RequestId; // credentials of the providers that authenticate by key
    int Resposta = 0;

    const TConfigGeral &ConfigGeral() const { return FConfigGeral; }
    const TConfigNameSpace &ConfigNameSpace() const { return FConfigNameSpace; }
    const TConfigAssinar &ConfigAssinar() const { return FConfigAssinar; }
    const TConfigXML &ConfigXML() const { return FConfigXML; }
    const TConfigSchemas &ConfigSchemas() const { return FConfigSchemas; }
    const TConfigSoapAction &ConfigSoapAction() const { return FConfigSoapAction; }
    const TConfigURL &ConfigURL() const { return FConfigURL; }
    const TConfigEnvelope &ConfigEnvelope() const { return FConfigEnvelope; }
    const TConfigGrupoMsgRet &ConfigGrupoMsgRet() const { return FConfigGrupoMsgRet; }
    const TConfigRemover &ConfigRemover() const { return FConfigRemover; }
    const CredenciaisTesteWebFisco &CredenciaisHomologacao() const { return FCredenciaisHomologacao; }

private:
    friend class LeitorProvedorNFSe;
    void lerMunicipio(const ::ArquivoIni &ini);

    int FCodigoMunicipio = 0;
    TnfseProvedor FProvedor = TnfseProvedor::proNenhum;
    QString FxProvedor, FxMunicipio, FxUF, FxNomeURL_H, FxNomeURL_P, FxLinkURL_H, FxLinkURL_P, FBanco_P, FBanco_H;
    TEmitenteConfNFSe FEmitente;
    TConfigGeral FConfigGeral;
    TConfigNameSpace FConfigNameSpace;
    TConfigAssinar FConfigAssinar;
    TConfigXML FConfigXML;
    TConfigSchemas FConfigSchemas;
    TConfigSoapAction FConfigSoapAction;
    TConfigURL FConfigURL;
    TConfigEnvelope FConfigEnvelope;
    TConfigGrupoMsgRet FConfigGrupoMsgRet;
    TConfigRemover FConfigRemover;
    CredenciaisTesteWebFisco FCredenciaisHomologacao;
};

} // namespace quelvar::nfse
