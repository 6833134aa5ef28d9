// The item's own ICMS: rate, base reduction, base and value, and the approximate Simples amount.
#include "sale/taxes/MotorTributario.h"

#include "sale/taxes/RegrasCST.h"

#include <cmath>

namespace {
bool umDe(const QString& v, std::initializer_list<const char*> lista) {
  for (const char* x : lista)
    if (v == QLatin1String(x)) return true;
  return false;
}
}  // namespace

// Products with any other code, such as 60, keep the ICMS fields they had, and just the
// approximate amount at the end is renewed. A service is left alone entirely.
void MotorTributario::calcularICMS(TItemNF& item) {
  if (!item._isProduto) return;
  const int k = cst::codigo(item._CST_ICMS);
  if (k == 0 || k == 10 || k == 20 || k == 70 || k == 90 || k == 900) {
    item._modBC_ICMS = 3;
    // The order matters: getBaseCalculoICMS reads the reduction and the rate from the item, and
    // returns 0 while the rate is 0.
    item._pRedBC_ICMS = getReducaoBaseICMS(item);
    item._pAliquota_ICMS = getAliquotaICMS(item);
    item._vBC_ICMS = getBaseCalculoICMS(item, true);
    const double pago = m_ctx.icmsRecolhido.valor(), baseDI = m_ctx.totalBcIcms.valor();
    // When the ICMS already paid and its total base are typed for an import, the item takes its
    // proportional part instead of applying its rate: 180 paid on 1000 gives 90 for an item base
    // of 500.
    if (m_ctx.nfe() && m_ctx.importacao && pago > 0 && baseDI > 0)
      item._vICMS = arred2(pago / baseDI * item._vBC_ICMS);
    else
      item._vICMS = valorPorAliquota(item._pAliquota_ICMS, item._vBC_ICMS);
  } else if (k == 40 || k == 400) {
    item._modBC_ICMS = 3;
    item._pRedBC_ICMS = item._pAliquota_ICMS = item._vBC_ICMS = item._vICMS = 0;
  }
  const double p = item._precoTotal.toDouble();
  double simples;
  if (m_ctx.simples()) {
    const int csosn = cst::numero(QStringView(item._CST_ICMS).mid(1, 3));
    // For these two codes the ICMS part is taken out of the Simples percentage. The code is read
    // after the origin digit, so "0500" gives 500.
    simples = (csosn == 400 || csosn == 500)
                  ? (m_ctx.impostosFederais - m_ctx.AliquotaIcmsSimples).toDouble() / 100.0 * p
                  : m_ctx.impostosFederais.toDouble() / 100.0 * p;
  } else if (m_ctx.vTipoEmpresa == QLatin1String("R")) {
    // 9.25 is the sum of the service rates 1.65 and 7.6 used for regime R in getAliquotaPIS and
    // getAliquotaCOFINS, as 3.65 below is 0.65 plus 3. At 13.45 % on 1000, 42 remains; a negative
    // result is stored as zero.
    simples = (m_ctx.impostosFederais.toDouble() - 9.25) / 100.0 * p;
  } else {
    simples = (m_ctx.impostosFederais.toDouble() - 3.65) / 100.0 * p;
  }
  item._vICMSSimples = simples < 0 ? Currency() : paraMoeda(simples);
}

// The first case that fits decides, so the order is the priority: NFC, typed return rate, CFOP
// 5922 or 6922, recipient abroad, same state, other state. An exception gives 0.
double MotorTributario::getAliquotaICMS(TItemNF& item) {
  try {
    double r = item._pAliquota_ICMS;
    const QString& c = item._CST_ICMS;
    const bool tributado = cst::tributadoICMS(c);
    if (m_ctx.isNFC()) {
      r = tributado ? m_produto.aliquotaICMS_ISSQN : 0;
    } else if (m_ctx.icmsDevolucao.habilitado) {
      // The one case that respects a rate already on the item. The others replace it, so they give
      // the same answer on every run.
      if (r == 0) {
        if (m_ctx.dest.indFinal == 1 && m_ctx.dest.idDest == 2 && m_ctx.dest.indIEDest == QLatin1String("1"))
          r = AliquotaInterestadualICMS(m_ctx.dest.UF, m_ctx.vEstado, c);
        else
          r = m_ctx.icmsDevolucao.valor();
      }
    } else if (item._CFOP == QLatin1String("5922") || item._CFOP == QLatin1String("6922")) {
      r = 0;
    } else if (m_ctx.dest.UF == QLatin1String("EX")) {
      r = m_ctx.aliquotaInterna_ICMS;
    } else if (m_ctx.mesmoEstado()) {
      if (item._isComprasNET) {
        r = 0;
      } else if (tributado) {
        // These steps build on each other: key 30 drops the product's rate, key 4 then replaces a
        // 0 with the state's internal rate, and the ST rule for non-contributors overrides both.
        r = m_ctx.chave(30) ? 0 : m_produto.aliquotaICMS_ISSQN;
        if (r == 0 && m_ctx.chave(4)) r = m_ctx.aliquotaInterna_ICMS;
        if (entrouNaRegraSTNaoContribuinte()) r = m_ctx.aliquotaInterna_ICMS;
      } else {
        r = 0;
      }
    } else {
      if (!tributado) r = 0;
      else if (!m_ctx.simples() && cst::importadoTributado(c)) r = 4;
      else r = AliquotaInterestadualICMS(m_ctx.dest.UF, m_ctx.vEstado, c);
    }
    if (c == QLatin1String("0900") && entrouNaRegraX900DaDravena(item)) r = 0;
    return arred2(r);
  } catch (...) {
    return 0;
  }
}

// Starts from a general percentage and lets later, narrower rules replace it, so the last match
// wins. A code that is not taxed has no reduction. calcularICMSDiferido uses the same result as
// its deferral percentage, so a change here reaches that calculation too.
double MotorTributario::getReducaoBaseICMS(TItemNF& item) {
  const QString& c = item._CST_ICMS;
  if (!cst::tributadoICMS(c)) return 0;
  double r;
  // With at least three characters in the CST box the typed reduction is taken even when it is 0.
  // Otherwise the item's own reduction counts if positive, and then the product's.
  if (m_ctx.nfe() && m_ctx.icmsDevolucao.habilitado && m_ctx.cst.texto.trimmed().size() >= 3)
    r = m_ctx.reducaoICMS.valor();
  else if (m_ctx.nfe() && m_ctx.icmsDevolucao.habilitado && item._pRedBC_ICMS > 0)
    r = item._pRedBC_ICMS;
  else
    r = m_produto.reducaoICMS > 0 ? arred2(m_produto.reducaoICMS) : 0;
  const QString& ncm = item._NCM;
  if (entrouNaRegraX20DaMorvek(item)) {
    if (ncm.startsWith(QLatin1String("1005")) || ncm.startsWith(QLatin1String("1104")) ||
        ncm.startsWith(QLatin1String("1201")))
      r = 30;
    else if (ncm.startsWith(QLatin1String("1507")))
      r = 60;
  }
  const bool par20 = QStringView(c).mid(1, 2) == QLatin1String("20");
  if (m_ctx.tipoAtividade == QLatin1String("D") && !m_ctx.simples()) {
    // The group names below are compared in capitals, so the item's group is raised first.
    const QString grupo = item._nomeGrupo.toUpper();
    if (!m_ctx.mesmoEstado() && par20 && !m_ctx.chave(5)) {
      // The special cases stand before the general ones: the farming rule before the plain 30 for
      // fertilizers, and the listed issuers' 30 for seeds before the shared 60.
      if (grupo == QLatin1String("FERTILIZANTES") && regraDeAgropecuaria()) r = 51.67;
      else if (grupo == QLatin1String("FERTILIZANTES")) r = 30;
      else if (grupo == QLatin1String("SEMENTES") && m_ctx.cnpjNaLista(QStringLiteral("cnpjsReducaoSementes"))) r = 30;
      else if (umDe(grupo, {"DEFENSIVOS", "SEMENTES", "FARELOS", "RACAO ANIMAL"})) r = 60;
      else if (umDe(grupo, {"SILOS BOLSA", "IMPLEMENTOS AGRICOLA", "TRITURADOR"}))
        r = ncm == QLatin1String("84243010") ? 26.6666 : 41.6666;
      else if (m_produto.reducaoICMS == 0) {
        r = arred2(m_produto.DistRed);
        if (r == 0)
          m_avisos.avisar(QStringLiteral("O campo redução na base de cálculo para fora do estado está igual a zero, "
                                         "consequentemente tributará 100%"));
      }
    } else if (m_ctx.mesmoEstado() && par20 && umDe(grupo, {"SILOS BOLSA", "IMPLEMENTOS AGRICOLA"})) {
      r = 68.8888;
    }
  }
  // Stands outside the activity and regime tests and comes last, so for this NCM it replaces
  // whatever was chosen above.
  if (!m_ctx.mesmoEstado() && par20 && ncm == QLatin1String("39251000")) r = 41.6666;
  return r;
}

namespace {
// (100 - rate) x 100 below 100 %, the rate as currency itself from there on.
double divisorImportacao(Currency aliquota) {
  if (aliquota < Currency::fromInt(100)) return std::round((Currency::fromInt(100) - aliquota).toDouble() * 100.0);
  return aliquota.toDouble();
}
}  // namespace

// Reads the rate and reduction from the item and changes nothing. The flag picks which of the
// item's two price totals is used. A rate of 0 or less gives no base.
double MotorTributario::getBaseCalculoICMS(const TItemNF& item, bool calculoPeloPrecoTotal) const {
  try {
    if (item._pAliquota_ICMS <= 0) return 0;
    const Currency p = calculoPeloPrecoTotal ? item._precoTotal : item._PrecoRealTotal;
    const double r = item._pRedBC_ICMS;
    const bool importacao = m_ctx.importacaoExterior();
    const Currency ipi = m_ctx.agregarIpiIcms ? paraMoeda(item._vIPI) : Currency();
    // The reduction applies to freight and IPI as well as the price: 1000 in all with a 30 %
    // reduction gives 700.
    if (r != 0 && !importacao)
      return arred2((p + paraMoeda(item._vBC_ICMS_Frete) + ipi).toDouble() * (100.0 - r) / 100.0);
    if (r != 0)
      return arred2((paraMoeda(item._vII) + paraMoeda(item._vCOFINS) + paraMoeda(item._vPIS) + paraMoeda(item._vIPI) + p +
                     paraMoeda(item._vICMS_Seg) + paraMoeda(item._vICMS_Outro)).toDouble() * (100.0 - r) / 100.0);
    if (!importacao) return arred2((p + paraMoeda(item._vBC_ICMS_Frete) + ipi).toDouble());
    // On an import the ICMS is part of its own base, so the sum is divided by what the rate
    // leaves. At 18 % the divisor is 8200, and a sum of 820 becomes 820 x 10000 / 8200 = 1000.
    const double divisor = divisorImportacao(paraMoeda(item._pAliquota_ICMS));
    if (divisor == 0) return 0;
    const Currency soma = item._siscomex + paraMoeda(item._vAduaneiro) + paraMoeda(item._vIPI) + paraMoeda(item._vII) +
                          paraMoeda(item._vPIS) + paraMoeda(item._vCOFINS);
    return arred2(soma.toDouble() * 10000.0 / divisor);
  } catch (...) {
    return 0;
  }
}

// Reads the same field as getAliquotaICMSDoEstado; both names have callers, so a change to the
// source of the rate belongs in both.
double MotorTributario::AliquotaICMSInternaUF(const QString& uf) { return m_consultas.estado(uf).nrICMS; }
double MotorTributario::getAliquotaICMSDoEstado(const QString& uf) { return m_consultas.estado(uf).nrICMS; }
double MotorTributario::AliquotaFCPUF(const QString& uf) { return m_consultas.estado(uf).aliqCombatePobreza; }

double MotorTributario::pega_Aliquota_IcmsRevenda(const QString& uf, int tipo) {
  const EstadoTributario e = m_consultas.estado(uf);
  // Besides answering, this fills the internal rate of the issuer's state when it is still 0,
  // whatever the type asked for. getAliquotaICMS relies on that context field.
  if (m_ctx.aliquotaInterna_ICMS == 0) m_ctx.aliquotaInterna_ICMS = m_consultas.estado(m_ctx.vEstado).nrICMS;
  if (tipo == 2) return e.nrICMS;
  if (tipo == 3) return e.icmsRevenda;
  return 0;
}
