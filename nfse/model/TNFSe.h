#pragma once

// One RPS (the receipt the shop sends) or one issued NFS-e (what the municipality returns). Writers,
// readers, the note list and the DANFS-e all work on it; it holds data only. Every part exists from
// construction on; setting email, Despesa or AssinaComChaveParams replaces the held list.

#include "nfse/model/NFSeCancelamento.h"
#include "nfse/model/NFSeServico.h"

namespace quelvar::nfse {

class TNFSe {
public:
    TNFSe();

    QString NomeArq;
    TInfID InfID;
    TIdentificacaoRps IdentificacaoRps;
    QDateTime DataEmissao;
    QDateTime DataEmissaoRps;
    QDateTime HoraEmissaoRps;
    TnfseNaturezaOperacao NaturezaOperacao = TnfseNaturezaOperacao::no1;
    TnfseRegimeEspecialTributacao RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retNenhum;
    TnfseSimNao OptanteSimplesNacional = TnfseSimNao::snNao;
    TnfseSimNao OptanteMEISimei = TnfseSimNao::snNao;
    QDateTime DataOptanteSimplesNacional;
    TnfseLogradouroLocalPrestacaoServico LogradouLocalPrestacaoServico = TnfseLogradouroLocalPrestacaoServico::llpTomador;
    TnfseSimNao IncentivadorCultural = TnfseSimNao::snNao;
    TnfseSimNao Producao = TnfseSimNao::snSim;
    TnfseStatusRPS Status = TnfseStatusRPS::srNormal;
    TIdentificacaoRps RpsSubstituido;
    QString SeriePrestacao;
    TDadosServico Servico;
    TQuartoCollection Quartos;
    TIdentificacaoPrestador Prestador;
    TDadosTomador Tomador;
    TIdentificacaoIntermediarioServico IntermediarioServico;
    TDadosConstrucaoCivil ConstrucaoCivil;
    TnfseSimNao DeducaoMateriais = TnfseSimNao::snSim;
    TCondicaoPagamento CondicaoPagamento;
    QString Numero;
    QString CodigoVerificacao;
    QString Competencia;
    QString NfseSubstituida;
    QString OutrasInformacoes;
    QString InformacoesComplementares;
    Currency ValorCredito;
    TDadosPrestador PrestadorServico;
    TIdentificacaoOrgaoGerador OrgaoGerador;
    TValoresNfse ValoresNfse;
    QString Autenticador;
    QString Link;
    QString NumeroLote;
    QString Protocolo;
    QDateTime dhRecebimento;
    QString Situacao;
    QString XML; // the document's XML as received or written
    TConfirmacaoCancelamento NfseCancelamento;
    QString NfseSubstituidora;
    QString MotivoCancelamento;
    QString ChaveNFSe;
    TnfseTEmissao TipoEmissao = TnfseTEmissao::teNormalNFSe;
    TnfseTEmpreitadaGlobal EmpreitadaGlobal = TnfseTEmpreitadaGlobal::EgOutros;
    QString ModeloNFSe = QStringLiteral("55");
    TnfseSimNao Cancelada = TnfseSimNao::snNao;
    TnfseCanhoto Canhoto = TnfseCanhoto::tcNenhum;
    TDadosTransportadora Transportadora;
    QString TipoRecolhimento;
    TnfseTTributacaoRPS TipoTributacaoRPS = TnfseTTributacaoRPS::ttTribnoMun;
    int id_sis_legado = 0;
    QString Assinatura;
    TnfseRegRec RegRec = TnfseRegRec::regNenhum;
    TnfseFrmRec FrmRec = TnfseFrmRec::frmNenhum;
    double PercentualCargaTributaria = 0, ValorCargaTributaria = 0;
    double PercentualCargaTributariaMunicipal = 0, ValorCargaTributariaMunicipal = 0;
    double PercentualCargaTributariaEstadual = 0, ValorCargaTributariaEstadual = 0;

    TDespesaCollection &Despesa() const { return *FDespesa; }
    TemailCollection &email() const { return *Femail; }
    TAssinaComChaveParamsCollection &AssinaComChaveParams() const { return *FAssinaComChaveParams; }
    // The model owns the given list from now on and frees the one it held; a null list reads as empty.
    void SetDespesa(std::unique_ptr<TDespesaCollection> lista);
    void Setemail(std::unique_ptr<TemailCollection> lista);
    void SetAssinaComChaveParams(std::unique_ptr<TAssinaComChaveParamsCollection> lista);

private:
    std::unique_ptr<TDespesaCollection> FDespesa;
    std::unique_ptr<TemailCollection> Femail;
    std::unique_ptr<TAssinaComChaveParamsCollection> FAssinaComChaveParams;
};

} // namespace quelvar::nfse
