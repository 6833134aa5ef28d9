// The CST of an item, the installation rules that switch tax behaviour, the ICMS-agreement gross-up
// and the leaving of the NF-e tab's CST box.
#include "sale/taxes/MotorTributario.h"

#include "platform/core/Arredondamento.h"
#include "platform/core/NumeroBr.h"
#include "sale/taxes/RegrasCST.h"

namespace {
// Compares the first four digits, so an NCM of any length under the two headings matches.
bool ncmOleoSoja(const QString& ncm) { return ncm.startsWith(QLatin1String("1507")) || ncm.startsWith(QLatin1String("1201")); }
}  // namespace

// Holds only within the state, while entrouNaRegraX20DaMorvek() holds only outside it, so the two
// never apply to the same item.
bool MotorTributario::entrouNaRegraX40DaMorvek(const TItemNF& item) const {
  return m_ctx.chave(QStringLiteral("Morvek")) && m_ctx.mesmoEstado() && !m_ctx.simples() &&
         m_ctx.vEstado == QLatin1String("AL") && ncmOleoSoja(item._NCM);
}

bool MotorTributario::entrouNaRegraX20DaMorvek(const TItemNF& item) const {
  if (m_ctx.isNFC() || !m_ctx.chave(QStringLiteral("Morvek")) || m_ctx.mesmoEstado() || m_ctx.simples() ||
      m_ctx.vEstado != QLatin1String("AL"))
    return false;
  // Corn and its flour go with any individual recipient (a category beginning "PF").
  const bool milho = item._NCM.startsWith(QLatin1String("1005")) || item._NCM.startsWith(QLatin1String("1104"));
  return ncmOleoSoja(item._NCM) || (milho && m_ctx.dest.tipoDestinatario.startsWith(QLatin1String("PF")));
}

// Tied to one product code as well as to the CNPJ list. isNotaDeVenda() is true for the counter,
// so the rule is not limited to the NF-e tab.
bool MotorTributario::entrouNaRegraX900DaDravena(const TItemNF& item) const {
  return m_ctx.cnpjNaLista(QStringLiteral("cnpjsRegraX900")) && item._codigo == QLatin1String("71") &&
         m_ctx.dest.indFinal != 1 && m_ctx.isNotaDeVenda();
}

bool MotorTributario::regraDeAgropecuaria() const { return m_ctx.cnpjNaLista(QStringLiteral("cnpjsRegraAgropecuaria")); }
bool MotorTributario::cnpj_Calcular_ST_naoContribuinte() const {
  return m_ctx.cnpjNaLista(QStringLiteral("cnpjsSTNaoContribuinte"));
}

// Besides answering, it rewrites the recipient in the context to indIEDest "2" and indFinal 0, so
// later steps of the run see those values. naoContribuinteICMS is left alone, so the rule still
// holds for the next items and when definirCFOPDoItem() asks again.
bool MotorTributario::entrouNaRegraSTNaoContribuinte() {
  auto& d = m_ctx.dest;
  if (!(m_ctx.nfe() && m_ctx.mesmoEstado() && d.naoContribuinteICMS && cnpj_Calcular_ST_naoContribuinte() &&
        (m_ctx.isNotaDeVenda() || m_ctx.tipoLancamento == 1) && m_produto.Fabricacao == QLatin1String("P")))
    return false;
  // Raised only when a value really changes, and before the assignments, which would hide the
  // difference.
  if (d.indIEDest != QLatin1String("2") || d.indFinal != 0) m_ctx.alteracoes.destinatarioAlterado = true;
  d.indIEDest = QStringLiteral("2");
  d.indFinal = 0;
  return true;
}

// Starts from the typed or the product's CST and passes it through the rules in order. A rule that
// returns ends the matter; the others leave a CST that later rules may replace, so moving a block
// changes results. m_produto must hold the item's row.
QString MotorTributario::definirCSTDoItem(TItemNF& item, const QString& nomeGrupo, const QString& cfop, int modalidadeST) {
  // Cleared first because aplicarDescontoConvenioICMS() reads it, and a value from an earlier run
  // would raise the price again.
  item._isComprasNET = false;
  if (m_ctx.isNFC()) return cst::ajustarCSTParaNFCe(m_produto.cstICMS);
  const QString caixa = m_ctx.cst.texto.trimmed();
  // With nature 1 and the return ICMS box enabled, a complete typed CST is taken as it is and no
  // rule below touches it.
  if (m_ctx.icmsDevolucao.habilitado && caixa.size() >= 3 && m_ctx.natureza == 1) return caixa;
  QString c = (m_ctx.cst.habilitado && m_ctx.cstComSelecao) ? caixa : m_produto.cstICMS;
  const bool sn = m_ctx.simples();
  // Replaces the situation and keeps the origin digit: com("10", "203") makes "060" into "010" in
  // the normal regime and "0500" into "0203" under Simples.
  auto com = [&c, sn](const char* normal, const char* simples) { c = c.left(1) + QLatin1String(sn ? simples : normal); };
  const QString o = c.left(1);
  // A reference, not a copy: when entrouNaRegraSTNaoContribuinte() below rewrites the recipient,
  // the tests after it already see indFinal 0.
  const auto& d = m_ctx.dest;
  const bool venda = m_ctx.isNotaDeVenda(), mesmo = m_ctx.mesmoEstado();
  if ((cfop.startsWith(QLatin1Char('3')) || cfop.startsWith(QLatin1Char('7'))) && d.idDest == 3 && m_ctx.natureza != 9)
    com("41", "300");
  if (m_ctx.tipoLancamento == 0 && m_ctx.destacarIcmsNotaDeCupom != QLatin1String("S")) {
    com("41", "400");
    return c;
  }
  if (m_ctx.isencaoICMS && venda) {
    // ICMS retained earlier (60, or 500 under Simples) is not turned into an exemption.
    if (cst::par(c) != QLatin1String("60") && cst::codigo(c) != 500) com("40", "400");
    return c;
  }
  if (mesmo && m_ctx.comprasNet && venda) {
    const QString p = cst::par(c);
    // The normal regime converts only 00 and 20, Simples everything but 500. An item that doesn't
    // qualify goes on to the rules below.
    if ((!sn && (p == QLatin1String("00") || p == QLatin1String("20"))) || (sn && cst::codigo(c) != 500)) {
      item._isComprasNET = true;
      com("40", "400");
      return c;
    }
  }
  const QString grupo = nomeGrupo.toUpper();
  const QString titulo = QStringLiteral("Produto: ") + m_produto.cdProduto + QStringLiteral(" - ") + m_produto.nmProduto;
  if (sn) {
    // 101 grants credit and 102 does not. A final consumer loses it: "0101" becomes "0102". The
    // way back needs indFinal 0 and a credit rate above zero.
    if (d.indFinal == 1 && cst::codigo(c) == 101) c = o + QStringLiteral("102");
    else if (d.indFinal == 0 && cst::codigo(c) == 102 && m_ctx.aliquotaCreditoSimplesNacional > Currency())
      c = o + QStringLiteral("101");
  }
  if (m_ctx.chave(38) && m_produto.FlagMVAST == QLatin1String("S") && !mesmo) {
    // Yes sets the ST code, No keeps the CST reached so far; either way the remaining rules are
    // skipped.
    if (m_avisos.perguntarST(titulo)) com("10", "203");
    return c;
  }
  if (d.tipoDestinatario.startsWith(QLatin1String("PF")) && m_produto.FlagMVAST == QLatin1String("S") &&
      m_ctx.vAtacadista == QLatin1String("S") && mesmo) {
    if (m_avisos.perguntarST(titulo)) com("10", "203");
    return c;
  }
  if (entrouNaRegraSTNaoContribuinte()) com("10", "203");
  const QString tipoCliente = d.tipoCliente.toUpper();
  if (m_ctx.chave(4)) {
    if (!sn) {
      if (!mesmo) c = o + QStringLiteral("00");
      else if (tipoCliente == QLatin1String("MAT. DE CONSTRUCAO")) c = o + QStringLiteral("10");
    } else {
      if ((mesmo || d.indFinal == 1) && tipoCliente == QLatin1String("MAT. DE CONSTRUCAO")) c = o + QStringLiteral("201");
      else if (!mesmo && d.indFinal != 1) c = o + QStringLiteral("101");
      // Corrects the line above: an interstate recipient with indFinal 0 and indIEDest "9" is
      // first given 101 and ends with 102.
      if (d.indIEDest == QLatin1String("9") && cst::codigo(c) == 101) c = o + QStringLiteral("102");
    }
  }
  if (m_ctx.chave(5)) {
    if (!mesmo) c = o + QStringLiteral("00");
    else if (d.tipoDestinatario.startsWith(QLatin1String("PF")) &&
             (grupo == QStringLiteral("RAÇÃO") || grupo == QLatin1String("MEDICAMENTOS")))
      c = o + QStringLiteral("40");
  }
  if (m_ctx.chave(1) && d.indFinal != 1) {
    const bool anterior = cst::par(c) == QLatin1String("60") || cst::codigo(c) == 500;
    if (mesmo && anterior) {
      // A Yes is kept in vCalcSub, so later items with retained ICMS get the ST code without a
      // question. A No is not kept, and the next such item asks again.
      if (m_ctx.vCalcSub) {
        com("10", "203");
      } else if (m_avisos.perguntarST(titulo)) {
        com("10", "203");
        m_ctx.vCalcSub = true;
        m_ctx.alteracoes.vCalcSubAlterado = true;
      } else if (m_ctx.vCalcSub) {
        m_ctx.vCalcSub = false;
        m_ctx.alteracoes.vCalcSubAlterado = true;
      }
    } else if (!mesmo && modalidadeST >= 1 && modalidadeST <= 3 && anterior && cfop == QLatin1String("6404") &&
               m_ctx.vTpCLIENTE != QLatin1String("DISTRIBUIDOR") &&
               !(item._NCM == QLatin1String("30051090") && d.UF == QLatin1String("MG"))) {
      com("10", "203");
    }
  }
  // From here the special rules overwrite one another without returning, so the last one that
  // matches stands.
  if (entrouNaRegraX900DaDravena(item)) c = o + QStringLiteral("900");
  if (entrouNaRegraX20DaMorvek(item)) c = o + QStringLiteral("20");
  if (entrouNaRegraX40DaMorvek(item)) c = o + QStringLiteral("40");
  if (m_ctx.chave(QStringLiteral("Morvek")) && !mesmo && venda) c = o + QStringLiteral("00");
  if (m_ctx.tipoAtividade == QLatin1String("D") && !sn) {
    const QString p = cst::par(c);
    if (!mesmo) {
      if (p == QLatin1String("40") && !m_ctx.chave(5)) {
        const int org = cst::origem(c);
        // Between states 40 becomes 00 for origins 1, 2 and 3 and 20 for the others: "140" gives
        // "100" and "040" gives "020".
        c = o + ((org == 1 || org == 2 || org == 3) ? QStringLiteral("00") : QStringLiteral("20"));
        return c;
      }
      if (p == QLatin1String("40") && m_ctx.chave(5)) {
        if (grupo == QLatin1String("DEFENSIVOS") || grupo == QLatin1String("SEMENTES")) c = o + QStringLiteral("20");
        return c;
      }
    } else if (p == QLatin1String("20") && !m_ctx.chave(5)) {
      // Within the state 20 turns into 40 except for some groups: one group for installations with
      // key 2, the list below plus one NCM for the others. Group names are compared in upper case
      // and must match exactly, accents included.
      if (m_ctx.chave(2)) {
        if (grupo != QLatin1String("EQUIP. AGRICOLA")) {
          c = o + QStringLiteral("40");
          return c;
        }
      } else {
        static const QStringList mantidos = {"FERTILIZANTES", "FARELOS", "RACAO ANIMAL", "SILOS BOLSA", "TRITURADOR",
                                             "IMPLEMENTOS AGRICOLA"};
        if (!mantidos.contains(grupo) && item._NCM != QLatin1String("39251000")) c = o + QStringLiteral("40");
      }
    }
  }
  return c;
}

// Raises the unit price by the agreement's divisor and records the increase as a discount. At a
// rate of 18 or less the divisor is 0.78: price 10.00, quantity 3 and two places give 12.82 and a
// discount of 38.46 - 30.00 = 8.46, so the net stays 30.00. It needs the item's CST, group and
// _isComprasNET, so definirCSTDoItem() comes first. When it doesn't apply, the price returns as
// given and the item's discount field is not touched.
QString MotorTributario::aplicarDescontoConvenioICMS(TItemNF& item, const QString& preco) {
  const double interna = m_ctx.aliquotaInterna_ICMS;
  // Above 18 the divisor follows the rate: 25 gives 0.75. A rate of 100 or more leaves nothing to
  // divide by, and the test below returns the price unchanged.
  const double k = moeda(interna <= 18 ? 0.78 : (100.0 - interna) / 100.0);
  if (m_ctx.existeVendaPendente || k <= 0) return preco;
  const bool mesmo = m_ctx.mesmoEstado(), venda = m_ctx.isNotaDeVenda();
  const QString par = cst::par(item._CST_ICMS), grupo = item._nomeGrupo.toUpper();
  bool aplica = item._isComprasNET && mesmo && m_ctx.nfe();
  if (!aplica && mesmo && venda && (m_ctx.chave(5) || m_ctx.chave(2))) {
    if (m_ctx.chave(5) && (par == QLatin1String("20") || par == QLatin1String("40")) &&
        m_ctx.dest.tipoDestinatario.startsWith(QLatin1String("PF")))
      aplica = true;
    if (m_ctx.chave(2) && par == QLatin1String("40") && grupo != QLatin1String("EQUIP. AGRICOLA")) aplica = true;
    if ((m_ctx.dest.UF == QLatin1String("BA") && item._codigoFCI == QLatin1String("1") &&
         grupo != QLatin1String("EQUIP. AGRICOLA")) ||
        (m_ctx.nfe() && m_ctx.comprasNet))
      aplica = true;
  }
  if (!aplica) return preco;
  // Borrows the box's number reading; a price text that is no number counts as 0.
  const double p = CaixaDigitada{preco, true}.valor();
  const double novo = ArredondarCasas(m_ctx.vCasasPreco, p / k);
  // Taken from the rounded new price, so that discount and price agree on the totals of the line.
  item._vDescontoConvenioICMS = arred2(novo * item._quantidade - p * item._quantidade);
  return formatarNumeroBr(novo, m_ctx.vCasasPreco, false);
}

// Returns false only for a typed code that is too short, before anything in the context is
// changed. Other results go into alteracoes for the screen to apply.
bool MotorTributario::cbxCSTExit(bool codigoDigitado, double* mvaDigitado) {
  const QString caixa = m_ctx.cst.texto.trimmed();
  if (codigoDigitado && caixa.size() < 3) {
    m_avisos.avisar(QStringLiteral("Digite o código da situação tributária.Mínimo de 3 e máximo de 4 dígitos."));
    return false;
  }
  if (m_ctx.gnre) {
    // A missing MVA counts as 0, which leaves the CFOP alone; only a positive one proposes 6404.
    const double mva = mvaDigitado ? *mvaDigitado : 0.0;
    m_ctx.mvaSTTemp = mva;
    if (mva > 0) {
      m_ctx.alteracoes.cfopAlterado = true;
      m_ctx.alteracoes.textoCfop = QStringLiteral("6404");
    }
  } else {
    // Without GNRE an MVA left from an earlier pass must not stay in force.
    m_ctx.mvaSTTemp = 0;
  }
  // A CST whose origin reads as negative is skipped, since the interstate rate below is worked out
  // from the CST as well as the two states.
  if (habilitaEditFCP() && cst::origem(caixa) >= 0) {
    m_ctx.alteracoes.icmsDevolucaoAlterado = true;
    m_ctx.alteracoes.textoIcmsDevolucao =
        formatarNumeroBr(AliquotaInterestadualICMS(m_ctx.dest.UF, m_ctx.vEstado, caixa), 2, false);
  }
  return true;
}
