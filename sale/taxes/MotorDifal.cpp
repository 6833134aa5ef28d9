// The ICMS difference of an interstate sale to a final non-contributor, shared between the states.
#include "sale/taxes/MotorTributario.h"

#include "sale/taxes/RegrasCST.h"

namespace {
// For nature 8 with a list of references, the date is built from the first reference's _emissao,
// read as two digits of year and two of month: "2403" gives 05/03/2024. A missing or empty list,
// or text that makes no valid date, falls back to the server's date.
QDate dataDaPartilha(const ContextoTributario& ctx, const TListasVenda& l) {
  if (ctx.natureza == 8 && l.listaDeReferenciamento && !l.listaDeReferenciamento->empty()) {
    const QString aamm = l.listaDeReferenciamento->front()->_emissao;
    const QDate d = QDate::fromString(QStringLiteral("05/") + aamm.mid(2, 2) + QStringLiteral("/20") + aamm.left(2),
                                      QStringLiteral("dd/MM/yyyy"));
    if (d.isValid()) return d;
  }
  return ctx.dataServidor;
}
}  // namespace

void MotorTributario::calcularDifal(TItemNF& item) {
  const auto& d = m_ctx.dest;
  // A sale that fails one of these tests returns with its DIFAL fields as they were; nothing is
  // zeroed here.
  if (m_ctx.cnpjNaLista(QStringLiteral("cnpjsSemDifal")) || !item._isProduto || !cst::comDifal(item._CST_ICMS) ||
      d.indFinal != 1 || d.idDest != 2 || d.indIEDest != QLatin1String("9") || m_ctx.natureza == 1 ||
      m_ctx.natureza == 2)
    return;
  const Currency acessorios =
      paraMoeda(item._vBC_ICMS_Frete) + paraMoeda(item._vBC_ICMS_Seg) + paraMoeda(item._vBC_ICMS_Outro);
  const Currency base = (item._pRedBC_ICMS > 0 ? paraMoeda(item._vBC_ICMS) : item._precoTotal) + acessorios +
                        paraMoeda(item._vIPI);
  const double D = base.toDouble();
  item._vBCUFDest = D;
  // A CST without an origin digit gives no interstate rate instead of stopping the step.
  item._pICMSInter = cst::origem(item._CST_ICMS) < 0 ? 0 : AliquotaInterestadualICMS(d.UF, m_ctx.vEstado, item._CST_ICMS);
  item._pICMSUFDest = AliquotaICMSInternaUF(d.UF);
  // The percentage depends on the date, so a nature 8 note is split by the month of its first
  // reference.
  item._pICMSInterPart = PercentualPartilhaDifal(dataDaPartilha(m_ctx, m_listas));
  if (item._pICMSInter >= item._pICMSUFDest)
    m_avisos.avisar(QStringLiteral("A alíquota interna da uf: ") + d.UF +
                    QStringLiteral(", está menor ou iugal a permitida para o cálculo do Difal. Providenciar a alteração "
                                   "desta alíquota no cadastro de estados."));
  // When D is 0 the recorded base falls back to price plus accessories, but the amount below is
  // still taken from D and stays 0.
  if (item._vBCUFDest == 0) item._vBCUFDest = (item._precoTotal + acessorios).toDouble();
  if (item._calcularFundoCombPobreza) {
    if (item._pFCPUFDest == 0 || D == 0 || m_ctx.simples()) {
      item._pFCPUFDest = item._vFCPUFDest = 0;
    } else {
      item._vBCFCPUFDest = item._vBCUFDest;
      item._vFCPUFDest = valorPorAliquota(item._pFCPUFDest, item._vBCUFDest);
      item._pST = 0;
    }
  }
  // With 18 % inside the destination, 12 % interstate and D of 1000, t is 60.
  double t = arred2(moeda((item._pICMSUFDest - item._pICMSInter) / 100.0 * D));
  if (t < 0) t = 0;  // an interstate rate above the destination's owes nothing (the warning above tells why)
  item._vICMSUFDest = valorPorAliquota(item._pICMSInterPart, t);
  // The sender gets the remainder rather than a second percentage, so both shares add up to t: 60
  // at 80 % splits into 48 and 12. A Simples issuer records no sender share.
  item._vICMSUFRemet = m_ctx.simples() ? 0.0 : (paraMoeda(t) - paraMoeda(item._vICMSUFDest)).toDouble();
  if (item._CFOP == QLatin1String("6551")) item._vICMSUFDest = item._vICMSUFRemet = item._vFCPUFDest = 0;
  // Runs after all the sums because it overrides them; unlike 6551, which keeps base and rates,
  // 6922 clears those too.
  if (item._CFOP == QLatin1String("6922"))
    item._vBCUFDest = item._pICMSUFDest = item._pICMSInter = item._vICMSUFDest = item._vICMSUFRemet = 0;
}

// Repeats the recipient and nature tests of calcularDifal, so a change to one set of conditions
// usually concerns the other.
bool MotorTributario::habilitaEditFCP() const {
  if (m_ctx.chave(2)) return false;
  const auto& d = m_ctx.dest;
  return d.existe && d.indFinal == 1 && d.idDest == 2 && d.indIEDest == QLatin1String("9") && m_ctx.nfe() &&
         m_ctx.natureza != 1 && m_ctx.natureza != 2;
}
