#pragma once

// The parties of an RPS or NFS-e: provider, taker, intermediary, their addresses and contacts, and the
// small records around them. Plain values, copied as they are.

#include "nfse/model/NFSeColecoes.h"

namespace quelvar::nfse {

// The NFS-e's own address (not the customer address of the registrations).
class TEndereco {
public:
    bool EnderecoInformado = false;
    QString TipoLogradouro, Endereco, Numero, Complemento, TipoBairro, Bairro;
    QString CodigoMunicipio; // IBGE code as text
    QString UF, CEP, xMunicipio;
    int CodigoPais = 0;
    QString xPais;
};

class TContato {
public:
    QString Telefone, Email, DDD, TipoTelefone;
};

// The issuer's identification and the credentials some providers ask of it.
class TIdentificacaoPrestador {
public:
    QString Cnpj, InscricaoMunicipal, Token, Senha, FraseSecreta;
    int cUF = 0;
    QString InscricaoEstadual, ChaveAcesso;
    int Usuario = 0;
    QString CNPJ_Prefeitura;
    Currency ValorReceitaBruta;
    QDateTime DataInicioAtividade;
    QString crc, crc_estado; // the accountant's registration and its state
    QString RazaoSocial, Fantasia;
    TEndereco Endereco;
    QString Telefone, Email, Key, Auth, RequestId;
    int Resposta = 0;
};

class TDadosPrestador {
public:
    TIdentificacaoPrestador IdentificacaoPrestador;
    QString RazaoSocial, NomeFantasia;
    TEndereco Endereco;
    TContato Contato;
};

class TIdentificacaoTomador {
public:
    QString CpfCnpj, InscricaoMunicipal, InscricaoEstadual, DocTomadorEstrangeiro, Tipo;
};

class TDadosTomador {
public:
    TIdentificacaoTomador IdentificacaoTomador;
    QString RazaoSocial;
    TEndereco Endereco;
    TContato Contato;
    TnfseSimNao AtualizaTomador = TnfseSimNao::snSim;
    TnfseSimNao TomadorExterior = TnfseSimNao::snSim;
    QString NifTomador;
};

class TIdentificacaoIntermediarioServico {
public:
    QString RazaoSocial, CpfCnpj, InscricaoMunicipal;
    TnfseSituacaoTributaria IssRetido = TnfseSituacaoTributaria::stRetencao;
    QString EMail;
    QString CodigoMunicipio; // IBGE code; the 2.03 and 2.04 schemas require it
};

class TIdentificacaoOrgaoGerador {
public:
    QString CodigoMunicipio, Uf;
};

class TDadosConstrucaoCivil {
public:
    QString CodigoObra, Art, LogradouroObra, ComplementoObra, NumeroObra, BairroObra, CEPObra,
        CodigoMunicipioObra, UFObra;
    int CodigoPaisObra = 0;
    QString xPaisObra, nCei, nProj, nMatri, nNumeroEncapsulamento;
};

class TDadosTransportadora {
public:
    QString xNomeTrans, xCpfCnpjTrans, xInscEstTrans, xPlacaTrans, xEndTrans;
    int cMunTrans = 0;
    QString xMunTrans, xUFTrans;
    int cPaisTrans = 0;
    QString xPaisTrans;
    TnfseFrete vTipoFreteTrans = TnfseFrete::tfPrestador;
};

class TIdentificacaoRps {
public:
    QString Numero, Serie;
    TnfseTipoRPS Tipo = TnfseTipoRPS::trRPS;
};
class TMsgRetornoIdentificacaoRps : public TIdentificacaoRps {};

class TInfID {
public:
    QString ID;
};

class TValoresNfse {
public:
    Currency BaseCalculo;
    double Aliquota = 0;
    Currency ValorIss, ValorLiquidoNfse;
};

} // namespace quelvar::nfse
