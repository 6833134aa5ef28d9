/*
 * Holds the repeating parts of an invoice, such as service items, deductions and instalments, as
 * plain records with public fields. One list template creates and owns the records, and a named
 * list class is derived from it for each record type. Code that fills a list calls New and then
 * sets the fields on the record it gets back.
 */
#pragma once

// The model's lists: each owns its items and frees them once; New appends an item with its defaults.
// An index outside 0..Count-1 raises EFxErroIndice and leaves the list as it was.

#include "nfse/conversao/ConversaoNFSe.h"

#include "dfe/util/FxBase.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

namespace quelvar::nfse {

template <class T>
class TNFSeColecao : public TFxObjectList<T> {
public:
    // The true hands ownership to the base list, which then deletes the items.
    TNFSeColecao() : TFxObjectList<T>(true) {}
    // The returned pointer is for filling in the item and still belongs to the list, so the caller
    // must not delete it or use it after the list is gone. T needs a default constructor.
    T *New()
    {
        T *item = new T();
        this->Add(item);
        return item;
    }
};

class TItemServicoCollectionItem {
public:
    QString Codigo;
    QString Descricao;
    Currency Quantidade, ValorUnitario, ValorTotal, ValorServicos, ValorDeducoes, ValorIss;
    double Aliquota = 0;
    Currency BaseCalculo, DescontoCondicionado, DescontoIncondicionado;
    QString Discriminacao;
    TnfseSimNao Tributavel = TnfseSimNao::snSim;
    Currency ValorPis, ValorCofins, ValorInss, ValorIr, ValorCsll, QuantidadeDiaria, ValorTaxaTurismo;
    QString CodServ;
    QString CodLCServ;
    // A text unit, separate from TipoUnidade: setting one doesn't change the other, and a new item
    // starts with "UN" here and tuHora there.
    QString Unidade = QStringLiteral("UN");
    // The retained federal taxes' bases and percentages of the item.
    Currency AlicotaISSST, ValorISSST, vDed, vBCINSS, pRetINSS, vRed, vBCRetIR, pRetIR, vBCCOFINS, pRetCOFINS,
        vBCCSLL, pRetCSLL, vBCPISPASEP, pRetPISPASEP;
    TUnidade TipoUnidade = TUnidade::tuHora;
    QString ItemListaServico;
};

class TDeducaoCollectionItem {
public:
    TnfseDeducaoPor DeducaoPor = TnfseDeducaoPor::dpNenhum;
    TnfseTipoDeducao TipoDeducao = TnfseTipoDeducao::tdNenhum;
    QString CpfCnpjReferencia;
    QString NumeroNFReferencia;
    Currency ValorTotalReferencia, PercentualDeduzir, ValorDeduzir;
};

class TParcelasCollectionItem {
public:
    // A new instalment starts as cpAVista, so other terms must be set explicitly.
    TnfseCondicaoPagamento Condicao = TnfseCondicaoPagamento::cpAVista;
    int Parcela = 0;
    QDateTime DataVencimento;
    Currency Valor;
};

class TemailCollectionItem {
public:
    QString emailCC;
};

class TDespesaCollectionItem {
public:
    QString nItemDesp;
    QString xDesp;
    QDateTime dDesp;
    Currency vDesp;
};

class TAssinaComChaveParamsCollectionItem {
public:
    QString Param;
    QString Conteudo;
};

class TQuartoCollectionItem {
public:
    int CodigoInternoQuarto = 0;
    int QtdHospedes = 0;
    QDateTime CheckIn;
    int QtdDiarias = 0;
    Currency ValorDiaria;
};

// Derived classes and not aliases, so each list is a type of its own that other headers can
// forward-declare.
class TItemServicoCollection : public TNFSeColecao<TItemServicoCollectionItem> {};
class TDeducaoCollection : public TNFSeColecao<TDeducaoCollectionItem> {};
class TParcelasCollection : public TNFSeColecao<TParcelasCollectionItem> {};
class TemailCollection : public TNFSeColecao<TemailCollectionItem> {};
class TDespesaCollection : public TNFSeColecao<TDespesaCollectionItem> {};
class TAssinaComChaveParamsCollection : public TNFSeColecao<TAssinaComChaveParamsCollectionItem> {};
class TQuartoCollection : public TNFSeColecao<TQuartoCollectionItem> {};

} // namespace quelvar::nfse
