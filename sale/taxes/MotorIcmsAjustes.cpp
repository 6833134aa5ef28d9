// The Simples Nacional credit, the relieved ICMS and the deferral of CST 51.
#include "sale/taxes/MotorTributario.h"

#include "sale/taxes/RegrasCST.h"

#include <cmath>

// Takes the ICMS on the part of the value that the reduction left out of the base: 1000 with a
// base of 700 at 18 % gives 54.
double getValorIcmsDesoneradoReducao(const QString& c, double valor, double aliquota, double base) {
  if (!cst::desoneravel(c)) return 0;
  return valorPorAliquota(aliquota, valor - base);
}

void MotorTributario::calcularCreditoSimplesNacional(TItemNF& item) {
  if (!item._isProduto) return;
  const int k = cst::codigo(item._CST_ICMS);
  double aliquota = 0;
  // Code 500 earns a credit just for listed issuers and when the item carries a CST note; its rate
  // comes from the lookup below instead of the context. Other codes return without clearing a
  // credit set earlier, as does a rate of 0.
  if (k == 101 || k == 201 || k == 900)
    aliquota = m_ctx.aliquotaCreditoSimplesNacional.toDouble();
  else if (k == 500 && m_ctx.cnpjNaLista(QStringLiteral("cnpjsCreditoSNCsosn500")) &&
           !item._observacao_CST_ICMS.isEmpty())
    aliquota = moeda(getAliquotaCreditoSimplesNacional(item));
  else
    return;
  if (aliquota <= 0) return;
  item._pCredSN = aliquota;
  item._vCredICMSSN = valorPorAliquota(item._pCredSN, item._precoTotal.toDouble());
}

// An NFC or a final consumer gives no credit. With the return box enabled the rate follows the
// typed CST, otherwise the product; an exception counts as 0.
double MotorTributario::getAliquotaCreditoSimplesNacional(const TItemNF&) {
  try {
    if (m_ctx.isNFC() || m_ctx.dest.indFinal == 1) return 0;
    if (m_ctx.icmsDevolucao.habilitado) return arred2(m_consultas.aliqCredSNDoCodigoST(m_ctx.cst.texto.trimmed()));
    return arred2(m_produto.AliqCredSN);
  } catch (...) {
    return 0;
  }
}

void MotorTributario::calcularICMSDesonerado(TItemNF& item) {
  const QStringView par = QStringView(item._CST_ICMS).mid(1, 2);
  // The flag is raised for these groups but not lowered here, so an item already marked stays
  // marked when its code or group changes.
  if (m_ctx.tipoAtividade == QLatin1String("D") && !m_ctx.simples() && m_ctx.vEstado == QLatin1String("SE") &&
      m_ctx.isNotaDeVenda() && m_ctx.nfe() && (par == QLatin1String("20") || par == QLatin1String("40"))) {
    const QString grupo = item._nomeGrupo.toUpper();
    static const QStringList grupos = {"FARELOS", "RACAO ANIMAL", "DEFENSIVOS", "SEMENTES"};
    if (grupos.contains(grupo) || (m_ctx.mesmoEstado() && grupo == QLatin1String("FERTILIZANTES")))
      item._calcularIcmsDesonerado = true;
  }
  if (!item._isProduto || !m_ctx.nfe() || !(m_ctx.desonerado || item._calcularIcmsDesonerado)) return;
  const int k = cst::codigo(item._CST_ICMS);
  const double p = item._precoTotal.toDouble();
  if (k == 20 || k == 30 || k == 70 || k == 90) {
    item._vICMSDeson =
        k == 90 ? 0.0 : getValorIcmsDesoneradoReducao(item._CST_ICMS, p, item._pAliquota_ICMS, item._vBC_ICMS);
  } else if (k == 40) {
    // Code 40 has no ICMS base to compare with, so a full rate is applied to the price: 12 % on
    // 1000 gives 120. Between states the rate is looked up with the CST typed in the box, not the
    // item's.
    const QString caixa = m_ctx.cst.texto.trimmed();
    if (!m_ctx.mesmoEstado())
      // A CST box without an origin digit gives no rate instead of stopping the step.
      item._vICMSDeson = cst::origem(caixa) < 0 ? 0.0
                                                  : AliquotaInterestadualICMS(m_ctx.dest.UF, m_ctx.vEstado, caixa) /
                                                        100.0 * p;
    else
      item._vICMSDeson = getAliquotaICMSDoEstado(m_ctx.dest.UF) / 100.0 * p;
  } else {
    return;
  }
  if (item._vICMSDeson > 0) item._motDesICMS = getMotivoDesoneracao();
}

// The first match wins: a recipient with an ISUF gets 7 even when the sale is also comprasNet or
// the activity is "D".
int MotorTributario::getMotivoDesoneracao() const {
  if (!m_ctx.dest.ISUF.trimmed().isEmpty()) return 7;
  if (m_ctx.comprasNet) return 8;
  if (m_ctx.tipoAtividade == QLatin1String("D")) return 3;
  return 9;
}

void MotorTributario::calcularICMSDiferido(TItemNF& item) {
  if (!item._isProduto || cst::codigo(item._CST_ICMS) != 51) return;
  const double reducao = getReducaoBaseICMS(item);
  if (reducao <= 0) return;
  // The operation's ICMS is kept in _vICMSOp: once deferred, _vICMS is derived from it again
  // instead of being deferred a second time.
  const bool jaDiferido = item._vICMSOp > 0 && std::abs(item._vICMS - (item._vICMSOp - item._vICMSDif)) < 0.00005;
  if (!jaDiferido) item._vICMSOp = item._vICMS;
  item._pDif = reducao;
  item._vICMSDif = valorPorAliquota(item._pDif, item._vICMSOp);
  item._vICMS = item._vICMSOp - item._vICMSDif;
}
