// Weights typed for the note, and the typed totals of complement and ICMS-credit notes, shared
// evenly over the items.
#include "sale/totals/TotaisNota.h"

#include "platform/core/NumeroBr.h"
#include "sale/taxes/RegrasCST.h"
#include "sale/totals/SomasItens.h"

// tipo 1 means gross weight and other values net. The items get equal parts whatever their
// quantity, stored per unit: 30 over 3 items is 10 each, so an item with a quantity of 4 stores
// 2.5.
void TotaisNota::distribuirPesoNosItens(int tipo, Currency total) {
  auto& itens = m_m.itens();
  if (total <= Currency() || itens.empty()) return;
  const bool bruto = tipo == 1;
  const Currency atual = paraMoeda(bruto ? somas::getPesoBrutoTotal(itens) : somas::getPesoLiquidoTotal(itens));
  // An unchanged total returns early, so the items keep their own weights instead of being
  // levelled to equal parts.
  if (total == atual) return;
  const double parte = moeda(total.toDouble() / static_cast<double>(itens.size()));
  for (auto& i : itens) {
    if (i->_quantidade == 0) continue;  // an item without quantity takes no share
    (bruto ? i->_pesoBruto : i->_pesoLiquido) = parte / i->_quantidade;
  }
  (bruto ? totais()._vPesoBruto : totais()._vPesoLiquido) = total;
}

// The parts are equal, not weighted by price: an ICMS of 90 over 3 items puts 30 on each. A
// complement of value returns with its items and totals untouched.
void TotaisNota::distribuirTotaisNotaComplementar() {
  auto& ctx = m_m.contexto();
  auto& itens = m_m.itens();
  if (itens.empty() || ctx.notaComplementarDeValor) return;
  const double n = static_cast<double>(itens.size());
  const bool simples = ctx.simples();
  // A box that holds no number counts as 0.
  const double bc = ctx.baseCalculoICMS.valor(), icms = ctx.valorIcms.valor(), bcST = ctx.baseCalcIcmsSub.valor(),
               st = ctx.icmsSub.valor(), ipi = ctx.totalIpi.valor(), outras = ctx.outrasDesp.valor(),
               seguro = ctx.vlSeguro.valor();
  double total = 0;
  for (auto& p : itens) {
    TItemNF& i = *p;
    i._modBC_ICMS = 3;
    i._pRedBC_ICMS = i._pAliquota_ICMS = 0;
    if (icms > 0 || bc > 0) {
      // Under the simples regime the base is kept for code 900 and is 0 for the others; the ICMS
      // value is shared in both cases.
      i._vBC_ICMS = (simples && cst::codigo(i._CST_ICMS) != 900) ? 0.0 : bc / n;
      i._vICMS = icms / n;
    } else {
      ctx.baseCalculoICMS.texto = QStringLiteral("0,00");
      i._vBC_ICMS = i._vICMS = 0;
    }
    i._modBC_ST = 4;
    i._pRedBC_ST = 0;
    // The sum is tested, so a value in just one of the two boxes is enough to share both.
    if (st + bcST <= 0) {
      ctx.baseCalcIcmsSub.texto = QStringLiteral("0,00");
      i._pICMS_ST = i._vBC_ST = i._vICMS_ST = 0;
    } else {
      i._pICMS_ST = 100;
      i._vBC_ST = bcST / n;
      i._vICMS_ST = st / n;
    }
    if (ipi <= 0) {
      i._pIPI = i._vIPI = 0;
    } else {
      i._cEnq_IPI = QStringLiteral("999");
      i._CST_IPI = QStringLiteral("50");
      // The typed value stands by itself: the rate is a fixed 100 and the base is set to 0 below,
      // so _vIPI must not be worked out again from them.
      i._pIPI = 100;
      i._vIPI = ipi / n;
    }
    i._vBC_IPI = 0;
    if (outras > 0) {
      i._vOutro = outras / n;
      i._vBC_ICMS_Outro = i._pICMS_Outro = i._vICMS_Outro = 0;
    }
    if (seguro > 0) {
      i._vSeg = seguro / n;
      i._vBC_ICMS_Seg = i._pICMS_Seg = i._vICMS_Seg = 0;
    }
    total += i._vICMS_ST + i._vIPI + i._vOutro + i._vSeg;
  }
  ctx.total.texto = formatarNumeroBr(total, 2, false);
  TImpostosNF t;
  t._vFrete = paraMoeda(ctx.vlFrete.valor());
  t._vSeg = paraMoeda(seguro);
  t._vOutrasDespAcessoria = paraMoeda(outras);
  const bool ex = ctx.importacaoExterior();
  t._vBcIcmsProdutos = paraMoeda(somas::getBcIcmsProdutos(itens, ex));
  t._vIcmsProdutos = paraMoeda(somas::getValorIcmsProdutos(itens, ex));
  const QString cfop = itens.front()->_CFOP;
  // The first item's CFOP decides for the whole note. For these two the ST totals are added up
  // from the items, each converted to Currency first; for the others the engine's own methods give
  // them.
  if (cfop == QLatin1String("5603") || cfop == QLatin1String("6603")) {
    Currency b, v;
    for (auto& i : itens) {
      b += paraMoeda(i->_vBC_ST);
      v += paraMoeda(i->_vICMS_ST);
    }
    t._vBcIcmsSTProdutos = b;
    t._vIcmsSTProdutos = v;
  } else {
    t._vBcIcmsSTProdutos = paraMoeda(m_m.getBcIcmsSTProdutos());
    t._vIcmsSTProdutos = paraMoeda(m_m.getValorIcmsSTProdutos());
  }
  t._vIpiProdutos = paraMoeda(somas::getValorIpiProdutos(itens));
  // The new object replaces the old totals whole, so fields not set above go back to their
  // defaults. It has to be in place before getValorTotalNF, which is given no totals to work from.
  totais() = t;
  totais()._vTotalNF = paraMoeda(getValorTotalNF());
}

// Leaves the items carrying ICMS alone: 120 typed over 4 items puts 30 on each. With nothing
// typed, the CST and the ICMS fields stay as they are, but prices, quantities, ST and IPI are
// still zeroed.
void TotaisNota::distribuirTotaisNotaCreditoICMS() {
  auto& ctx = m_m.contexto();
  auto& itens = m_m.itens();
  if (itens.empty()) return;
  const double n = static_cast<double>(itens.size());
  const double icms = ctx.valorIcms.valor();
  ctx.total.texto = QStringLiteral("0,00");
  for (auto& p : itens) {
    TItemNF& i = *p;
    if (icms > 0) {
      // Keeps the first digit, the origin of the goods, and replaces the rest: 000 becomes 090,
      // and 0102 under simples becomes 0900.
      i._CST_ICMS = i._CST_ICMS.left(1) + (ctx.simples() ? QStringLiteral("900") : QStringLiteral("90"));
      i._modBC_ICMS = 3;
      i._pRedBC_ICMS = i._pAliquota_ICMS = i._vBC_ICMS = 0;
      i._vICMS = icms / n;
    }
    i._quantidade = i._precoUnitario = i._precoReal = 0;
    i._precoTotal = i._PrecoRealTotal = Currency();
    i._modBC_ST = 4;
    i._pRedBC_ST = i._pICMS_ST = i._vBC_ST = i._vICMS_ST = 0;
    i._pIPI = i._vIPI = i._vBC_IPI = 0;
  }
  ctx.baseCalcIcmsSub.texto = QStringLiteral("0,00");
  // Just the ICMS total is filled in; the other totals return to their defaults, since the items
  // no longer carry prices, ST or IPI.
  TImpostosNF t;
  t._vIcmsProdutos = paraMoeda(somas::getValorIcmsProdutos(itens, ctx.importacaoExterior()));
  totais() = t;
}
