// The per-item recalculation in its fixed order, the price-and-discount step and the customs value.
#include "sale/taxes/MotorTributario.h"

#include "dfe/util/FxNumeros.h"
#include "platform/core/Arredondamento.h"
#include "sale/taxes/RegrasCST.h"

MotorTributario::MotorTributario(ContextoTributario& ctx, TListasVenda& listas, std::unique_ptr<TImpostosNF>& totaisNF,
                                 ConsultasTributarias& consultas, AvisosTributarios* avisos)
    : m_ctx(ctx), m_listas(listas), m_totais(totaisNF), m_consultas(consultas), m_avisos(avisos) {}

// A sale without an item list yields the member m_vazia, so loops such as recalcularDifal need no
// null test and the returned reference lasts as long as the engine.
Lista<TItemNF>& MotorTributario::itens() { return m_listas.listaDeItensNF ? *m_listas.listaDeItensNF : m_vazia; }

void MotorTributario::passoSeguro(void (MotorTributario::*passo)(TItemNF&), TItemNF& item) {
  try {
    (this->*passo)(item);
  } catch (...) {
    // a step that cannot compute leaves the item as far as it got; the others still run
  }
}

namespace {
bool existeComanda(const TListasVenda& l) {
  if (!l.listaDePrevendas) return false;
  for (const auto& p : *l.listaDePrevendas)
    if (p && p->_isComanda) return true;
  return false;
}
}  // namespace

// Reads m_produto, so the item's product must already be loaded. The customer's discount counts
// only with a pre-sale marked as comanda and a product outside promotion; an item carrying its own
// discount flag needs neither.
double MotorTributario::percentualDoItem(const TItemNF& item, double pDesconto) const {
  if (item._temDesconto || (m_ctx.vDescontoCliente && existeComanda(m_listas) && !m_produto.emPromocao))
    return pDesconto;
  if (m_ctx.nfe() && m_listas.listaDePedidos && !m_listas.listaDePedidos->empty()) return pDesconto;
  return 0;
}

void MotorTributario::recalcularTodosTributos(TItemNF& item) { recalcular(item, true); }
void MotorTributario::recalcularParaOTotal(TItemNF& item) { recalcular(item, false); }

// The pre-sale amount is passed on only for an item that came from a pre-sale. A negative
// percentage is a surcharge and takes the full path even with soDesconto, because it changes the
// real price and the totals too.
void MotorTributario::aplicarPercentualDaNota(TItemNF& item, double percentual, bool soDesconto) {
  if (m_ctx.nfe() && m_ctx.editar) return;
  const Currency prevenda = item._itemDePrevenda ? item._descontoPrevenda : Currency();
  if (soDesconto && percentual >= 0) aplicarDescontoNoPreco(item, percentual, prevenda, false);
  else aplicarDescontoNoItem(item, percentual, prevenda);
}

void MotorTributario::recalcular(TItemNF& item, bool completo) {
  if (m_ctx.nfe() && m_ctx.editar) return;
  try {
    // The product is loaded first because percentualDoItem reads it. If the query throws, the
    // outer catch ends the run before anything in the item has changed.
    m_produto = m_consultas.produto(item._codigo);
    aplicarPercentualDaNota(item, percentualDoItem(item, m_totais ? m_totais->_pDesconto : 0.0));
    const int origem = cst::numero(QStringView(item._Orig_ICMS).trimmed());
    if (origem == 3 || origem == 5 || origem == 8) item._codigoFCI = m_produto.cdControleFCI;
    calcularValorAduaneiro(item);
    if (m_ctx.nfe()) {
      calcularII(item, m_ctx.impostoImp.valor());
      // The customs value sums the item's current freight, total and capatazia, so it is taken
      // afresh after the import duty and again after the IPI, and the next step reads one that
      // fits the item.
      calcularValorAduaneiro(item);
    }
    passoSeguro(&MotorTributario::calcularIPI, item);
    calcularValorAduaneiro(item);
    passoSeguro(&MotorTributario::calcularICMS, item);
    // An ST item's FCP is computed after the ST step below, from this pass's bases; a call here would
    // be overwritten whole.
    const bool comST = isCstComST(item._CST_ICMS);
    if (!comST) passoSeguro(&MotorTributario::calcularFCP, item);
    passoSeguro(&MotorTributario::calcularICMSST, item);
    passoSeguro(&MotorTributario::calcularICMSSTRetido, item);
    // The FCP of ST items reads the ST bases of this pass, not the previous one's.
    if (comST) {
      passoSeguro(&MotorTributario::calcularFCP, item);
    } else if (cst::icmsRetidoAnteriormente(item._CST_ICMS) && m_produto.MVASTRET > 0) {
      // The ST rate is saved and put back, so whatever this FCP run writes there does not survive.
      // passoSeguro swallows exceptions, so the restoring line is reached even when the step
      // fails.
      const double pST = item._pST;
      passoSeguro(&MotorTributario::calcularFCP, item);
      item._pST = pST;
    }
    if (completo) passoSeguro(&MotorTributario::calcularCreditoSimplesNacional, item);
    passoSeguro(&MotorTributario::calcularICMSDesonerado, item);
    passoSeguro(&MotorTributario::calcularICMSDiferido, item);
    if (!completo) return;
    passoSeguro(&MotorTributario::calcularPIS, item);
    passoSeguro(&MotorTributario::calcularCOFINS, item);
    // The second argument keeps this call out of passoSeguro. As it comes last, an exception here
    // goes to the catch below without costing another step.
    calcularISSQN(item, false);
  } catch (...) {
  }
}

void MotorTributario::recalcularPrecoUnitarioItens(double) {
  QStringList codigos;
  for (const auto& i : itens()) codigos << i->_codigo;
  if (codigos.isEmpty()) return;
  m_consultas.prepararProdutos(codigos);
  for (auto& i : itens()) recalcularTodosTributos(*i);
}

void MotorTributario::recalcularDifal() {
  for (auto& i : itens()) passoSeguro(&MotorTributario::calcularDifal, *i);
}

// A negative desconto raises the price: 50 with 10 gives 45, with -10 gives 55. Without a discount
// the price returns unrounded, except in an NF-e of natureza 2, which holds it to 5 decimals.
double MotorTributario::retornarPrecoComDesconto(double precoUnitario, double desconto) const {
  const double p = (100.0 - desconto) / 100.0 * precoUnitario;
  if (m_ctx.nfe() && m_ctx.natureza == 2)
    return desconto != 0 ? ArredondarCasas(10, p) : ArredondarCasas(5, precoUnitario);
  return desconto != 0 ? ArredondarCasas(10, p) : precoUnitario;
}

void MotorTributario::aplicarDescontoNoItem(TItemNF& item, double percentual, Currency descontoPrevenda) {
  if (percentual >= 0) return aplicarDescontoNoPreco(item, percentual, descontoPrevenda, true);
  const double q = item._quantidade;
  // The price before any surcharge is kept and reused as the base, so reruns do not compound: 100
  // with -10 gives 110 the first time and again 110, not 121, the second.
  const double base = item._precoRealSemAcrescimo > 0 ? item._precoRealSemAcrescimo : item._precoReal;
  item._precoRealSemAcrescimo = base;
  item._precoReal = retornarPrecoComDesconto(base, percentual);
  const double total = q * item._precoReal;
  double realTotal;
  if (m_ctx.isNFC() && m_ctx.modeloImpressora.left(3).toUpper() == QLatin1String("ECF"))
    realTotal = m_ctx.statusTruncamentoECF ? ArredondarNormaABNT(total, 2) : TruncarCasasDecimais(2, total);
  else
    realTotal = arred2(moeda(total));
  item._PrecoRealTotal = paraMoeda(realTotal);
  item._precoUnitario = item._precoReal;
  item._precoTotal = item._PrecoRealTotal;
  fixarDesconto(item, percentual, descontoPrevenda.isZero() ? 0.0 : descontoPrevenda.toDouble());
}

void MotorTributario::aplicarDescontoNoPreco(TItemNF& item, double percentual, Currency descontoPrevenda,
                                             bool totais) {
  const double q = item._quantidade;
  const double prevenda = descontoPrevenda.isZero() ? 0.0 : descontoPrevenda.toDouble();
  // A surcharge of an earlier run is undone, so the price never compounds.
  if (item._precoRealSemAcrescimo > 0) {
    item._precoReal = item._precoRealSemAcrescimo;
    item._precoRealSemAcrescimo = 0;
  }
  // The pre-sale amount is per unit and replaces the percentage. _vDescontoConvenioICMS covers the
  // whole line, so it is divided by the quantity unless that is 0. Price 50, 10 percent, quantity
  // 4 and a convenio amount of 8 give 45 - 2 = 43.
  if (item._temDesconto && item._itemDePrevenda && prevenda > 0)
    item._precoUnitario = retornarPrecoComDesconto(item._precoReal, 0) - prevenda;
  else
    item._precoUnitario = retornarPrecoComDesconto(item._precoReal, percentual) -
                          (q != 0 ? item._vDescontoConvenioICMS / q : 0.0);
  if (totais) {
    item._precoTotal = paraMoeda(q * item._precoUnitario);
    item._PrecoRealTotal = paraMoeda(q * item._precoReal);
  }
  fixarDesconto(item, percentual, prevenda);
}

// Both prices must be set before this runs. The percentage and the convenio amount are added only
// to test whether either grants a discount; with neither, the result is a flat 0, so a unit price
// rounded by retornarPrecoComDesconto leaves no stray difference. A real price of 50 and a unit
// price of 43 for 4 units give 200 - 172 = 28.
void MotorTributario::fixarDesconto(TItemNF& item, double percentual, double prevenda) {
  const double q = item._quantidade;
  const double diferenca = q * item._precoReal - q * item._precoUnitario;
  if (item._itemDePrevenda && prevenda > 0)
    item._vDesconto = diferenca;
  else
    item._vDesconto = (percentual + item._vDescontoConvenioICMS <= 0) ? 0.0 : diferenca;
}

double MotorTributario::calcularValorAduaneiro(TItemNF& item) {
  if (m_ctx.nfe() && m_ctx.importacao)
    item._vAduaneiro = (paraMoeda(item._vFrete) + item._precoTotal + item._capatazia).toDouble();
  else
    item._vAduaneiro = 0;
  return item._vAduaneiro;
}
