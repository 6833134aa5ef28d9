// ICMS-ST by margin or pauta, the ST retained earlier, the poverty fund (FCP) and the ST sums the
// totals re-run.
#include "sale/taxes/MotorTributario.h"

#include "sale/taxes/RegrasCST.h"

#include <algorithm>

namespace {
bool codigoComST(int k) {
  return k == 10 || k == 30 || k == 70 || k == 90 || k == 201 || k == 202 || k == 203 || k == 900;
}
// Picks the codes whose ST base also takes a share of the note's freight, insurance and other
// costs: three characters ending in 30, or four with 201 to 203. The length keeps the two code
// families apart.
bool rateiaNaBaseST(const QString& c) {
  const int k = cst::codigo(c);
  return (c.size() == 3 && QStringView(c).mid(1, 2) == QLatin1String("30")) || (c.size() == 4 && k >= 201 && k <= 203);
}
}  // namespace

// Stricter than codigoComST: it requires an NF-e, and 90 or 900 count just while ST calculation is
// switched on. calcularFCP uses it to choose between the ST and the ordinary fund fields.
bool MotorTributario::isCstComST(const QString& c) const {
  if (!m_ctx.nfe()) return false;
  const int k = cst::codigo(c);
  if (c.size() == 3)
    return cst::parE(c, "10") || cst::parE(c, "30") || cst::parE(c, "70") || (cst::parE(c, "90") && m_ctx.calcularST);
  if (c.size() == 4) return (k >= 201 && k <= 203) || (k == 900 && m_ctx.calcularST);
  return false;
}

int MotorTributario::getModalidadeBcIcmsST(const TItemNF& item) const {
  if (item._vPrecoPauta > 0) return 5;
  if (m_ctx.tipoAtividade == QLatin1String("H")) return m_produto.ModalidadeDeterminacaoST.value_or(4);
  return 4;
}

// The reduction lowers the price alone; insurance, other costs, freight and IPI are added whole. A
// price of 1000 reduced by 10 %, with freight of 50 and IPI of 45, gives 995. _pRedBC_ST must be
// set before the call.
double MotorTributario::baseST0(const TItemNF& item) const {
  Currency b = paraMoeda((100.0 - item._pRedBC_ST) / 100.0 * item._precoTotal.toDouble()) + paraMoeda(item._vBC_ICMS_Seg) +
               paraMoeda(item._vBC_ICMS_Outro) + paraMoeda(item._vBC_ICMS_Frete);
  if (!m_ctx.removeIpiIcmsSt) b += paraMoeda(item._vIPI);
  return b.toDouble();
}

double MotorTributario::icmsProprioST(const TItemNF& item, bool somaRateios, bool naturezas129) {
  const int n = m_ctx.natureza;
  const bool natureza = naturezas129 ? (n == 1 || n == 2 || n == 9) : n == 2;
  // Outside Simples, or in the listed natures, the item's calculated ICMS is the amount to deduct.
  // A Simples sale otherwise deducts an assumed amount, the typed or state rate on the price: 18 %
  // of 1000 is 180.
  if (!m_ctx.simples() || natureza) {
    double v = item._vICMS;
    if (somaRateios) v += item._vICMS_Seg + item._vICMS_Frete + item._vICMS_Outro;
    return v;
  }
  const double typed = m_ctx.icmsDevolucao.valor();
  const double aliquota = typed > 0 ? typed : getAliquotaICMSDoEstado(m_ctx.vEstado);
  return aliquota * item._precoTotal.toDouble() / 100.0;
}

void MotorTributario::calcularICMSST(TItemNF& item) {
  if (!item._isProduto) return;
  const int k = cst::codigo(item._CST_ICMS);
  // Here the ST was collected earlier, so no new ST is worked out and just the CEST is refreshed.
  if (k == 60 || k == 500) return atualizarCEST(item);
  if (!codigoComST(k)) return;
  const bool k90 = k == 90 || k == 900;
  // The early returns from here on leave the ST fields as they are. That keeps the values of a
  // note loaded from XML, and for 90 and 900 ST needs both the switch and a typed ST rate.
  if (m_ctx.nfe() && !m_ctx.calcularST && k90) return;
  if (m_ctx.notaCarregadaDoXML) return;
  if (m_ctx.nfe() && m_ctx.calcularST && m_ctx.icmsST.valor() == 0 && k90) return;
  const int modalidade = getModalidadeBcIcmsST(item);
  item._modBC_ST = modalidade;
  item._pMVAST = getMVAST(item, modalidade);
  // Copied before baseST0, which reads the ST reduction from the item.
  item._pRedBC_ST = item._pRedBC_ICMS;
  item._pICMS_ST = m_ctx.icmsST.valor() > 0 ? m_ctx.icmsST.valor() : getAliquotaICMSDoEstado(m_ctx.vEstado);
  const double b0 = baseST0(item);
  if (!(m_ctx.chave(1) && m_ctx.vCalcSub)) {
    if (m_ctx.isNFC()) {
      item._vBC_ST = item._vICMS_ST = 0;
    } else {
      // A pauta price replaces price and margin: it is multiplied by the quantity, and the
      // additions, IPI included, go on top without a margin.
      if (item._vPrecoPauta > 0)
        item._vBC_ST = (paraMoeda(item._vPrecoPauta * item._quantidade) + paraMoeda(item._vIPI) +
                        paraMoeda(item._vBC_ICMS_Seg) + paraMoeda(item._vBC_ICMS_Outro) + paraMoeda(item._vBC_ICMS_Frete))
                           .toDouble();
      else
        item._vBC_ST = getBaseCalculoICMSST(item, b0, item._pMVAST);
      item._vICMS_ST = getValorICMSST(item._vBC_ST, icmsProprioST(item, false, true), item._pICMS_ST, item._pMVAST,
                                      item._vPrecoPauta);
    }
  } else {
    item._vBC_ST = getBaseCalculoICMSST(item, b0, item._pMVAST);
    const double typed = m_ctx.icmsDevolucao.ehNumero() ? m_ctx.icmsDevolucao.valor() : 1.0;
    const double proprio = m_ctx.simples() ? typed * item._precoTotal.toDouble() / 100.0 : item._vICMS;
    item._vICMS_ST = getValorICMSST(item._vBC_ST, proprio, item._pICMS_ST, item._pMVAST, item._vPrecoPauta);
    // Cleared after use; under key 1 with vCalcSub neither the base nor the value formula applies
    // a margin.
    item._pMVAST = 0;
  }
  atualizarCEST(item);
}

// Chooses a margin in stages, where a later stage replaces an earlier one. It also changes the
// context: without key 1, a typed margin or nature 2 switches vCalcSub on and records the change
// when it was off.
double MotorTributario::getMVAST(TItemNF& item, int modalidade) {
  if (m_ctx.isNFC() || modalidade == 5) return 0;
  double r;
  if (!m_ctx.chave(1)) {
    if (m_ctx.mva.valor() > 0 || m_ctx.natureza == 2) {
      if (!m_ctx.vCalcSub) m_ctx.alteracoes.vCalcSubAlterado = true;
      m_ctx.vCalcSub = true;
      r = m_ctx.mva.valor();
    } else {
      r = arred2(m_produto.MVAST);
    }
  } else if (cst::par(item._CST_ICMS) == QLatin1String("10") && item._CFOP == QLatin1String("6404") &&
             modalidade >= 1 && modalidade <= 3) {
    const double a = item._pAliquota_ICMS;
    // Modality 1 depends on the item's own ICMS rate, so calcularICMS must have run: 4 gives
    // 55.71, 7 gives 50.84 and other rates 42.73.
    r = modalidade == 2 ? 0.0 : modalidade == 3 ? 49.86 : a == 4 ? 55.71 : a == 7 ? 50.84 : 42.73;
  } else {
    r = arred2(m_produto.MVAST);
  }
  if (entrouNaRegraSTNaoContribuinte())
    r = 40;
  else if (m_ctx.chave(4) && m_ctx.vTpCLIENTE == QLatin1String("MAT. DE CONSTRUCAO"))
    r = item._codigoGrupo == 2 ? 33 : 37;
  // Tested last, so with ST calculation on and no typed margin the product's MVASTRET beats even
  // the fixed 40, 33 and 37 above.
  if (m_ctx.calcularST && m_ctx.mva.valor() == 0) r = arred2(m_produto.MVASTRET);
  return moeda(r);
}

double MotorTributario::getBaseCalculoICMSST(const TItemNF& item, double base, double mva) const {
  if (m_ctx.dest.UF == QLatin1String("AL") && m_ctx.gnreHabilitado && m_ctx.mvaSTTemp > 0) mva = m_ctx.mvaSTTemp;
  double rateio = 0;
  // The share needs the note's product total, so it stays 0 while no totals are attached.
  if (rateiaNaBaseST(item._CST_ICMS) && m_totais)
    rateio = getValorRateioItem(item._numeroItem, m_totais->_vTotalProdutos.toDouble());
  if (m_ctx.chave(1) && m_ctx.vCalcSub) return arred2(base) + rateio;
  // The margin raises the base but not the shared costs, which are added afterwards: a base of
  // 1000 with a margin of 40 and a share of 25 gives 1425.
  return arred2((mva + 100.0) / 100.0 * base) + rateio;
}

double MotorTributario::getValorICMSST(double base, double proprio, double aliquota, double mva, double pauta) const {
  if (base <= 0) return 0;
  if (m_ctx.chave(1) && m_ctx.vCalcSub) return arred2(4.0 / 100.0 * base);
  // The item's own ICMS is deducted when a margin or pauta built the base: 18 % of 1400 is 252,
  // less 180 leaves 72. Without either, the full 252 stands.
  if (mva > 0 || pauta > 0) return arred2(aliquota / 100.0 * base - proprio);
  return arred2(aliquota / 100.0 * base);
}

namespace {
double baseSTRetido(double base, double mva) { return moeda(arred2((mva + 100.0) / 100.0 * base)); }
// Applies the larger of the two rates to the retained base and deducts the purchase ICMS when its
// rate r is known. With 1400 retained, a base of 1000, s 18 and r 12, it is 252 - 120 = 132; with
// r 0 it is 252.
double valorSTRetido(double retido, double base, double s, double r) {
  const double aliquota = std::max(r, s);
  return arred2(r > 0 ? aliquota / 100.0 * retido - r / 100.0 * base : aliquota / 100.0 * retido);
}
}  // namespace

void MotorTributario::calcularICMSSTRetido(TItemNF& item) {
  if (!item._isProduto || !cst::icmsRetidoAnteriormente(item._CST_ICMS) || m_produto.MVASTRET <= 0) return;
  const double s = getAliquotaICMSDoEstado(m_ctx.vEstado);
  // A return starts from the item's own IPI and the typed rate, while other operations rebuild the
  // IPI from the product's rate and use its purchase ICMS.
  if (m_ctx.nfe() && m_ctx.natureza == 2) {
    const double base = item._precoCompra + item._vIPI;
    const double typed = m_ctx.icmsDevolucao.valor();
    item._vBC_STRet = baseSTRetido(base, m_produto.MVASTRET);
    item._vICMS_STRet = valorSTRetido(item._vBC_STRet, base, s, typed);
    item._pST = typed < s ? s : typed;
    return;
  }
  const double base = item._precoCompra + arred2(m_produto.nrIPI / 100.0 * item._precoCompra);
  item._vBC_STRet = baseSTRetido(base, m_produto.MVASTRET);
  if (!m_ctx.simples()) {
    item._vICMS_STRet = valorSTRetido(item._vBC_STRet, base, s, m_produto.IcmsDeCompra);
    item._pST = m_produto.IcmsDeCompra >= s ? m_produto.IcmsDeCompra : s;
  } else {
    // A purchase rate of 0 means no deduction, so a Simples issuer records the full state rate on
    // the retained base.
    item._vICMS_STRet = valorSTRetido(item._vBC_STRet, base, s, 0);
    item._pST = s;
  }
}

// Needs the ICMS, ST and retained ST bases already on the item, since it takes the fund on each of
// them. When it does not apply, the fund fields keep their earlier values.
void MotorTributario::calcularFCP(TItemNF& item) {
  if (m_ctx.vEstado == QLatin1String("SE") && !m_ctx.dest.naoContribuinteICMS) return;
  if (item._CFOP == QLatin1String("1918")) return;
  const double digitado = m_ctx.aliqFCP.valor(), produto = m_produto.aliqFCP_Estadual;
  // Within the state either the product's or the typed rate is enough; between states it takes a
  // typed rate on an NF-e of nature 2. The typed rate wins when both exist.
  const bool aplica = m_ctx.mesmoEstado() ? (produto > 0 || digitado > 0)
                                          : (m_ctx.nfe() && digitado > 0 && m_ctx.natureza == 2);
  if (!aplica) return;
  const double f = digitado > 0 ? digitado : produto;
  item._pFCP = paraMoeda(f);
  item._vBCFCP = paraMoeda(item._vBC_ICMS);
  if (cst::icmsRetidoAnteriormente(item._CST_ICMS)) {
    item._pFCPSTRet = paraMoeda(f);
    item._vBCFCPSTRet = paraMoeda(item._vBC_STRet);
    item._vFCPSTRet = paraMoeda(arred2(f / 100.0 * item._vBC_STRet));
    // The recorded ST rate includes the fund: 18 % internal plus 2 % gives 20.
    item._pST = AliquotaICMSInternaUF(m_ctx.dest.UF) + item._pFCPSTRet.toDouble();
  } else if (isCstComST(item._CST_ICMS)) {
    item._pFCPST = paraMoeda(f);
    if (m_ctx.chave(3)) item._vFCP = paraMoeda(item._pFCP.toDouble() / 100.0 * item._vBCFCP.toDouble());
    item._vBCFCPST = paraMoeda(item._vBC_ST);
    // The ST fund is charged on the whole ST base, so the own part is deducted. With key 3, 2 % on
    // bases of 1400 and 1000 gives 28 - 20 = 8.
    item._vFCPST = paraMoeda(arred2(f / 100.0 * item._vBC_ST)) - item._vFCP;
  } else {
    item._vFCP = paraMoeda(f / 100.0 * item._vBCFCP.toDouble());
  }
}

// Finds the item by number and gives it a share by value: freight of 100 for an item worth 250 of
// 1000 adds 25. Each cost is rounded on its own. A zero total returns early and so avoids the
// division, and an item whose code takes no share yields 0.
double MotorTributario::getValorRateioItem(int numeroItem, double totalProdutos) const {
  if (!m_ctx.nfe() || totalProdutos == 0 || !m_listas.listaDeItensNF) return 0;
  for (const auto& i : *m_listas.listaDeItensNF) {
    if (i->_numeroItem != numeroItem || !rateiaNaBaseST(i->_CST_ICMS)) continue;
    double v = 0;
    const double frete = m_ctx.vlFrete.valor(), seguro = m_ctx.vlSeguro.valor(), outras = m_ctx.outrasDesp.valor();
    if (m_ctx.tipoFrete >= 0 && m_ctx.tipoFrete <= 4 && frete > 0)
      v += arred2(frete * (i->_PrecoRealTotal.toDouble() / totalProdutos));
    if (seguro > 0) v += arred2(seguro * (i->_precoTotal.toDouble() / totalProdutos));
    if (outras > 0) v += arred2(outras * (i->_precoTotal.toDouble() / totalProdutos));
    return v;
  }
  return 0;
}

// Rewrites each ST base as well as summing them, using the margin and reduction stored on the
// item, so calcularICMSST must have run. Items without a positive base are skipped and cannot gain
// one here.
double MotorTributario::getBcIcmsSTProdutos() {
  double soma = 0;
  for (auto& i : itens()) {
    if (i->_vBC_ST <= 0) continue;
    if (i->_vPrecoPauta > 0)
      i->_vBC_ST = (paraMoeda(i->_vPrecoPauta * i->_quantidade) + paraMoeda(i->_vIPI) + paraMoeda(i->_vBC_ICMS_Seg) +
                    paraMoeda(i->_vBC_ICMS_Outro) + paraMoeda(i->_vBC_ICMS_Frete)).toDouble();
    else
      i->_vBC_ST = getBaseCalculoICMSST(*i, baseST0(*i), i->_pMVAST);
    soma += i->_vBC_ST;
  }
  return arred2(soma);
}

// Call it after getBcIcmsSTProdutos, because it derives each value from the refreshed base. Here
// the own ICMS includes the parts on insurance, freight and other costs, which calcularICMSST
// leaves out.
double MotorTributario::getValorIcmsSTProdutos() {
  Currency soma;
  // A complement carries the ST typed for it: the items are summed as they are.
  const bool complemento = m_ctx.nfe() && m_ctx.natureza == 8;
  for (auto& i : itens()) {
    if (i->_vBC_ST <= 0) continue;
    if (!complemento) {
      i->_vICMS_ST = getValorICMSST(i->_vBC_ST, icmsProprioST(*i, true, false), i->_pICMS_ST, i->_pMVAST,
                                    i->_vPrecoPauta);
      // calcularFCP reads its rate from m_produto, so the item's own product is loaded first.
      // After the loop m_produto still holds the last product loaded, not the one set before the
      // call.
      m_produto = m_consultas.produto(i->_codigo);
      passoSeguro(&MotorTributario::calcularFCP, *i);
    }
    soma += paraMoeda(i->_vICMS_ST);
  }
  return arred2(soma.toDouble());
}

void MotorTributario::atualizarCEST(TItemNF& item) {
  const QString c = m_consultas.cest(item._codigo_NCM);
  // An NCM without a CEST in the lookup leaves the item's present one in place.
  if (!c.isEmpty()) item._CEST_Opc = c;
}
