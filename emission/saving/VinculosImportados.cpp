/*
 * Ties the imported documents to the saved note. Methods ending in DaNota only collect values from
 * the sale's lists, and the saving ones pass these, or commands computed elsewhere, to the shared
 * writers. Each link carries the note's number, so the number must be settled before the first
 * write.
 */
#include "emission/saving/VinculosImportados.h"

#include <algorithm>

#include "emission/saving/ComplementoDaNota.h"
#include "platform/db/Query.h"

void VinculosImportados::salvarUpdateCupom() { ligarLancamentos(m_q, m_v.numero(), cuponsDaNota()); }

std::vector<LancamentoDaNota> VinculosImportados::cuponsDaNota() const {
  std::vector<LancamentoDaNota> r;
  const auto& cupons = m_v.estado().listas.listaDeCupons;
  // Without a list the result is empty, so there is no launch to point at the note.
  if (!cupons) return r;
  for (const auto& c : *cupons) r.push_back({c->_numero, QStringLiteral("E"), c->_codigoCliente});
  return r;
}

void VinculosImportados::salvarUpdatePedidos() { ligarLancamentos(m_q, m_v.numero(), pedidosDaNota()); }

std::vector<LancamentoDaNota> VinculosImportados::pedidosDaNota() const {
  std::vector<LancamentoDaNota> r;
  const auto& pedidos = m_v.estado().listas.listaDePedidos;
  if (!pedidos) return r;
  for (const auto& p : *pedidos) {
    // Each order yields two entries: order 10 of person 7 gives 10/F/7 and then 10/B/7, the second
    // limited to launches with an agreement.
    r.push_back({p->_numero, QStringLiteral("F"), p->_codigoPessoa});
    // The order's agreement launch, when it has one.
    r.push_back({p->_numero, QStringLiteral("B"), p->_codigoPessoa, true});
  }
  return r;
}

void VinculosImportados::salvarUpdateDevolucao() { gravarComandos(m_c, m_q, devolucoesDaNota(m_v)); }

void VinculosImportados::salvarCreditoCliente() {
  const std::vector<ComandoDaNota> credito = creditoClienteDaNota(m_v);
  // Leaves before the flag below, which then keeps its earlier value.
  if (credito.empty()) return;
  m_v.estado().gerouCreditoNaDevolucao = true;
  gravarComandos(m_c, m_q, credito);
}

void VinculosImportados::finalizarComandas() {
  // The closer can be called unchecked because comandasDaNota returns nullopt when the context has
  // none.
  if (const auto comandas = comandasDaNota())
    for (const int orcamento : comandas->orcamentos) m_v.contexto().finalizarComanda(orcamento);
}

std::optional<ComandasDaNota> VinculosImportados::comandasDaNota() const {
  const auto& prevendas = m_v.estado().listas.listaDePrevendas;
  if (!m_v.estado().UsaVoskDelivery || !prevendas || !m_v.contexto().finalizarComanda) return std::nullopt;
  ComandasDaNota k;
  for (const auto& p : *prevendas) k.orcamentos.push_back(p->_numero.toInt());  // 0 when it is not a number
  // Tables come from a separate list of the state, so their count need not match that of the
  // pre-sales.
  if (m_v.estado().listaDeMesas) k.mesas = *m_v.estado().listaDeMesas;
  k.momento = QDateTime::currentDateTime();
  return k;
}

void VinculosImportados::registrarUsoPontosFidelidade() { gravarFidelidade(m_c, fidelidadeDaNota(m_v), m_v.numero()); }

void VinculosImportados::salvarOrcamentoConsignado() {
  const std::vector<ComandoDaNota> consignado = consignadoDaNota(m_v);
  if (consignado.empty()) return;
  const ContextoGravacao& ctx = m_v.contexto();
  // The memo gets its line only with the notes dialog on and a callback present; the commands
  // below run either way.
  if (ctx.dialogoObs && ctx.acrescentarAoMemo) ctx.acrescentarAoMemo(linhaMemoConsignado(m_v));
  gravarComandos(m_c, m_q, consignado);
}
