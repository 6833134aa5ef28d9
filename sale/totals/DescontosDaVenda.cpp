/*
 * Opens each discount operation of Descontos to the windows of the sale. executar takes a fresh
 * snapshot, builds the engine and a Descontos over it, and runs the step it is given. These
 * objects end with the call, while changes to items and totals stay, because the engine works on
 * the state's own lists; other results that must last are copied out inside the step.
 */
#include "sale/totals/DescontosDaVenda.h"

#include "sale/state/EstadoPrincipal.h"
#include "sale/taxes/ConsultasTributariasBanco.h"
#include "sale/taxes/MotorTributario.h"
#include "sale/totals/Descontos.h"
#include "sale/totals/VisaoTributaria.h"

template <class F>
auto DescontosDaVenda::executar(EstadoPrincipal& e, F&& passo) {
  ContextoTributario ctx = contextoDaVenda(e, m_visao, m_dialogos);
  ConsultasTributariasBanco consultas(m_c);
  // Descontos writes into the totals straight away, so a sale without them gets an empty object
  // before the engine is built.
  if (!e.totaisNF) e.totaisNF = std::make_unique<TImpostosNF>();
  MotorTributario motor(ctx, e.listas, e.totaisNF, consultas);
  Descontos d(motor, m_direitos, e.descontoPermitido);
  return passo(d, consultas);
}

bool DescontosDaVenda::isNotaDeVenda(const EstadoPrincipal& e) const {
  // A snapshot is enough for this question; no engine is built and the sale stays untouched.
  return contextoDaVenda(e, m_visao, m_dialogos).isNotaDeVenda();
}

bool DescontosDaVenda::verificarPossibilidadeDesconto(EstadoPrincipal& e, const QString& texto) {
  const bool aplicado = executar(e, [&](Descontos& d, ConsultasTributarias&) { return d.verificarPossibilidadeDesconto(texto); });
  // Cleared after a refusal too, since the typed change has been dealt with either way.
  e.usuarioAlterouDesconto = false;
  return aplicado;
}

void DescontosDaVenda::ajusteDescontoNototal(EstadoPrincipal& e) {
  executar(e, [](Descontos& d, ConsultasTributarias&) {
    d.ajusteDescontoNototal();
    return true;
  });
}

void DescontosDaVenda::aplicarPercentualNota(EstadoPrincipal& e, double percentual, bool auditar) {
  executar(e, [&](Descontos& d, ConsultasTributarias&) {
    d.aplicarPercentualNota(percentual, auditar);
    return true;
  });
}

bool DescontosDaVenda::verificarPossibilidadeDescontoItem(EstadoPrincipal& e, Currency digitado, Currency doItem,
                                                          const QString& produto) {
  return executar(e, [&](Descontos& d, ConsultasTributarias& c) {
    // The product is looked up before the checks, so the look-up runs even for a price that needs
    // none.
    return d.verificarPossibilidadeDescontoItem(digitado, doItem, c.produto(produto));
  });
}

bool DescontosDaVenda::calcularDescontoPrevendaPedido(EstadoPrincipal& e) {
  const double ipi = e.ipiDentroDosDocumentos;
  return executar(e, [this, ipi](Descontos& d, ConsultasTributarias&) {
    const bool alcancou = d.calcularDescontoPrevendaPedido(ipi);
    // Copied out because d ends with this call. When the documents' value was out of reach it
    // holds 100.
    m_percentualDosDocumentos = d.percentualAplicado();
    return alcancou;
  });
}

void DescontosDaVenda::aplicarDescontoConsumidorPadrao(EstadoPrincipal& e) {
  executar(e, [](Descontos& d, ConsultasTributarias&) {
    d.aplicarDescontoConsumidorPadrao();
    return true;
  });
}

void DescontosDaVenda::aplicarDescontoAVistaCliente(EstadoPrincipal& e) {
  executar(e, [](Descontos& d, ConsultasTributarias&) {
    d.aplicarDescontoAVistaCliente();
    return true;
  });
}

void DescontosDaVenda::ajustarDiferencaDescontoItens(EstadoPrincipal& e) {
  executar(e, [](Descontos& d, ConsultasTributarias&) {
    d.ajustarDiferencaDescontoItens();
    return true;
  });
}
