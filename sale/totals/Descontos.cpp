/*
 * Decides whether a discount may be given and carries it through the sale. The percentage paths
 * store the percentage, recalculate the items with the engine and then run the totals, in that
 * order because the totals read the items; m_m and m_t share one engine, so both see the same
 * sale. Matching imported documents starts from an estimate and raises it in steps of 0.005 until
 * the note no longer exceeds the target, with light trial steps between whole recalculations. The
 * last adjustment of a confirmation moves a difference between items without recalculating their
 * taxes.
 */
#include "sale/totals/Descontos.h"

#include "platform/core/NumeroBr.h"
#include "sale/taxes/RegrasCST.h"
#include "sale/totals/SomasItens.h"

#include <cmath>

namespace {
// A missing list adds up to 0, the same as an empty one.
template <class L>
Currency somaValores(const std::unique_ptr<Lista<L>>& l) {
  Currency s;
  if (l)
    for (const auto& x : *l) s += x->_valor;
  return s;
}
template <class L>
bool tem(const std::unique_ptr<Lista<L>>& l) {
  return l && !l->empty();
}
}  // namespace

// With both rights the percentage goes in without a look at the limit, and it is audited. With 613
// alone it goes in up to the limit: with a limit of 5, typing 5 applies at once and typing 8 asks
// for release 5. Without 613, a value within the limit needs release 0. A refusal returns before
// anything in the sale has changed.
bool Descontos::verificarPossibilidadeDesconto(const QString& textoDigitado) {
  const double valor = CaixaDigitada{textoDigitado, true}.valor();
  const bool d613 = m_d.temDireito(613), d615 = m_d.temDireito(615);
  bool aplicar = false, auditar = false;
  if (d613 && d615) aplicar = auditar = true;
  else if (!d613 && valor <= m_permitido) aplicar = m_d.liberar(0);
  else if (valor <= m_permitido) aplicar = true;
  else aplicar = m_d.liberar(5);
  if (aplicar) aplicarPercentualNota(valor, auditar);
  return aplicar;
}

void Descontos::aplicarPercentualNota(double valor, bool auditar) {
  // Stored before the engine runs, because recalcularDifal takes no percentage of its own.
  m_t.totais()._pDesconto = valor;
  m_m.recalcularPrecoUnitarioItens(valor);
  m_m.recalcularDifal();
  m_t.calcularTotaisNF(valor);
  TImpostosNF& t = m_t.totais();
  const double produtos = t._vTotalProdutos.toDouble();
  const double convenio = somas::getValorDescontoConvenioICMS(m_m.itens());
  const double total = t._vTotalNF.toDouble();
  const double acessorios = (t._vIpiProdutos + t._vIcmsSTProdutos + t._vFrete + t._vSeg + t._vOutrasDespAcessoria).toDouble();
  // Takes the additions back out of the total to find what the products cost after the discount.
  // With products of 100, additions of 20, no convenio and a total of 115, liquido is 95 and the
  // discount 5. A total of 0 makes liquido equal to the products, so _vDesconto stays as the
  // totals run left it.
  const double liquido = total == 0 ? produtos : total - (acessorios - convenio);
  if (liquido < produtos) t._vDesconto = paraMoeda(produtos - liquido);
  if (auditar)
    m_d.auditarDesconto(QStringLiteral("Deu um desconto de ") + formatarNumeroBr(valor, 4, false) +
                            QStringLiteral(" %, (DENTRO do limite)"),
                        t._vDesconto.toDouble());
}

// The totals run receives 0, so the percentage is written back afterwards; the note then keeps p
// whatever that run leaves in the field.
void Descontos::ajusteDescontoNototal() {
  const double p = m_t.totais()._pDesconto;
  m_m.recalcularPrecoUnitarioItens(p);
  m_m.recalcularDifal();
  m_t.calcularTotaisNF(0);
  m_t.totais()._pDesconto = p;
}

bool Descontos::verificarPossibilidadeDescontoItem(Currency valorDigitado, Currency valorItem,
                                                   const ProdutoTributario& produto) {
  // An item without a price has no percentage to measure, and dividing by it is avoided.
  if (valorItem <= Currency()) return true;
  // An item of 200 typed at 180 gives 10. A typed price equal to or above the item's gives 0 or
  // less and passes without a check.
  const double percentual = (1.0 - valorDigitado.toDouble() / valorItem.toDouble()) * 100.0;
  if (percentual <= 0) return true;
  const Currency custo =
      paraMoeda(m_m.contexto().precoDeVarejo ? produto.nrCustofinal_v : produto.nrCustofinal_a);
  // The order of the tests matters: the three rights together skip the cost test, and the cost
  // test comes before the limit, so a price below cost asks for release 10 even when its
  // percentage is small.
  const bool d613 = m_d.temDireito(613), d615 = m_d.temDireito(615), d631 = m_d.temDireito(631);
  if (d613 && d615 && d631) return true;
  // Only a granted release lets the price in; a refusal brings the read price back.
  if (valorDigitado < custo) return m_d.liberar(10);
  if (!d613 && percentual <= m_permitido) return m_d.liberar(8);
  if (d615 || percentual <= m_permitido) return true;
  return m_d.liberar(9);
}

// Items that no pre-sale brought are not in the pre-sales' sum, so the target for the note has to
// add them.
double Descontos::getValorItensForaDaPrevenda() {
  double s = 0;
  for (const auto& i : m_m.itens())
    if (!i->_itemDePrevenda) s += i->_PrecoRealTotal.toDouble();
  return s;
}

// A percentage of 0 leaves the items as they are and runs the totals alone. The percentage is
// stored first because recalcularTodosTributos is not given it.
void Descontos::aplicarPasso(double percentual) {
  if (percentual != 0) {
    m_t.totais()._pDesconto = percentual;
    for (auto& i : m_m.itens()) m_m.recalcularTodosTributos(*i);
    m_m.recalcularDifal();
  }
  m_t.calcularTotaisNF(percentual);
  ++m_execucoes;
}

void Descontos::prepararAvaliacoes() {
  // After a whole run every item's taxes stand at the search's highest price. An item with no ST, no
  // relief, no import and no freight in its IPI, whose taxes in the note total are 0 there, keeps them
  // at 0 at every lower price (its IPI only falls with it): only its discount follows the percentage.
  // The others are recalculated at each step, by the steps the total reads. The relief does not fall
  // steadily with the price (a base rounded down can raise it a cent): an item that may carry it is
  // always recalculated.
  auto& ctx = m_m.contexto();
  // With either flag, every item takes the recalculated path, whatever its own values say.
  const bool todos = ctx.importacao || ctx.agregarFreteAoIPI;
  m_porItem.clear();
  for (const auto& p : m_m.itens()) {
    const TItemNF& i = *p;
    try {
      m_m.definirProdutoAtual(m_m.consultas().produto(i._codigo));
    } catch (...) {
      // the recalculation stops at this look-up too: the step runs it, to stop alike
      m_porItem.push_back({true, false});
      continue;
    }
    const bool segue = todos || ctx.desonerado || i._calcularIcmsDesonerado || m_m.isCstComST(i._CST_ICMS) ||
                       i._vBC_ST > 0 || i._vICMS_ST != 0 || !i._vFCPST.isZero() || i._vIPI != 0 || i._vII != 0 ||
                       i._vICMSDeson != 0;
    // Asking with 1 shows whether the item takes a note percentage at all. One entry is added per
    // item, in item order, because avaliarPasso pairs the two vectors by index.
    m_porItem.push_back({segue, m_m.percentualDoItem(i, 1) != 0});
  }
}

void Descontos::avaliarPasso(double percentual) {
  // Built at the first trial step, when aplicarPasso has just left the items recalculated at the
  // starting percentage; the sorting relies on those values.
  if (m_porItem.empty()) prepararAvaliacoes();
  m_t.totais()._pDesconto = percentual;
  auto& itens = m_m.itens();
  for (std::size_t n = 0; n < itens.size() && n < m_porItem.size(); ++n) {
    if (m_porItem[n].segue) m_m.recalcularParaOTotal(*itens[n]);
    else m_m.aplicarPercentualDaNota(*itens[n], m_porItem[n].recebe ? percentual : 0, true);
  }
  m_t.calcularSoTotalNF(percentual);
  ++m_avaliacoes;
}

bool Descontos::calcularDescontoPrevendaPedido(double ipiNosDocumentos) {
  auto& ctx = m_m.contexto();
  auto& l = m_m.listas();
  m_execucoes = m_avaliacoes = 0;
  // The entries belong to one search over one set of items, so a new search must not start with
  // the old ones.
  m_porItem.clear();
  if (ctx.comprasNet) {
    m_t.calcularTotaisNF(0);
    return true;
  }
  auto& itens = m_m.itens();
  QStringList codigos;
  for (const auto& i : itens) codigos << i->_codigo;
  m_m.consultas().prepararProdutos(codigos);
  double percentual = 0, alvo = 0;
  const double naoPodem = somas::getValorProdutosNaoPodemTerDesconto(itens);
  const double base = somas::getValorProdutosPodemTerDesconto(itens);
  // Orders come before pre-sales, and pre-sales before coupons; just one kind sets the target.
  // Under the forced wholesale rule the orders are passed over and the next kind is tried.
  if (tem(l.listaDePedidos) && !ctx.entrouNaRegraPrecoAtacadoForcado) {
    alvo = somaValores(l.listaDePedidos).toDouble() - naoPodem;
    // The IPI inside the documents is no part of the line prices, so it leaves the estimate but
    // stays in the target. Orders of 1050 holding 50 of IPI, against 1250 of items open to a
    // discount, give linhas 1000 and a percentage of 20.
    const double linhas = alvo - ipiNosDocumentos;
    if (linhas > 0 && base > 0) percentual = (base - linhas) / base * 100.0;
  } else if (tem(l.listaDePrevendas)) {
    const double fora = getValorItensForaDaPrevenda(), soma = somaValores(l.listaDePrevendas).toDouble();
    alvo = fora + soma - naoPodem - ipiNosDocumentos;
    if (alvo > 0 && base > 0) percentual = (base - alvo) / base * 100.0;
    const TImpostosNF& t = m_t.totais();
    // alvo changes meaning here: above it was the discountable part, for the estimate; from here
    // on it is the whole note, with freight, IPI and the last pre-sale's delivery fee, to compare
    // with _vTotalNF.
    alvo = fora + soma + t._vFrete.toDouble() + t._vIpiProdutos.toDouble() - ipiNosDocumentos +
           l.listaDePrevendas->back()->_txEntrega.toDouble();
  } else if (tem(l.listaDeCupons)) {
    alvo = somaValores(l.listaDeCupons).toDouble();
    if (m_m.consultas().existemAliquotasDeServico()) {
      percentual = l.listaDeCupons->back()->_pDesconto;
    } else {
      const double produtos = somas::getValorTotalProdutos(itens);
      // Products of 200 against coupons of 180 give 10.
      if (produtos > 0) percentual = (produtos - alvo) / produtos * 100.0;
    }
  }
  aplicarPasso(percentual);
  bool alcancou = true;
  // With an estimate of 0 or less there is no search, and the method answers true.
  if (percentual > 0) {
    auto acima = [this, alvo] { return alvo < m_t.totais()._vTotalNF.toDouble(); };
    auto passo = [percentual](int k) {  // the same sums as stepping by 0.005 k times
      double p = percentual;
      for (int j = 0; j < k; ++j) p += 0.005;
      return p;
    };
    // The last step may pass 100, hence the std::min at each use: from 99.998 there is 1 step, to
    // 100.003, cut to 100.
    const int limite = static_cast<int>(std::ceil((100.0 - percentual) / 0.005));
    if (acima()) {
      // The total falls as the percentage grows: the first step at or below the target is found by
      // doubling, then halving, instead of one totals run per step. Each step tried computes the
      // total alone; the whole recalculation runs again only at the step found.
      int abaixo = 0, k = 1;
      for (;;) {
        const int kk = std::min(k, limite);
        avaliarPasso(std::min(passo(kk), 100.0));
        if (!acima()) { k = kk; break; }
        abaixo = kk;
        if (kk == limite) { k = -1; break; }
        k *= 2;
      }
      if (k < 0) {
        alcancou = false;
        aplicarPasso(std::min(passo(limite), 100.0));
        percentual = 100;
        m_m.avisos().avisar(QStringLiteral("O desconto chegou a 100% e a nota não alcança o valor do documento "
                                           "importado."));
      } else {
        // abaixo is a step still above the target, or 0 for the start, and hi one that reaches it.
        // If step 11 is the first to reach it, doubling tries 1, 2, 4, 8 and 16, and halving
        // between 8 and 16 tries 12, 10 and 11.
        int hi = k;
        while (hi - abaixo > 1) {
          const int meio = abaixo + (hi - abaixo) / 2;
          avaliarPasso(std::min(passo(meio), 100.0));
          if (acima()) abaixo = meio;
          else hi = meio;
        }
        percentual = std::min(passo(hi), 100.0);
        // The last trial may have been another step, and trials do not do the whole recalculation,
        // so the step found is applied in full.
        aplicarPasso(percentual);
      }
    }
  }
  m_percentual = percentual;
  return alcancou;
}

// Rows of 3 at 10 show the cases: a percentage discount of 10 gives 27; type N on a service note
// with 2 off gives 28; type N otherwise takes vlPreco alone, 10, without the quantity. Each row is
// converted to Currency before it is added.
Currency Descontos::getValorPrevendaFlagC(const std::vector<LinhaPrevenda>& linhas, const QString& vTpDesconto,
                                          bool notaDeServico) {
  Currency s;
  for (const auto& r : linhas) {
    if (r.dsFlag != QLatin1String("C")) continue;
    if (vTpDesconto == QLatin1String("N") && notaDeServico) s += paraMoeda(r.nrQtd * r.vlPreco - r.valorDesconto);
    else if (vTpDesconto != QLatin1String("N")) s += paraMoeda(r.nrQtd * r.vlPreco * (100.0 - r.nrDesconto) / 100.0);
    else s += paraMoeda(r.vlPreco);
  }
  return s;
}

Currency Descontos::getValorPrevendaFlagS(const std::vector<LinhaPrevenda>& linhas, const QString& vTpDesconto) {
  Currency s;
  for (const auto& r : linhas) {
    if (r.dsFlag != QLatin1String("S")) continue;
    s += vTpDesconto != QLatin1String("N") ? paraMoeda(r.nrQtd * r.vlPreco * (100.0 - r.nrDesconto) / 100.0)
                                           : paraMoeda(r.vlPreco);
  }
  return s;
}

void Descontos::aplicarDescontoConsumidorPadrao() {
  auto& ctx = m_m.contexto();
  if (!(ctx.chave(6) || ctx.chave(7))) return;
  TImpostosNF& t = m_t.totais();
  // A percentage already on the note ends this method and aplicarDescontoAVistaCliente alike, so
  // the two discounts do not add up.
  if (ctx.dest.CODIGO != QLatin1String("1") || t._pDesconto != 0 || !ctx.isNotaDeVenda()) return;
  // Products standing below their original value have been reduced already, and no further
  // discount is given.
  if (t._vTotalProdutos.toDouble() < somas::getValorTotalOriginal(m_m.itens())) return;
  const double percentual = moeda(m_m.consultas().percentualConsumidorPadrao());
  if (percentual <= 0) return;
  t._pDesconto = percentual;
  // 5 percent on products of 200 gives a discount of 10 and a total of 190, set before the items
  // are recalculated.
  t._vDesconto = paraMoeda(arred2(percentual / 100.0 * t._vTotalProdutos.toDouble()));
  t._vTotalNF = t._vTotalProdutos - t._vDesconto;
  for (auto& i : m_m.itens()) {
    i->_temDesconto = true;
    m_m.recalcularTodosTributos(*i);
  }
  // The totals take the percentage, not the discount value.
  m_t.calcularTotaisNF(percentual);
}

void Descontos::aplicarDescontoAVistaCliente() {
  auto& ctx = m_m.contexto();
  auto& l = m_m.listas();
  bool comanda = false;
  // One comanda among the pre-sales is enough.
  if (l.listaDePrevendas)
    for (const auto& p : *l.listaDePrevendas) comanda = comanda || p->_isComanda;
  if (!ctx.vDescontoCliente || m_t.totais()._pDesconto != 0 || !comanda || !ctx.isNotaDeVenda()) return;
  const double d = m_m.consultas().descontoAVistaCliente(ctx.dest.CODIGO);
  if (d <= 0) return;
  m_t.totais()._pDesconto = d;
  for (auto& i : m_m.itens()) m_m.recalcularTodosTributos(*i);
  m_t.calcularTotaisNF(d);
}

void Descontos::ajustarDiferencaDescontoItens() {
  auto& ctx = m_m.contexto();
  auto& l = m_m.listas();
  if (tem(l.listaDePrevendas) || tem(l.listaDePedidos) || ctx.natureza == 12) return;
  TImpostosNF& t = m_t.totais();
  if (t._vDesconto <= Currency()) return;
  Currency diferenca = paraMoeda(somas::getValorDescontoImplicito(t)) - paraMoeda(somas::getValorDescontoItens(m_m.itens()));
  if (diferenca.isZero()) return;
  const bool servico = ctx.aNotaIsServico();
  // The difference walks the items; each item's discount stays between 0 and its value.
  for (auto& p : m_m.itens()) {
    TItemNF& i = *p;
    // A service note adjusts its services and other notes their products; the other kind is passed
    // over.
    if (i._isProduto == servico) continue;
    const Currency valor = i._PrecoRealTotal;
    const Currency novo = paraMoeda(i._vDesconto) + diferenca;
    // A difference of -5 over discounts of 3 and 4 empties the first, carries -2 on and leaves 2
    // on the second. Upwards, 12 on an undiscounted item worth 10 sets 10 and carries 2 on.
    if (novo < Currency()) {
      diferenca = novo;
      i._vDesconto = 0;
    } else if (novo > valor) {
      diferenca = novo - valor;
      i._vDesconto = valor.toDouble();
    } else {
      i._vDesconto = novo.toDouble();
      diferenca = Currency();
      break;
    }
  }
  // The note takes the items' sum, so a remainder that found no room is dropped and both agree.
  t._vDesconto = paraMoeda(somas::getValorDescontoItens(m_m.itens()));
  const Currency extras = t._vIcmsSTProdutos + t._vFrete + t._vSeg + t._vOutrasDespAcessoria + t._vIpiProdutos + t._vIIProdutos;
  if (ctx.nfe() && extras > Currency()) t._vTotalNF = paraMoeda(m_t.getValorTotalNF());
}
