/*
 * Adds up item fields for the note totals, where the moment of rounding decides the last cent.
 * Most sums pass a field selector to one of four helpers: round once at the end, add as currency,
 * round after each addition, or round each term first. The remaining ones loop by hand because
 * they multiply, filter or leave the result unrounded. Swapping one helper for another can change
 * a total by cents: three terms of 0.004 give 0.01 when rounded once at the end, but 0.00 when
 * each term or each step is rounded.
 */
#include "sale/totals/SomasItens.h"

#include "sale/taxes/RegrasCST.h"

#include <cmath>

namespace somas {
namespace {

// A running sum rounded to the cent and below 10^11 is left bit for bit as it is by a zero term:
// such terms are skipped.
bool somaIntacta(double s) { return std::fabs(s) < 1e11; }

// Adds plain doubles and rounds only the final sum, so fractions of a cent from several items can
// build up into a whole one.
template <class F>
double somaArredondada(const Lista<TItemNF>& l, F campo) {
  double s = 0;
  for (const auto& i : l) s += campo(*i);
  return arred2(s);
}
// Adds in currency without rounding to the cent, so the caller receives whatever decimals the
// currency type keeps.
template <class F>
Currency somaMoeda(const Lista<TItemNF>& l, F campo) {
  Currency s;
  for (const auto& i : l)
    if (const double v = campo(*i); v != 0) s += paraMoeda(v);  // a zero adds nothing
  return s;
}
// A term kept as currency, converted the way a double term is; a zero one without converting.
Currency comoMoeda(Currency c) { return c.isZero() ? Currency() : paraMoeda(c.toDouble()); }

// Each term as currency, the running sum rounded to 2 after each addition and at the end.
template <class F>
double somaCorrente(const Lista<TItemNF>& l, F campo) {
  // The sum goes back to two decimals at each step, which makes the result depend on the order of
  // the list.
  double s = 0;
  for (const auto& i : l) {
    const Currency v = comoMoeda(campo(*i));
    if (!v.isZero() || !somaIntacta(s)) s = arred2((paraMoeda(s) + v).toDouble());
  }
  return arred2(s);
}
// Rounds each term to the cent before adding, so the result equals the sum of the item values as
// shown with two decimals.
template <class F>
Currency somaTermosArredondados(const Lista<TItemNF>& l, F campo) {
  Currency s;
  for (const auto& i : l)
    if (const double v = campo(*i); v != 0) s += paraMoeda(arred2(v));  // a zero adds nothing
  return s;
}

}  // namespace

double getBcIcmsSeguro(const Lista<TItemNF>& l) { return somaArredondada(l, [](const TItemNF& i) { return i._vBC_ICMS_Seg; }); }
double getBcIcmsFrete(const Lista<TItemNF>& l) { return somaArredondada(l, [](const TItemNF& i) { return i._vBC_ICMS_Frete; }); }
double getBcIcmsOutrasDespesas(const Lista<TItemNF>& l) {
  return somaArredondada(l, [](const TItemNF& i) { return i._vBC_ICMS_Outro; });
}
double getIcmsFrete(const Lista<TItemNF>& l) { return somaArredondada(l, [](const TItemNF& i) { return i._vICMS_Frete; }); }
double getIcmsSeguro(const Lista<TItemNF>& l) { return somaArredondada(l, [](const TItemNF& i) { return i._vICMS_Seg; }); }
double getIcmsOutrasDespesas(const Lista<TItemNF>& l) {
  return somaArredondada(l, [](const TItemNF& i) { return i._vICMS_Outro; });
}
// Rounds after each addition like somaCorrente, but on plain doubles with no trip through
// currency.
double getValorIcmsDesonerado(const Lista<TItemNF>& l) {
  double s = 0;
  for (const auto& i : l)
    if (i->_vICMSDeson != 0 || !somaIntacta(s)) s = arred2(s + i->_vICMSDeson);
  return arred2(s);
}
double getValorIIProdutos(const Lista<TItemNF>& l) { return somaArredondada(l, [](const TItemNF& i) { return i._vII; }); }
double getFCP(const Lista<TItemNF>& l) { return somaCorrente(l, [](const TItemNF& i) { return i._vFCP; }); }
double getFCPST(const Lista<TItemNF>& l) { return somaCorrente(l, [](const TItemNF& i) { return i._vFCPST; }); }
double getFCPSTRet(const Lista<TItemNF>& l) {
  return somaCorrente(l, [](const TItemNF& i) { return i._vFCPSTRet; });
}
Currency getICMSUFDest_Opc(const Lista<TItemNF>& l) { return somaMoeda(l, [](const TItemNF& i) { return i._vICMSUFDest; }); }
Currency getICMSUFRemet_Opc(const Lista<TItemNF>& l) {
  return somaMoeda(l, [](const TItemNF& i) { return i._vICMSUFRemet; });
}
Currency getFCPUFDest_opc(const Lista<TItemNF>& l) { return somaMoeda(l, [](const TItemNF& i) { return i._vFCPUFDest; }); }
Currency getIPIDevol(const Lista<TItemNF>& l) { return somaMoeda(l, [](const TItemNF& i) { return i._vIPIDevol_Opc; }); }
// The choice is made item by item: the value with ICMS taken out when it is positive, else the
// plain PIS. Items with 1.50 against 1.65, and 0 against 1.65, give 1.50 + 1.65 = 3.15.
Currency getValorPisDescICMSProdutos(const Lista<TItemNF>& l) {
  return paraMoeda(somaArredondada(l, [](const TItemNF& i) {
    return i._vPisDescICMS > Currency() ? i._vPisDescICMS.toDouble() : i._vPIS;
  }));
}
// Same choice per item as for PIS, with the COFINS fields.
Currency getValorCofinsDescICMSProdutos(const Lista<TItemNF>& l) {
  return paraMoeda(somaArredondada(l, [](const TItemNF& i) {
    return i._vCofinsDescICMS > Currency() ? i._vCofinsDescICMS.toDouble() : i._vCOFINS;
  }));
}
// Items that are not goods count as 0; the currency sum is rounded to the cent once.
double getValorDescontoConvenioICMS(const Lista<TItemNF>& l) {
  return arred2(somaMoeda(l, [](const TItemNF& i) { return i._isProduto ? i._vDescontoConvenioICMS : 0.0; }).toDouble());
}
// Left unrounded; calcularTotaisTributos turns it into currency. Zero or negative credits are
// skipped.
double getValorCreditoSimplesNacional(const Lista<TItemNF>& l) {
  double s = 0;
  for (const auto& i : l)
    if (i->_isProduto && i->_vCredICMSSN > 0) s += i->_vCredICMSSN;
  return s;
}
// ratearFrete compares this sum with the freight to find the remainder, so the terms are rounded
// to the cent just as the shares were.
Currency getValorFreteItens(const Lista<TItemNF>& l) {
  return somaTermosArredondados(l, [](const TItemNF& i) { return i._vFrete; });
}
// The four import cost sums read currency fields, which pass through double because the selector
// has to return one.
Currency getValorCapatazia(const Lista<TItemNF>& l) {
  return somaTermosArredondados(l, [](const TItemNF& i) { return i._capatazia.toDouble(); });
}
Currency getValorSiscomex(const Lista<TItemNF>& l) {
  return somaTermosArredondados(l, [](const TItemNF& i) { return i._siscomex.toDouble(); });
}
Currency getValorAFRMM(const Lista<TItemNF>& l) {
  return somaTermosArredondados(l, [](const TItemNF& i) { return i._AFRMM.toDouble(); });
}
Currency getValorArmazenagem(const Lista<TItemNF>& l) {
  return somaTermosArredondados(l, [](const TItemNF& i) { return i._armazenagem.toDouble(); });
}
// The item weight is per unit: 2.5 with a quantity of 4 adds 10. Nothing is rounded here, and only
// goods count.
double getPesoBrutoTotal(const Lista<TItemNF>& l) {
  double s = 0;
  for (const auto& i : l)
    if (i->_isProduto) s += i->_pesoBruto * i->_quantidade;
  return s;
}
double getPesoLiquidoTotal(const Lista<TItemNF>& l) {
  double s = 0;
  for (const auto& i : l)
    if (i->_isProduto) s += i->_pesoLiquido * i->_quantidade;
  return s;
}
// Keeps fractions of a cent: two discounts of 1.004 give 2.008, whereas the rounded variant below
// gives 2.00.
double getValorDescontoItens(const Lista<TItemNF>& l) {
  double s = 0;
  for (const auto& i : l) s += i->_vDesconto;
  return s;
}
double getValorDescontoItensArredondado(const Lista<TItemNF>& l) {
  return arred2(somaTermosArredondados(l, [](const TItemNF& i) { return i._vDesconto; }).toDouble());
}
// Uses the original price instead of the real one, with the same rounding per line as the goods
// total.
double getValorTotalOriginal(const Lista<TItemNF>& l) {
  double s = 0;
  for (const auto& i : l) s += arred2(moeda(i->_quantidade * i->_precoOriginal));
  return arred2(s);
}
// Each line is rounded before it is added, so the total matches the printed lines: three lines of
// 1 × 1.004 give 3.00, not 3.01. The rateio proportions divide by this value.
double getValorTotalProdutos(const Lista<TItemNF>& l) {
  double s = 0;
  for (const auto& i : l) s += arred2(moeda(i->_quantidade * i->_precoReal));
  return arred2(moeda(s));
}
// Outside the exterior import case the shares join the base: 100 plus freight 10, insurance 5 and
// other expenses 5 gives 120. With the flag set only the item's own 100 counts.
double getBcIcmsProdutos(const Lista<TItemNF>& l, bool importacaoExterior) {
  return somaArredondada(l, [importacaoExterior](const TItemNF& i) {
    if (!i._isProduto) return 0.0;
    return importacaoExterior ? i._vBC_ICMS : i._vBC_ICMS + i._vBC_ICMS_Frete + i._vBC_ICMS_Seg + i._vBC_ICMS_Outro;
  });
}
// The flag must be the same one given to getBcIcmsProdutos, or the tax total would include shares
// that its base leaves out.
double getValorIcmsProdutos(const Lista<TItemNF>& l, bool importacaoExterior) {
  return somaArredondada(l, [importacaoExterior](const TItemNF& i) {
    return importacaoExterior ? i._vICMS : i._vICMS + i._vICMS_Frete + i._vICMS_Seg + i._vICMS_Outro;
  });
}
double getValorPisProdutos(const Lista<TItemNF>& l) { return somaArredondada(l, [](const TItemNF& i) { return i._vPIS; }); }
double getValorCofinsProdutos(const Lista<TItemNF>& l) {
  return somaArredondada(l, [](const TItemNF& i) { return i._vCOFINS; });
}
double getValorIpiProdutos(const Lista<TItemNF>& l) {
  // A note whose items carry returned IPI (a return to a supplier) totals the returned IPI.
  bool devolvido = false;
  // One positive returned IPI switches the whole list, so the full scan has to finish before any
  // summing starts.
  for (const auto& i : l) devolvido = devolvido || i->_vIPIDevol_Opc > 0;
  return somaArredondada(l, [devolvido](const TItemNF& i) { return devolvido ? i._vIPIDevol_Opc : i._vIPI; });
}
namespace {
// Takes the items whose _temDesconto equals the flag, so the two functions below split the list
// with no item in both or in neither.
double valorComDesconto(const Lista<TItemNF>& l, bool comDesconto) {
  double s = 0;
  for (const auto& i : l)
    if (i->_temDesconto == comDesconto) s = arred2((paraMoeda(s) + paraMoeda(i->_quantidade * i->_precoReal)).toDouble());
  return arred2(s);
}
}  // namespace
double getValorProdutosPodemTerDesconto(const Lista<TItemNF>& l) { return valorComDesconto(l, true); }
double getValorProdutosNaoPodemTerDesconto(const Lista<TItemNF>& l) { return valorComDesconto(l, false); }

// The gap between the listed components and the note total: 100 goods + 10 IPI + 5 freight against
// a total of 105 gives 10.
double getValorDescontoImplicito(const TImpostosNF& t) {
  return (t._vTotalProdutos + t._vIpiProdutos + t._vFrete + t._vSeg + t._vOutrasDespAcessoria - t._vTotalNF).toDouble();
}
// A negative percentage stands for a surcharge, and the result is the raised total, not the
// surcharge alone: -10 on 200 gives 110 / 100 × 200 = 220. Zero or a positive percentage gives 0.
double getValorTotalComAcrescimo(const TImpostosNF& t) {
  if (t._pDesconto >= 0) return 0;
  return (100.0 - t._pDesconto) / 100.0 * t._vTotalNF.toDouble();
}

}  // namespace somas
