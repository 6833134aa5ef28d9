/*
 * Builds the note's tax totals from its items and turns them into screen text. The full
 * calculation stores the goods total, spreads the accessory costs over the items, sums the items
 * and closes with the note total and the tax total; a shorter one refreshes only what can follow a
 * discount. Both write to the same TImpostosNF held by the sale model, and the display step only
 * reads it. The order inside each calculation matters, since later steps read fields stored by
 * earlier ones.
 */
#include "sale/totals/TotaisNota.h"

#include "platform/core/NumeroBr.h"
#include "sale/taxes/RegrasCST.h"
#include "sale/totals/SomasItens.h"

// Creates the totals on first use, so callers here can take a reference without testing for null.
// The sale model owns the object.
TImpostosNF& TotaisNota::totais() {
  auto& t = m_m.totaisNF();
  if (!t) t = std::make_unique<TImpostosNF>();
  return *t;
}

// Gate for both calculations: there must be an item list, and an NF-e of nature 8 is calculated
// only when it is a complementary note of value.
bool TotaisNota::calculaTotais() {
  const auto& ctx = m_m.contexto();
  if (!m_m.listas().listaDeItensNF) return false;
  return !(ctx.nfe() && ctx.natureza == 8 && !ctx.notaComplementarDeValor);
}

// Returns false only when the gate refuses, in which case the existing totals stay as they were.
bool TotaisNota::calcularTotaisNF(double desconto) {
  auto& ctx = m_m.contexto();
  if (!calculaTotais()) return false;
  try {
    auto& itens = m_m.itens();
    TImpostosNF& t = totais();
    // A negative percentage is stored as 0.
    t._pDesconto = desconto < 0 ? 0 : desconto;
    // Has to come before the spreads, because each share is the item's price divided by this
    // total.
    t._vTotalProdutos = paraMoeda(somas::getValorTotalProdutos(itens));
    const double produtos = t._vTotalProdutos.toDouble();
    t._vFrete = paraMoeda(ctx.vlFrete.valor());
    // The spreads write shares, bases and taxes to the items; summing before them would pick up
    // the values of the previous calculation.
    ratearFrete(produtos);
    ratearCustosImportacao(produtos);
    t._vBcIcmsFreteProdutos = paraMoeda(somas::getBcIcmsFrete(itens));
    t._vIcmsFreteProdutos = paraMoeda(somas::getIcmsFrete(itens));
    if (ctx.isNFC()) {
      // An NFC carries no insurance or other expenses and ratearAcessorio returns at once for it,
      // so amounts left from an earlier calculation are cleared here.
      t._vSeg = t._vBcIcmsSeg = t._vIcmsSeg = Currency();
      t._vOutrasDespAcessoria = t._vBcIcmsOutrasDespAcessorias = t._vIcmsOutrasDespAcessorias = Currency();
    } else {
      t._vSeg = paraMoeda(ctx.vlSeguro.valor());
      ratearSeguro(produtos);
      t._vBcIcmsSeg = paraMoeda(somas::getBcIcmsSeguro(itens));
      t._vIcmsSeg = paraMoeda(somas::getIcmsSeguro(itens));
      t._vOutrasDespAcessoria = paraMoeda(ctx.outrasDesp.valor());
      ratearOutrasDespesas(produtos);
      t._vBcIcmsOutrasDespAcessorias = paraMoeda(somas::getBcIcmsOutrasDespesas(itens));
      t._vIcmsOutrasDespAcessorias = paraMoeda(somas::getIcmsOutrasDespesas(itens));
      // Runs only when some share produced an ICMS base, and before the interstate sums further
      // down read the item fields.
      if (t._vBcIcmsFreteProdutos + t._vBcIcmsSeg + t._vBcIcmsOutrasDespAcessorias > Currency()) m_m.recalcularDifal();
    }
    // One flag for base and tax, so both include or both leave out the shares.
    const bool ex = ctx.importacaoExterior();
    t._vBcIcmsProdutos = paraMoeda(somas::getBcIcmsProdutos(itens, ex));
    t._vIcmsProdutos = paraMoeda(somas::getValorIcmsProdutos(itens, ex));
    t._vBcIcmsSTProdutos = paraMoeda(m_m.getBcIcmsSTProdutos());
    t._vIcmsSTProdutos = paraMoeda(m_m.getValorIcmsSTProdutos());
    t._vIpiProdutos = paraMoeda(somas::getValorIpiProdutos(itens));
    t._vPisProdutos = paraMoeda(somas::getValorPisProdutos(itens));
    t._vPisDescICMS = somas::getValorPisDescICMSProdutos(itens);
    // Summed unrounded over the items and rounded once when stored.
    double pisST = 0, cofinsST = 0, issBase = 0, iss = 0, ir = 0, csl = 0, inss = 0;
    for (const auto& i : itens) {
      pisST += i->_vPIS_ST;
      cofinsST += i->_vCOFINS_ST;
      issBase += i->_vBC_ISSQN;
      iss += i->_vISSQN;
      // IR, CSLL and INSS are percentages of the service base: 1.5% IR on a base of 1000.00 adds
      // 15.00.
      ir += valorPorAliquota(i->_pIR, i->_vBC_ISSQN);
      csl += valorPorAliquota(i->_pCSLL, i->_vBC_ISSQN);
      inss += valorPorAliquota(i->_pINSS, i->_vBC_ISSQN);
    }
    t._vPisSTProdutos = paraMoeda(arred2(pisST));
    t._vCofinsProdutos = paraMoeda(somas::getValorCofinsProdutos(itens));
    t._vCofinsDescICMS = somas::getValorCofinsDescICMSProdutos(itens);
    t._vCofinsSTProdutos = paraMoeda(arred2(cofinsST));
    t._vBcIssqnServicos = paraMoeda(arred2(issBase));
    t._vIIProdutos = paraMoeda(somas::getValorIIProdutos(itens));
    t._vIssqnServicos = paraMoeda(arred2(iss));
    t._vTotalIR = paraMoeda(arred2(ir));
    t._vTotalCSL = paraMoeda(arred2(csl));
    t._vTotalINSS = paraMoeda(arred2(inss));
    t._vIcmsDesonerado = paraMoeda(somas::getValorIcmsDesonerado(itens));
    t._vDesconto = paraMoeda(somas::getValorDescontoItens(itens));
    // Kept beside the exact discount because rounding each item first can give a different cent.
    t._vDesconto2Casas = paraMoeda(somas::getValorDescontoItensArredondado(itens));
    t._vAcrescimo = paraMoeda(somas::getValorTotalComAcrescimo(t));
    t._vPesoBruto = paraMoeda(somas::getPesoBrutoTotal(itens));
    t._vPesoLiquido = paraMoeda(somas::getPesoLiquidoTotal(itens));
    t._vICMSUFDest_Opc = somas::getICMSUFDest_Opc(itens);
    t._vICMSUFRemet_Opc = somas::getICMSUFRemet_Opc(itens);
    t._vFCPUFDest_Opc = somas::getFCPUFDest_opc(itens);
    t._vFCP = somas::getFCP(itens);
    t._vFCPST = somas::getFCPST(itens);
    t._vFCPSTRet = somas::getFCPSTRet(itens);
    t._vIPIDevol = somas::getIPIDevol(itens).toDouble();
    // Needs ST, FCP-ST, IPI, freight, insurance, expenses, II and exempted ICMS already stored in
    // t, so it stays after all of them.
    t._vTotalNF = paraMoeda(getValorTotalNF());
    calcularTotaisTributos();
  } catch (...) {
  }
  return true;
}

// Shorter path for a changed discount. It reuses the goods total, freight, insurance and expenses
// stored by calcularTotaisNF, so that one must have run before.
bool TotaisNota::calcularSoTotalNF(double desconto) {
  auto& ctx = m_m.contexto();
  if (!calculaTotais()) return false;
  try {
    auto& itens = m_m.itens();
    TImpostosNF& t = totais();
    t._pDesconto = desconto < 0 ? 0 : desconto;
    // The shares themselves do not follow the discount; these two spreads recalculate taxes that do.
    if (ctx.agregarFreteAoIPI || ctx.importacao) {
      // Takes the stored goods total instead of summing again, which keeps the proportions equal
      // to those of the full calculation.
      const double produtos = t._vTotalProdutos.toDouble();
      ratearFrete(produtos);
      ratearCustosImportacao(produtos);
    }
    // From here on only the parts of getValorTotalNF that come from item taxes are refreshed; PIS,
    // COFINS and the service totals keep their stored values.
    t._vBcIcmsSTProdutos = paraMoeda(m_m.getBcIcmsSTProdutos());
    t._vIcmsSTProdutos = paraMoeda(m_m.getValorIcmsSTProdutos());
    t._vIpiProdutos = paraMoeda(somas::getValorIpiProdutos(itens));
    t._vIIProdutos = paraMoeda(somas::getValorIIProdutos(itens));
    t._vIcmsDesonerado = paraMoeda(somas::getValorIcmsDesonerado(itens));
    t._vFCPST = somas::getFCPST(itens);
    t._vTotalNF = paraMoeda(getValorTotalNF());
    calcularTotaisTributos();
  } catch (...) {
  }
  return true;
}

// Goods 1000 less discount 100 gives 900; with ST 50, IPI 30 and freight 20 added and exempted
// ICMS 10 taken off, the note totals 990.
double TotaisNota::getValorTotalNF() {
  TImpostosNF& t = totais();
  // Read again from the items, so the total follows a discount changed on a line even in the
  // shorter calculation.
  t._vDesconto = paraMoeda(somas::getValorDescontoItens(m_m.itens()));
  // The net goods value is rounded before the taxes are added, which keeps fractions of a cent in
  // the discount from reaching the final sum.
  const double liquido = arred2((t._vTotalProdutos - t._vDesconto).toDouble());
  const Currency total = paraMoeda(liquido) + t._vIcmsSTProdutos + paraMoeda(t._vFCPST) + t._vIpiProdutos + t._vFrete +
                         t._vSeg + t._vOutrasDespAcessoria + t._vIIProdutos - t._vIcmsDesonerado;
  return arred2(total.toDouble());
}

// Outside the Simples regime the total adds the taxes stored in t, so it must run after those are
// set. Under Simples only the credit of the goods items and the ICMS ST count.
void TotaisNota::calcularTotaisTributos() {
  auto& ctx = m_m.contexto();
  TImpostosNF& t = totais();
  if (!ctx.simples()) {
    t._vTotalTributos = t._vIcmsProdutos + t._vIcmsSTProdutos + t._vIpiProdutos + t._vPisProdutos + t._vPisSTProdutos +
                        t._vCofinsProdutos + t._vCofinsSTProdutos + t._vIIProdutos;
    return;
  }
  t._vTotalTributos = paraMoeda(somas::getValorCreditoSimplesNacional(m_m.itens())) + t._vIcmsSTProdutos;
  // Changes the items alone: base and ICMS are each zeroed when their own amount in the context is
  // 0. Totals summed earlier are not touched.
  if (ctx.janelaDestinatario && ctx.natureza == 2) {
    for (auto& i : m_m.itens()) {
      if (ctx.baseCalculoICMS.valor() == 0) i->_vBC_ICMS = 0;
      if (ctx.valorIcms.valor() == 0) i->_vICMS = 0;
    }
  }
}

// Pairs each field name with its text so the screen can fill the panel in a loop. A new field
// needs its entry here too; edtSubTotalC is not part of the list.
QList<QPair<QString, QString>> ExibicaoTotais::camposNFe() const {
  return {{QStringLiteral("EdtPesoLiquido"), EdtPesoLiquido},   {QStringLiteral("EdtPesoBruto"), EdtPesoBruto},
          {QStringLiteral("EdtBaseCalculoICMS"), EdtBaseCalculoICMS}, {QStringLiteral("EdtValorIcms"), EdtValorIcms},
          {QStringLiteral("EdtBaseCalcIcmsSub"), EdtBaseCalcIcmsSub}, {QStringLiteral("EdtIcmsSub"), EdtIcmsSub},
          {QStringLiteral("EdtTotalIpi"), EdtTotalIpi},         {QStringLiteral("EdtvlPIS"), EdtvlPIS},
          {QStringLiteral("EdtvlCOFINS"), EdtvlCOFINS},         {QStringLiteral("EdtBaseCalculoISSQN"), EdtBaseCalculoISSQN},
          {QStringLiteral("EdtValorISSQN"), EdtValorISSQN},     {QStringLiteral("EdtValorIR"), EdtValorIR},
          {QStringLiteral("edtValorCSLL"), edtValorCSLL},       {QStringLiteral("EdtValorINSS"), EdtValorINSS},
          {QStringLiteral("edtVlII"), edtVlII},                 {QStringLiteral("EdtSubTotal"), EdtSubTotal},
          {QStringLiteral("EdtTotal"), EdtTotal}};
}

// Never creates the totals: before the first calculation it returns the default texts.
ExibicaoTotais TotaisNota::exibicao() const {
  ExibicaoTotais e;
  const auto& p = m_m.totaisNF();
  if (!p) return e;
  const TImpostosNF& t = *p;
  auto f2 = [](Currency c) { return formatarNumeroBr(c.toDouble(), 2, false); };
  // Weights show three decimals, money values two.
  e.EdtPesoLiquido = formatarNumeroBr(t._vPesoLiquido.toDouble(), 3, false);
  e.EdtPesoBruto = formatarNumeroBr(t._vPesoBruto.toDouble(), 3, false);
  e.EdtBaseCalculoICMS = f2(t._vBcIcmsProdutos);
  e.EdtValorIcms = f2(t._vIcmsProdutos);
  e.EdtBaseCalcIcmsSub = f2(t._vBcIcmsSTProdutos);
  e.EdtIcmsSub = f2(t._vIcmsSTProdutos);
  e.EdtTotalIpi = f2(t._vIpiProdutos);
  e.EdtvlPIS = f2(t._vPisProdutos);
  e.EdtvlCOFINS = f2(t._vCofinsProdutos);
  e.EdtBaseCalculoISSQN = f2(t._vBcIssqnServicos);
  e.EdtValorISSQN = f2(t._vIssqnServicos);
  e.EdtValorIR = f2(t._vTotalIR);
  e.edtValorCSLL = f2(t._vTotalCSL);
  e.EdtValorINSS = f2(t._vTotalINSS);
  e.edtVlII = f2(t._vIIProdutos);
  e.EdtSubTotal = f2(t._vTotalProdutos);
  e.EdtTotal = f2(t._vTotalNF);
  // Despite the similar name, this shows the note total with the currency sign, while EdtSubTotal
  // shows the goods total.
  e.edtSubTotalC = QStringLiteral("R$ ") + f2(t._vTotalNF);
  return e;
}
