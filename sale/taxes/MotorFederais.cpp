// IPI, import duty, PIS, COFINS and ISSQN of an item.
#include "sale/taxes/MotorTributario.h"

#include "platform/core/NumeroBr.h"
#include "sale/taxes/PisCofinsEntrada.h"
#include "sale/taxes/RegrasCST.h"

#include <string>

namespace {

// The extra test a row of kRegrasPis must pass, evaluated in the switch of getCSTPIS. A new value
// needs its own case there: without one the row would match unconditionally.
enum class Condicao { Sempre, SemImportacao, Bonificacao, NaoChave1, CfopEntrada, CfopSaida, PeloProduto };

// One row of the lookup. The regimes text is a set of letters, so "SE" matches regime S as well as
// E. The code must point to static storage, because getCSTPIS hands it out without copying it.
struct RegraPis {
  const char* regimes;
  int natureza;  // -1: any
  Condicao condicao;
  const char16_t* codigo;  // nullptr: the product's code
};

// NF-e situation code of PIS and COFINS by regime and nature; the first row that matches wins.
const RegraPis kRegrasPis[] = {
    {"SE", 1, Condicao::Sempre, u"99"},        {"SE", 2, Condicao::Sempre, u"99"},
    {"SE", 7, Condicao::Sempre, u"99"},        {"SE", 9, Condicao::SemImportacao, u"70"},
    {"N", 6, Condicao::Bonificacao, u"08"},    {"N", 1, Condicao::Sempre, u"99"},
    {"N", 2, Condicao::NaoChave1, u"49"},      {"N", 7, Condicao::CfopEntrada, u"98"},
    {"N", 7, Condicao::Sempre, u"49"},         {"N", 9, Condicao::SemImportacao, u"70"},
    {"R", 1, Condicao::PeloProduto, nullptr}, {"R", 2, Condicao::Sempre, u"49"},
    {"R", 7, Condicao::CfopSaida, u"49"},      {"R", 7, Condicao::Sempre, u""},
    {"R", 9, Condicao::SemImportacao, u"70"},
};

// Maps the product's PIS code for regime R and nature 1, reached through the PeloProduto row. A
// code outside the map comes back unchanged.
QString devolucaoRegimeR(const QString& p) {
  if (p == QLatin1String("01") || p == QLatin1String("02") || p == QLatin1String("03")) return QStringLiteral("50");
  if (p == QLatin1String("05")) return QStringLiteral("75");
  if (p == QLatin1String("04") || p == QLatin1String("06")) return QStringLiteral("73");
  if (p == QLatin1String("07")) return QStringLiteral("71");
  if (p == QLatin1String("08")) return QStringLiteral("74");
  if (p == QLatin1String("09")) return QStringLiteral("72");
  return p;
}

// Tells whether the code leaves the PIS base at 0. Text that is not a number counts as taxed. The
// range 4 to 9 takes in 05, which cstSemAliquota leaves out: such a product has base 0 but keeps
// its rate, and the value still ends at 0.
bool cstSemPis(const QString& c) {
  bool ok = false;
  const int k = cst::numero(c, &ok);
  return ok && ((k >= 4 && k <= 9) || k == 49 || k == 70 || k == 99);
}
bool cstSemAliquota(const QString& c) {
  bool ok = false;
  const int k = cst::numero(c, &ok);
  return ok && (k == 4 || k == 6 || k == 7 || k == 8 || k == 9 || k == 49 || k == 70 || k == 99);
}

}  // namespace

// Decides in layers: services get 99, an NFC keeps the product's code, an unknown regime gives an
// empty code and tipoLancamento 0 gives 08. After these the table is searched, and when no row
// holds the product's code stands, as for regime S with nature 9 on an import.
QString MotorTributario::getCSTPIS(const TItemNF& item) const {
  if (!item._isProduto) return QStringLiteral("99");
  const QString p = m_produto.cstPIS;
  if (m_ctx.isNFC()) return p;
  const QString& regime = m_ctx.vTipoEmpresa;
  static const QStringList regimes = {"S", "E", "N", "R"};
  if (!regimes.contains(regime)) return QString();
  if (m_ctx.tipoLancamento == 0) return QStringLiteral("08");
  // An empty CFOP gives a null character, which lies outside both digit ranges, so neither CFOP
  // condition can hold.
  const QChar digito = item._CFOP.isEmpty() ? QChar() : item._CFOP.at(0);
  for (const RegraPis& r : kRegrasPis) {
    // A row whose extra condition fails does not end the search. Regime N with nature 7 takes 98
    // for a CFOP starting with 1 to 3 and otherwise goes on to the next row, 49; swapping those
    // rows would hide the 98.
    if ((r.natureza >= 0 && r.natureza != m_ctx.natureza) || !QLatin1StringView(r.regimes).contains(regime)) continue;
    bool vale = true;
    switch (r.condicao) {
      case Condicao::Sempre: break;
      case Condicao::SemImportacao: vale = !m_ctx.importacao; break;
      case Condicao::Bonificacao:
        vale = (item._CFOP == QLatin1String("5910") || item._CFOP == QLatin1String("6910")) &&
               m_ctx.cnpjNaLista(QStringLiteral("cnpjsPisBonificacao"));
        break;
      case Condicao::NaoChave1: vale = !m_ctx.chave(1); break;
      case Condicao::CfopEntrada: vale = digito >= QLatin1Char('1') && digito <= QLatin1Char('3'); break;
      case Condicao::CfopSaida: vale = digito >= QLatin1Char('4') && digito <= QLatin1Char('6'); break;
      case Condicao::PeloProduto: return devolucaoRegimeR(p);
    }
    // The table's codes are static: the text is shared, not copied, for every item.
    if (vale)
      return r.codigo ? QString::fromRawData(reinterpret_cast<const QChar*>(r.codigo),
                                             static_cast<qsizetype>(std::char_traits<char16_t>::length(r.codigo)))
                      : p;
  }
  return p;
}

void MotorTributario::calcularIPI(TItemNF& item) {
  if (!item._isProduto || !m_ctx.nfe()) return;
  const double digitado = m_ctx.ipi.valor();
  // Without a typed rate, an item rate or an import there is nothing to compute, and the item
  // keeps whatever IPI fields it had.
  if (digitado <= 0 && item._pIPI <= 0 && !m_ctx.importacao) return;
  item._clEnq_IPI.clear();
  item._CNPJProd_IPI.clear();
  item._cSelo_IPI.clear();
  item._qSelo_IPI = 0;
  item._cEnq_IPI = QStringLiteral("999");
  // The item's own rate wins over the typed one, which fills in when the item has 0. A comprasNet
  // sale drops the rate, which leads to the 99 branch below unless it is an import.
  if (m_ctx.comprasNet) item._pIPI = 0;
  else if (item._pIPI == 0 && digitado > 0) item._pIPI = digitado;
  const double frete = m_ctx.agregarFreteAoIPI ? item._vFrete : 0.0;
  if (m_ctx.importacao) {
    item._CST_IPI = QStringLiteral("50");
    item._vBC_IPI = (item._precoTotal + paraMoeda(frete)).toDouble();
    // The import steps depend on each other: import duty is charged on the customs value, COFINS
    // copies the code and base that PIS leaves, and the IPI base is customs value plus duty. With
    // a customs value of 1000 and duty of 140 that base is 1140.
    calcularValorAduaneiro(item);
    calcularII(item, item._vAduaneiro);
    calcularPIS(item);
    calcularCOFINS(item);
    calcularValorAduaneiro(item);
    item._vBC_IPI = item._vAduaneiro + item._vII;
    calcularValorAduaneiro(item);
    calcularICMS(item);
    item._vIPI = item._pIPI > 0 ? valorPorAliquota(item._pIPI, item._vBC_IPI) : 0.0;
  } else if (item._pIPI > 0) {
    const bool devolucao = m_ctx.natureza == 1 || m_ctx.natureza == 2;
    item._CST_IPI = devolucao || m_produto.dsStIPI.trimmed().isEmpty() ? QStringLiteral("50") : m_produto.dsStIPI.trimmed();
    item._vBC_IPI = (item._precoTotal + paraMoeda(frete)).toDouble();
    item._vIPI = valorPorAliquota(item._pIPI, item._vBC_IPI);
    // The ICMS base includes the IPI under this setting, so ICMS has to be worked out again once
    // _vIPI is known.
    if (m_ctx.agregarIpiIcms) calcularICMS(item);
  } else {
    item._CST_IPI = QStringLiteral("99");
    item._vBC_IPI = item._vIPI = 0;
  }
  // For nature 2 the whole IPI is recorded as returned, at 100 %. In the other cases both fields
  // are cleared, so no amount from an earlier run stays behind.
  if (item._vIPI > 0 && m_ctx.natureza == 2) {
    item._pDevol_Opc = 100;
    item._vIPIDevol_Opc = item._vIPI;
  } else {
    item._pDevol_Opc = item._vIPIDevol_Opc = 0;
  }
}

// The second argument is just a gate: at 0 or below nothing changes, while the duty itself is
// charged on _vAduaneiro, which must be set beforehand. An item without a rate takes the typed one
// and keeps it.
void MotorTributario::calcularII(TItemNF& item, double gatilho) {
  if (!item._isProduto || gatilho <= 0) return;
  item._vBC_II = item._vAduaneiro;
  if (item._pII > 0) {
    item._vII = valorPorAliquota(item._pII, item._vBC_II);
  } else {
    item._pII = m_ctx.impostoImp.valor();
    item._vII = valorPorAliquota(item._pII, item._vBC_II);
  }
  item._vIOF_II = 0;
}

// True for an NF-e of nature 9 whose CFOP starts with 1, 2 or 3 while janelaDestinatario is set.
// It diverts both calcularPIS and calcularCOFINS to the entry rules.
bool MotorTributario::isEntradaComCFOPDeEntrada(const QString& cfop) const {
  const QChar d = cfop.isEmpty() ? QChar() : cfop.at(0);
  return m_ctx.nfe() && m_ctx.janelaDestinatario && d >= QLatin1Char('1') && d <= QLatin1Char('3') &&
         m_ctx.natureza == 9;
}

// Returns the base but may also write to the item: on an import from abroad with a typed PIS rate
// it sets both codes to 50 and both rates. calcularPIS therefore calls it after choosing the code
// and before asking for the rate. A service has a base under regimes N and R alone, and an
// exception gives 0.
double MotorTributario::getBaseCalculoPIS(TItemNF& item, double valor) {
  try {
    if (item._isProduto) {
      if (m_ctx.nfe() && m_ctx.importacaoExterior()) {
        if (m_ctx.pis.valor() > 0) {
          item._CST_PIS = item._CST_COFINS = QStringLiteral("50");
          item._pPIS = m_ctx.pis.valor();
          item._pCOFINS = m_ctx.cofins.valor();
        }
        return item._vAduaneiro;
      }
      return cstSemPis(item._CST_PIS) ? 0.0 : arred2(valor);
    }
    const QString& r = m_ctx.vTipoEmpresa;
    return (r == QLatin1String("N") || r == QLatin1String("R")) ? arred2(valor) : 0.0;
  } catch (...) {
    return 0;
  }
}

double MotorTributario::getAliquotaPIS(const TItemNF& item) const {
  double r;
  const QString& regime = m_ctx.vTipoEmpresa;
  if (item._isProduto)
    r = cstSemAliquota(item._CST_PIS) ? 0.0 : arred2(m_produto.aliquotaPis);
  else if (regime == QLatin1String("S") || regime == QLatin1String("E") ||
           m_ctx.cnpjNaLista(QStringLiteral("cnpjsSemPisServico")))
    r = 0;
  else
    r = regime == QLatin1String("N") ? 0.65 : regime == QLatin1String("R") ? 1.65 : 0.0;
  // Comes last so that on an import the typed rate replaces whatever was found above, even the 0
  // of an exempt code or of a service.
  if (m_ctx.importacao) r = m_ctx.pis.valor();
  return r;
}

// The order differs from getAliquotaPIS: services and codes without a rate are settled before the
// import test, so the typed import rate reaches just products with a taxed code.
double MotorTributario::getAliquotaCOFINS(const TItemNF& item) const {
  const QString& regime = m_ctx.vTipoEmpresa;
  if (!item._isProduto) return regime == QLatin1String("N") ? 3.0 : regime == QLatin1String("R") ? 7.6 : 0.0;
  if (cstSemAliquota(item._CST_COFINS)) return 0;
  return m_ctx.importacao ? m_ctx.cofins.valor() : arred2(m_produto.aliquotaCofins);
}

namespace {
// Clears rates, bases, values and the amounts net of ICMS together, so that no PIS or COFINS
// figure from an earlier calculation survives under the new code.
void zerarPisCofins(TItemNF& i, const QString& cst) {
  i._CST_PIS = i._CST_COFINS = cst;
  i._pPIS = i._vBC_PIS = i._vPIS = i._pCOFINS = i._vBC_COFINS = i._vCOFINS = 0;
  i._vPisDescICMS = i._vCofinsDescICMS = Currency();
}
}  // namespace

void MotorTributario::calcularPIS(TItemNF& item) {
  if (isEntradaComCFOPDeEntrada(item._CFOP)) {
    if (!m_ctx.importacao) return zerarPisCofins(item, QStringLiteral("70"));
    const PisCofinsEntrada e = retornarCstPisCofinsEntrada(m_ctx.vTipoEmpresa, item._CST_ICMS, item._CFOP, item._NCM);
    item._CST_PIS = item._CST_COFINS = e.cst;
    item._pPIS = e.aliquotaPis;
    item._pCOFINS = e.aliquotaCofins;
    item._vBC_COFINS = item._vBC_PIS;
    item._vBC_PIS = getBaseCalculoPIS(item, item._precoTotal.toDouble());
    item._vPIS = valorPorAliquota(item._pPIS, item._vBC_PIS);
    item._vCOFINS = valorPorAliquota(item._pCOFINS, item._vBC_COFINS);
    return;
  }
  item._CST_PIS = getCSTPIS(item);
  item._vBC_PIS = getBaseCalculoPIS(item, item._precoTotal.toDouble());
  item._pPIS = getAliquotaPIS(item);
  item._vPIS = valorPorAliquota(item._pPIS, item._vBC_PIS);
  // The amount net of ICMS reads _vICMS, so ICMS must have been calculated before. With a base of
  // 1000, ICMS of 180 and a rate of 1.65 %, it is 1.65 % of 820, or 13.53.
  const bool desc = m_ctx.isNotaDeVenda() && item._vPIS > 0 && item._vICMS > 0;
  item._vPisDescICMS = desc ? paraMoeda(valorPorAliquota(item._pPIS, item._vBC_PIS - item._vICMS)) : Currency();
}

// Must follow calcularPIS, whose code and base it copies. On an entry it hands over to
// calcularPIS, which fills the fields of both contributions there.
void MotorTributario::calcularCOFINS(TItemNF& item) {
  if (isEntradaComCFOPDeEntrada(item._CFOP)) return calcularPIS(item);
  item._CST_COFINS = item._CST_PIS;
  item._vBC_COFINS = item._vBC_PIS;
  item._pCOFINS = getAliquotaCOFINS(item);
  item._vCOFINS = valorPorAliquota(item._pCOFINS, item._vBC_COFINS);
  const bool desc = m_ctx.isNotaDeVenda() && item._vCOFINS > 0 && item._vICMS > 0;
  item._vCofinsDescICMS = desc ? paraMoeda(valorPorAliquota(item._pCOFINS, item._vBC_COFINS - item._vICMS)) : Currency();
}

// Applies to services, whose product record reuses two fields: aliquotaICMS_ISSQN holds the ISSQN
// rate and NCM supplies the service list code. With lerRetencoes false the item keeps its
// retention rates, so values already on it are not replaced by the typed boxes.
void MotorTributario::calcularISSQN(TItemNF& item, bool lerRetencoes) {
  if (item._isProduto) return;
  item._vBC_ISSQN = item._precoTotal.toDouble();
  item._vAliq_ISSQN = m_produto.aliquotaICMS_ISSQN;
  item._vISSQN = valorPorAliquota(item._vAliq_ISSQN, item._vBC_ISSQN);
  item._cMunFG_ISSQN = m_ctx.cdMunicipioDoEmitente;
  item._cListServ_ISSQN = m_produto.NCM;
  if (lerRetencoes) {
    // a retention box that holds no number counts as 0
    item._pIR = m_ctx.aliqIR.valor();
    item._pCSLL = m_ctx.aliqCSLL.valor();
    item._pINSS = m_ctx.aliqINSS.valor();
  }
}

// A code for which the query finds no rate is formatted as 0 rather than reported.
QString MotorTributario::getAliquotaIPIDaTabela(const QString& codigoIPI) {
  const auto v = m_consultas.aliquotaIPI(codigoIPI);
  return formatarNumeroBr(v.value_or(0), 2, false);
}
