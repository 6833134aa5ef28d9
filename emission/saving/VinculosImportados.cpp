#include "emission/saving/VinculosImportados.h"

#include <algorithm>

#include "emission/saving/ComplementoDaNota.h"
#include "platform/db/Query.h"

void VinculosImportados::ligarAoLancamento(const QString& numero, const QString& status, int pessoa,
                                           const QString& filtroExtra) {
  db::Query& q = m_q(QStringLiteral("UPDATE Lancto SET dsLancamento_1 = :nota, cdTipo = 3 WHERE dsLancamento = :numero AND "
                                    "dsStatus = :status AND cdPessoa = :pessoa") +
                     filtroExtra);
  q.bind(QStringLiteral("nota"), m_v.numero()).bind(QStringLiteral("numero"), numero);
  q.bind(QStringLiteral("status"), status).bind(QStringLiteral("pessoa"), pessoa).exec();
}

void VinculosImportados::salvarUpdateCupom() {
  const auto& cupons = m_v.estado().listas.listaDeCupons;
  if (!cupons) return;
  for (const auto& c : *cupons) ligarAoLancamento(c->_numero, QStringLiteral("E"), c->_codigoCliente);
}

void VinculosImportados::salvarUpdatePedidos() {
  const auto& pedidos = m_v.estado().listas.listaDePedidos;
  if (!pedidos) return;
  for (const auto& p : *pedidos) {
    ligarAoLancamento(p->_numero, QStringLiteral("F"), p->_codigoPessoa);
    // The order's agreement launch, when it has one.
    ligarAoLancamento(p->_numero, QStringLiteral("B"), p->_codigoPessoa, QStringLiteral(" AND cdConvenio IS NOT NULL"));
  }
}

void VinculosImportados::salvarUpdateDevolucao() { gravarComandos(m_c, m_q, devolucoesDaNota(m_v)); }

void VinculosImportados::salvarCreditoCliente() {
  const std::vector<ComandoDaNota> credito = creditoClienteDaNota(m_v);
  if (credito.empty()) return;
  m_v.estado().gerouCreditoNaDevolucao = true;
  gravarComandos(m_c, m_q, credito);
}

void VinculosImportados::finalizarComandas() {
  const auto& prevendas = m_v.estado().listas.listaDePrevendas;
  const auto& finalizar = m_v.contexto().finalizarComanda;
  if (!m_v.estado().UsaVoskDelivery || !prevendas || !finalizar) return;
  for (const auto& p : *prevendas) finalizar(p->_numero.toInt());  // 0 when it is not a number
}

void VinculosImportados::registrarUsoPontosFidelidade() { gravarFidelidade(m_c, fidelidadeDaNota(m_v), m_v.numero()); }

void VinculosImportados::salvarOrcamentoConsignado() {
  const std::vector<ComandoDaNota> consignado = consignadoDaNota(m_v);
  if (consignado.empty()) return;
  const ContextoGravacao& ctx = m_v.contexto();
  if (ctx.dialogoObs && ctx.acrescentarAoMemo) ctx.acrescentarAoMemo(linhaMemoConsignado(m_v));
  gravarComandos(m_c, m_q, consignado);
}
