#include "sale/totals/ComandosTributos.h"

#include "platform/db/Query.h"
#include "sale/taxes/ConsultasTributariasBanco.h"
#include "sale/taxes/MotorTributario.h"
#include "sale/totals/TotaisNota.h"

void ComandosTributos::executar(ComandoVenda comando, EstadoPrincipal& estado) {
  if (comando == ComandoVenda::RecalcularTributos) return recalcularTributos(estado);
  m_outros.executar(comando, estado);
}

ContextoTributario ComandosTributos::contextoDoEstado(const EstadoPrincipal& e) {
  ContextoTributario c;
  c.aba = EstadoPrincipal::AbaNFE;
  c.vEstado = e.vEstado;
  c.tipoAtividade = e.tipoAtividade;
  c.vEmpresa = e.vEmpresa;
  c.cnpjEmitente = e.cnpjEmitente;
  c.impostosFederais = e.impostosFederais;
  c.AliquotaIcmsSimples = e.AliquotaIcmsSimples;
  c.aliquotaCreditoSimplesNacional = e.aliquotaCreditoSimplesNacional;
  c.notaCarregadaDoXML = e.notaCarregadaDoXML;
  c.existeVendaPendente = e.existeVendaPendente;
  c.notaComplementarDeValor = e.notaComplementarDeValor;
  c.notaComplementarDeQuantidade = e.notaComplementarDeQuantidade;
  c.entrouNaRegraPrecoAtacadoForcado = e.entrouNaRegraPrecoAtacadoForcado;
  c.vCalcSub = e.vCalcSub != 0;
  c.mvaSTTemp = e.mvaSTTemp;
  c.dest.existe = e.dest != nullptr;
  if (e.dest) c.dest.CODIGO = e.dest->_CODIGO;
  c.dest.UF = c.vEstado;
  c.dest.idDest = 1;
  try {
    auto q = m_c.query(QStringLiteral("SELECT tpEmpresa, dsUF, Codigo_Municipio FROM configuracao"));
    q.exec();
    if (q.next()) {
      c.vTipoEmpresa = q.text(QStringLiteral("tpEmpresa")).trimmed();
      if (c.vEstado.isEmpty()) c.vEstado = c.dest.UF = q.text(QStringLiteral("dsUF")).trimmed().toUpper();
      c.cdMunicipioDoEmitente = q.text(QStringLiteral("Codigo_Municipio")).trimmed();
    }
    c.aliquotaInterna_ICMS =
        ConsultasTributariasBanco(m_c).estado(c.vEstado).nrICMS;
  } catch (...) {
    // without the configuration row the regime stays empty and the rates read 0
  }
  return c;
}

void ComandosTributos::recalcularTributos(EstadoPrincipal& e) {
  if (e.listaDeItensEstaVazia()) return;
  ContextoTributario ctx = contextoDoEstado(e);
  if (preencherTela) preencherTela(ctx);
  ConsultasTributariasBanco consultas(m_c);
  MotorTributario motor(ctx, e.listas, e.totaisNF, consultas);
  const double desconto = e.totaisNF ? e.totaisNF->_pDesconto : 0.0;
  motor.recalcularPrecoUnitarioItens(desconto);
  motor.recalcularDifal();
  TotaisNota(motor).calcularTotaisNF(desconto);
  e.vCalcSub = ctx.vCalcSub ? 1 : 0;
  e.mvaSTTemp = ctx.mvaSTTemp;
}
