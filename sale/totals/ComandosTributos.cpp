/*
 * Carries out the tax recalculation of a sale and hands the remaining commands to the next
 * handler. A run takes a snapshot of the sale state, lets the screen fill it in, and builds an
 * engine over that snapshot and the state's own lists and totals, so the results land in the sale.
 * An empty item list ends a run before any of this.
 */
#include "sale/totals/ComandosTributos.h"

#include "platform/db/Query.h"
#include "sale/taxes/ConsultasTributariasBanco.h"
#include "sale/taxes/MotorTributario.h"
#include "sale/totals/TotaisNota.h"
#include "sale/totals/VisaoTributaria.h"

void ComandosTributos::executar(ComandoVenda comando, EstadoPrincipal& estado) {
  if (comando == ComandoVenda::RecalcularTributos) return recalcularTributos(estado);
  m_outros.executar(comando, estado);
}

ContextoTributario ComandosTributos::contextoDoEstado(const EstadoPrincipal& e) {
  ContextoTributario c = contextoDaVenda(e, visao, dialogos);
  if (!visao) c.aba = EstadoPrincipal::AbaNFE;
  // Before a login has copied them, the regime and the state come from the configuration row.
  try {
    // The row is read when at least one of the three is missing, and it fills just the empty ones,
    // so values from a login win.
    if (c.vTipoEmpresa.isEmpty() || c.vEstado.isEmpty() || c.cdMunicipioDoEmitente.isEmpty()) {
      auto q = m_c.query(QStringLiteral("SELECT tpEmpresa, dsUF, Codigo_Municipio FROM configuracao"));
      q.exec();
      if (q.next()) {
        if (c.vTipoEmpresa.isEmpty()) c.vTipoEmpresa = q.text(QStringLiteral("tpEmpresa")).trimmed();
        if (c.vEstado.isEmpty()) c.vEstado = c.dest.UF = q.text(QStringLiteral("dsUF")).trimmed().toUpper();
        if (c.cdMunicipioDoEmitente.isEmpty()) c.cdMunicipioDoEmitente = q.text(QStringLiteral("Codigo_Municipio")).trimmed();
      }
    }
    // A rate of 0 counts as not loaded. The look-up goes by vEstado, so it must follow the block
    // that may fill it.
    if (c.aliquotaInterna_ICMS == 0) c.aliquotaInterna_ICMS = ConsultasTributariasBanco(m_c).estado(c.vEstado).nrICMS;
  } catch (...) {
    // without the configuration row the regime stays empty and the rates read 0
  }
  return c;
}

void ComandosTributos::recalcularTributos(EstadoPrincipal& e) {
  // Applies the percentage already stored on the note again, or 0 while the sale has no totals
  // object.
  aplicarPercentualNota(e, e.totaisNF ? e.totaisNF->_pDesconto : 0.0, true);
}

void ComandosTributos::aplicarPercentualNota(EstadoPrincipal& e, double percentual, bool difal) {
  if (e.listaDeItensEstaVazia()) return;
  ContextoTributario ctx = contextoDoEstado(e);
  if (preencherTela) preencherTela(ctx);
  ConsultasTributariasBanco consultas(m_c);
  MotorTributario motor(ctx, e.listas, e.totaisNF, consultas);
  motor.recalcularPrecoUnitarioItens(percentual);
  if (difal) motor.recalcularDifal();
  TotaisNota totais(motor);
  if (totais.calcularTotaisNF(percentual) && mostrarTotais && e.totaisNF) mostrarTotais(totais.exibicao());
  // The engine worked on the local ctx, so these two are copied back; otherwise the next snapshot
  // would start from the old values.
  e.vCalcSub = ctx.vCalcSub ? 1 : 0;
  e.mvaSTTemp = ctx.mvaSTTemp;
}

// The snapshot, the look-ups and the engine live for this call alone, so passo must not keep a
// reference to them.
void ComandosTributos::comMotor(EstadoPrincipal& e, const std::function<void(MotorTributario&)>& passo) {
  if (e.listaDeItensEstaVazia()) return;
  ContextoTributario ctx = contextoDoEstado(e);
  if (preencherTela) preencherTela(ctx);
  ConsultasTributariasBanco consultas(m_c);
  MotorTributario motor(ctx, e.listas, e.totaisNF, consultas);
  passo(motor);
}

void ComandosTributos::distribuirTotaisNotaComplementar(EstadoPrincipal& e) {
  comMotor(e, [](MotorTributario& motor) { TotaisNota(motor).distribuirTotaisNotaComplementar(); });
}

void ComandosTributos::prepararItensCreditoICMS(EstadoPrincipal& e) {
  comMotor(e, [&](MotorTributario& motor) {
    TotaisNota totais(motor);
    totais.distribuirTotaisNotaCreditoICMS();
    if (mostrarTotais && e.totaisNF) mostrarTotais(totais.exibicao());
  });
}
