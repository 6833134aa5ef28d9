#pragma once

// What a provider file says about its dialect: addresses, SOAP actions, namespaces, prefixes, schemas,
// signing switches and the envelope templates. Plain records, filled by the loader and copied by value.

#include <QString>

namespace quelvar::nfse {

struct TConfigGeral {
    QString VersaoSoap, Prefixo2, Prefixo3, Prefixo4, Identificador, QuebradeLinha, RetornoNFSe, ProLinkNFSe,
        HomLinkNFSe, DadosSenha;
    bool UseCertificateHTTP = false;
};

// The provider's published test accounts, sent instead of the issuer's in homologation (WebFisco), one set
// for Simples Nacional issuers and one for the others. Section [CredenciaisHomologacao] of the provider file.
struct CredenciaisTesteWebFisco {
    QString UsuarioTesteSimples, UsuarioTesteDemais, SenhaTeste;
    QString CnpjPrefeituraTeste, CnpjPrestadorTesteSimples, CnpjPrestadorTesteDemais;
};

struct TConfigNameSpace {
    QString Producao, Homologacao;
};

struct TConfigAssinar {
    bool RPS = false, Lote = false, URI = false, ConsSit = false, ConsLote = false, ConsNFSeRps = false,
         ConsNFSe = false, Cancelar = false, RpsGerar = false, LoteGerar = false, SubstituirRps = false,
         Substituir = false, AbrirSessao = false, FecharSessao = false, ConsURL = false;
};

struct TConfigXML {
    QString Layout, VersaoDados, VersaoXML, NameSpace;
    bool CabecalhoStr = false, DadosStr = false;
    QString VersaoAtrib;
};

struct TConfigSchemas {
    bool Validar = false;
    QString DefTipos, Cabecalho, ServicoTeste, ServicoEnviar, ServicoConSit, ServicoConLot, ServicoConRps,
        ServicoConSeqRps, ServicoConNfse, ServicoCancelar, ServicoGerar, ServicoEnviarSincrono, ServicoSubstituir,
        ServicoAbrirSessao, ServicoFecharSessao, ServicoConURL;
};

struct TConfigSoapAction {
    QString Teste, Recepcionar, ConsSit, ConsLote, ConsNFSeRps, ConsNFSe, Cancelar, Gerar, RecSincrono, Substituir,
        AbrirSessao, FecharSessao, ConsURL;
};

struct TConfigURL {
    QString HomRecepcaoLoteRPS, HomConsultaLoteRPS, HomConsultaNFSeRPS, HomConsultaSitLoteRPS, HomConsultaSeqRPS,
        HomConsultaNFSe, HomCancelaNFSe, HomGerarNFSe, HomRecepcaoSincrono, HomSubstituiNFSe, HomAbrirSessao,
        HomFecharSessao, HomConsultaURL;
    QString ProRecepcaoLoteRPS, ProConsultaLoteRPS, ProConsultaNFSeRPS, ProConsultaSitLoteRPS, ProConsultaSeqRPS,
        ProConsultaNFSe, ProCancelaNFSe, ProGerarNFSe, ProRecepcaoSincrono, ProSubstituiNFSe, ProAbrirSessao,
        ProFecharSessao, ProConsultaURL;
};

// The element names from which the answer handling takes each operation's answer.
struct TConfigGrupoMsgRet {
    QString GrupoMsg, Recepcionar, ConsSit, ConsLote, ConsNFSeRps, ConsNFSe, Cancelar, Gerar, RecSincrono,
        Substituir, AbrirSessao, FecharSessao, ConsURL;
};

// Clean-ups the answer handling applies.
struct TConfigRemover {
    bool QuebradeLinhaRetorno = false, EComercial = false, Tabulacao = false, TagQuebradeLinhaUnica = false,
         TagTransform = false;
};

struct TParamEnvelope {
    QString Envelope; // the operation's SOAP envelope template
    bool IncluiEncodingCab = false, IncluiEncodingDados = false, CabecalhoStr = false, DadosStr = false;
    QString TagGrupo;    // root element of the request body
    QString TagElemento; // element signed or wrapped inside it
    QString DocElemento; // document element of the signature
    QString InfElemento; // element that carries the Id
};

struct TConfigEnvelope {
    QString CabecalhoMsg;
    TParamEnvelope Recepcionar, Teste, ConsSit, ConsLote, ConsNFSeRps, ConsNFSe, Cancelar, Gerar, RecSincrono,
        Substituir, AbrirSessao, FecharSessao, ConsURL;
};

} // namespace quelvar::nfse
