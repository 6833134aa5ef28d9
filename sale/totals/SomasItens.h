/*
 * Declares free functions that read the item list or the finished totals and change neither, so
 * they can be called in any order among themselves. What matters is the moment: sums of shared
 * costs are right only after the spreads in TotaisNota have written the shares to the items. An
 * empty list gives zero.
 */
#pragma once
// The sums over the sale's items, each in list order with its own rounding, and the two values
// taken from the note totals.
#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "domain/model/Lista.h"

namespace somas {
// This and the next five read the bases and taxes written by the freight, insurance and expense
// spreads.
double getBcIcmsSeguro(const Lista<TItemNF>& l);
double getBcIcmsFrete(const Lista<TItemNF>& l);
double getBcIcmsOutrasDespesas(const Lista<TItemNF>& l);
double getIcmsFrete(const Lista<TItemNF>& l);
double getIcmsSeguro(const Lista<TItemNF>& l);
double getIcmsOutrasDespesas(const Lista<TItemNF>& l);
double getValorIcmsDesonerado(const Lista<TItemNF>& l);
double getValorIIProdutos(const Lista<TItemNF>& l);
double getFCP(const Lista<TItemNF>& l);
double getFCPST(const Lista<TItemNF>& l);
double getFCPSTRet(const Lista<TItemNF>& l);
Currency getICMSUFDest_Opc(const Lista<TItemNF>& l);
Currency getICMSUFRemet_Opc(const Lista<TItemNF>& l);
Currency getFCPUFDest_opc(const Lista<TItemNF>& l);
Currency getIPIDevol(const Lista<TItemNF>& l);
Currency getValorPisDescICMSProdutos(const Lista<TItemNF>& l);
Currency getValorCofinsDescICMSProdutos(const Lista<TItemNF>& l);
double getValorDescontoConvenioICMS(const Lista<TItemNF>& l);
double getValorCreditoSimplesNacional(const Lista<TItemNF>& l);
Currency getValorFreteItens(const Lista<TItemNF>& l);
Currency getValorCapatazia(const Lista<TItemNF>& l);
Currency getValorSiscomex(const Lista<TItemNF>& l);
Currency getValorAFRMM(const Lista<TItemNF>& l);
Currency getValorArmazenagem(const Lista<TItemNF>& l);
double getPesoBrutoTotal(const Lista<TItemNF>& l);
double getPesoLiquidoTotal(const Lista<TItemNF>& l);
// Unrounded; getValorTotalNF relies on this one, not on the rounded variant.
double getValorDescontoItens(const Lista<TItemNF>& l);
double getValorDescontoItensArredondado(const Lista<TItemNF>& l);
double getValorTotalOriginal(const Lista<TItemNF>& l);
double getValorTotalProdutos(const Lista<TItemNF>& l);
// importacaoExterior leaves the freight, insurance and expense bases out of the sum.
double getBcIcmsProdutos(const Lista<TItemNF>& l, bool importacaoExterior);
double getValorIcmsProdutos(const Lista<TItemNF>& l, bool importacaoExterior);
double getValorPisProdutos(const Lista<TItemNF>& l);
double getValorCofinsProdutos(const Lista<TItemNF>& l);
double getValorIpiProdutos(const Lista<TItemNF>& l);
double getValorProdutosPodemTerDesconto(const Lista<TItemNF>& l);
double getValorProdutosNaoPodemTerDesconto(const Lista<TItemNF>& l);
// Reads _vTotalNF, so the note total has to be calculated first.
double getValorDescontoImplicito(const TImpostosNF& t);
double getValorTotalComAcrescimo(const TImpostosNF& t);
}  // namespace somas
