// Freight, insurance, other expenses and import costs shared over the goods items by value,
// with the ICMS of each share; the rounding remainder goes to the first goods item.
#include "sale/totals/TotaisNota.h"

#include "sale/taxes/RegrasCST.h"
#include "sale/totals/SomasItens.h"

namespace {
// Fraction of the total, so 30 out of 120 gives 0.25. A zero total gives 0, which leaves the whole
// amount to the remainder step of the caller.
double proporcao(Currency parte, double total) { return total != 0 ? parte.toDouble() / total : 0.0; }
}  // namespace

// The item that absorbs rounding remainders. The pointer is not owned, and it is null when the
// list holds no goods, so callers test it.
TItemNF* TotaisNota::primeiroProduto() {
  for (auto& i : m_m.itens())
    if (i->_isProduto) return i.get();
  return nullptr;
}

bool TotaisNota::freteCompoeBaseIcms() const {
  const auto& ctx = m_m.contexto();
  return ctx.janelaDestinatario && ctx.tipoFrete != 5;
}

// Puts the ICMS inside its own base for imports: 82.00 at 18% becomes 82.00 / 0.82 = 100.00. A
// rate of 100 or more would make the divisor zero or negative, so the base then comes back
// unchanged.
double TotaisNota::grossUpImportacao(double base, double aliquota) const {
  const auto& ctx = m_m.contexto();
  if (!ctx.importacao || ctx.dest.UF == QLatin1String("EX")) return base;
  const double divisor = (100.0 - aliquota) / 100.0;
  return divisor > 0 ? arred2(base / divisor) : base;
}

void TotaisNota::ratearFrete(double totalProdutos) {
  auto& ctx = m_m.contexto();
  auto& itens = m_m.itens();
  if (itens.empty() || ctx.notaComplementarDeQuantidade) return;
  const double frete = ctx.vlFrete.valor();
  for (auto& p : itens) {
    TItemNF& i = *p;
    // No freight gives every share and base 0 without converting them.
    i._vFrete = i._isProduto && frete != 0 ? moeda(arred2(frete * proporcao(i._PrecoRealTotal, totalProdutos))) : 0.0;
    if (cst::tributadoICMS(i._CST_ICMS)) {
      double base = i._vFrete != 0 ? grossUpImportacao(i._vFrete, i._pAliquota_ICMS) : 0.0;
      // The freight share stays on the item even when it does not enter the ICMS base.
      if (!freteCompoeBaseIcms()) base = 0;
      i._vBC_ICMS_Frete = base;
      i._pICMS_Frete = base > 0 ? i._pAliquota_ICMS : 0.0;
      i._vICMS_Frete = base > 0 ? valorPorAliquota(i._pICMS_Frete, base) : 0.0;
    }
    // Done after the share is stored, so the IPI calculation finds the new freight on the item.
    if ((ctx.agregarFreteAoIPI || ctx.importacao) && i._pIPI > 0) {
      m_m.definirProdutoAtual(m_m.consultas().produto(i._codigo));
      m_m.calcularIPI(i);
    }
  }
  // Compared as currency, so binary noise of the doubles is not taken for a missing cent.
  const Currency diferenca = paraMoeda(frete) - somas::getValorFreteItens(itens);
  if (!diferenca.isZero())
    if (TItemNF* primeiro = primeiroProduto()) primeiro->_vFrete = (paraMoeda(primeiro->_vFrete) + diferenca).toDouble();
}

void TotaisNota::ratearSeguro(double totalProdutos) { ratearAcessorio(totalProdutos, true); }
void TotaisNota::ratearOutrasDespesas(double totalProdutos) { ratearAcessorio(totalProdutos, false); }

// One routine for insurance and other expenses; seguro selects both the amount and the item fields
// written. Both must be spread the same way, so a change here affects the two.
void TotaisNota::ratearAcessorio(double totalProdutos, bool seguro) {
  auto& ctx = m_m.contexto();
  auto& itens = m_m.itens();
  if (itens.empty() || ctx.notaComplementarDeQuantidade || ctx.isNFC()) return;
  const double valor = seguro ? ctx.vlSeguro.valor() : ctx.outrasDesp.valor();
  Currency soma;
  for (auto& p : itens) {
    TItemNF& i = *p;
    // No amount gives every share and base 0 without converting them.
    const double r = valor != 0 ? proporcao(i._PrecoRealTotal, totalProdutos) : 0.0;
    const double parte = i._isProduto && valor != 0 ? arred2(valor * r) : 0.0;
    // Summed before the ICMS test below, because untaxed items also carry a share and would
    // otherwise show up as remainder.
    if (parte != 0) soma += paraMoeda(parte);
    (seguro ? i._vSeg : i._vOutro) = parte;
    if (!cst::tributadoICMS(i._CST_ICMS) || ctx.bcIcmsSoItens) continue;
    double base = 0;
    if (valor != 0) {
      // The base starts from the unrounded share and is rounded after the reduction: 10.00 at a
      // proportion of 0.5 with 20% reduction gives 5.00 × 0.80 = 4.00.
      base = i._pRedBC_ICMS > 0 ? valor * r * (100.0 - i._pRedBC_ICMS) / 100.0 : valor * r;
      base = grossUpImportacao(arred2(base), i._pAliquota_ICMS);
    }
    double& bc = seguro ? i._vBC_ICMS_Seg : i._vBC_ICMS_Outro;
    double& aliq = seguro ? i._pICMS_Seg : i._pICMS_Outro;
    double& icms = seguro ? i._vICMS_Seg : i._vICMS_Outro;
    bc = base;
    aliq = base != 0 ? i._pAliquota_ICMS : 0.0;
    icms = base != 0 ? valorPorAliquota(aliq, base) : 0.0;
  }
  const Currency diferenca = paraMoeda(valor) - soma;
  if (!diferenca.isZero())
    if (TItemNF* primeiro = primeiroProduto()) {
      double& parte = seguro ? primeiro->_vSeg : primeiro->_vOutro;
      parte = (paraMoeda(parte) + diferenca).toDouble();
    }
}

// Spreads four import costs in one pass, each with its own remainder.
void TotaisNota::ratearCustosImportacao(double totalProdutos) {
  auto& ctx = m_m.contexto();
  auto& itens = m_m.itens();
  if (itens.empty() || ctx.notaComplementarDeQuantidade || !ctx.importacao) return;
  // The order here must match the indexes in campo below, or a cost would land in another cost's
  // field.
  const double custos[4] = {ctx.capatazia.valor(), ctx.siscomex.valor(), ctx.afrmm.valor(), ctx.armazenagem.valor()};
  auto campo = [](TItemNF& i, int k) -> Currency& {
    return k == 0 ? i._capatazia : k == 1 ? i._siscomex : k == 2 ? i._AFRMM : i._armazenagem;
  };
  for (auto& p : itens) {
    TItemNF& i = *p;
    const double r = proporcao(i._PrecoRealTotal, totalProdutos);
    for (int k = 0; k < 4; ++k) campo(i, k) = i._isProduto ? paraMoeda(arred2(custos[k] * r)) : Currency();
    // IPI comes first, then the ICMS base, then the ICMS, which is taken from the base just
    // stored.
    if (i._isProduto && i._pIPI > 0) {
      m_m.definirProdutoAtual(m_m.consultas().produto(i._codigo));
      m_m.calcularIPI(i);
      i._vBC_ICMS = m_m.getBaseCalculoICMS(i, false);
      i._vICMS = valorPorAliquota(i._pAliquota_ICMS, i._vBC_ICMS);
    }
  }
  TItemNF* primeiro = primeiroProduto();
  if (!primeiro) return;
  // With 100.00 over three equal items each gets 33.33, and the first is raised to 33.34 so the
  // items add up to the cost.
  for (int k = 0; k < 4; ++k) {
    Currency soma;
    for (auto& p : itens) soma += paraMoeda(arred2(campo(*p, k).toDouble()));
    const Currency diferenca = paraMoeda(custos[k]) - soma;
    if (!diferenca.isZero()) campo(*primeiro, k) += diferenca;
  }
}
