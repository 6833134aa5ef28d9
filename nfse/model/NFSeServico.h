#pragma once

// The service of an RPS or NFS-e: its values, items and deductions, and the payment condition.
// Setting ItemServico or Parcelas takes over the given list's items; setting Deducao replaces the list.

#include "nfse/model/NFSeColecoes.h"

#include <memory>

namespace quelvar::nfse {

class TValores {
public:
    Currency ValorServicos, ValorDeducoes, ValorPis, ValorCofins, ValorInss, ValorIr, ValorCsll;
    TnfseSituacaoTributaria IssRetido = TnfseSituacaoTributaria::stNormal;
    Currency ValorIss, OutrasRetencoes, BaseCalculo;
    double Aliquota = 0;
    Currency AliquotaSN, AliquotaPis, AliquotaCofins, AliquotaInss, AliquotaIr, AliquotaCsll, OutrosDescontos,
        ValorLiquidoNfse, ValorIssRetido, DescontoCondicionado, DescontoIncondicionado;
    QString JustificativaDeducao;
    Currency valorOutrasRetencoes;
    QString DescricaoOutrasRetencoes;
    Currency ValorRepasse, ValorDespesasNaoTributaveis, ValorTotalRecebido, ValorTotalTributos;
};

class TDadosServico {
public:
    TDadosServico() : FDeducao(std::make_unique<TDeducaoCollection>()) {}

    TValores Valores;
    QString ItemListaServico; // the service-list item code
    QString CodigoCnae;
    QString CodigoTributacaoMunicipio;
    QString xCodigoTributacaoMunicipio;
    QString Discriminacao;
    QString CodigoMunicipio; // IBGE code of the place of service
    int CodigoPais = 0;
    TnfseExigibilidadeISS ExigibilidadeISS = TnfseExigibilidadeISS::exiExigivel;
    int MunicipioIncidencia = 0;
    QString NumeroProcesso;
    QString xItemListaServico; // the list item's description
    TItemServicoCollection ItemServico;
    TnfseResponsavelRetencao ResponsavelRetencao = TnfseResponsavelRetencao::ptTomador;
    QString Descricao;
    TOperacao Operacao = TOperacao::toSemDeducao;
    TTributacao Tributacao = TTributacao::ttIsentaISS;
    QString UFPrestacao;
    Currency ValorCargaTributaria, PercentualCargaTributaria;
    QString FonteCargaTributaria;

    // The items of `itens` move here (the old ones are freed); `itens` is left empty.
    void SetItemServico(TItemServicoCollection &&itens) { ItemServico.Assign(std::move(itens)); }
    TDeducaoCollection &Deducao() const { return *FDeducao; }
    // The model owns the given list from now on; the one it held is freed.
    void SetDeducao(std::unique_ptr<TDeducaoCollection> lista);

private:
    std::unique_ptr<TDeducaoCollection> FDeducao;
};

class TCondicaoPagamento {
public:
    TnfseCondicaoPagamento Condicao = TnfseCondicaoPagamento::cpAVista;
    int QtdParcela = 0;
    TParcelasCollection Parcelas;
    void SetParcelas(TParcelasCollection &&parcelas) { Parcelas.Assign(std::move(parcelas)); }
};

} // namespace quelvar::nfse
