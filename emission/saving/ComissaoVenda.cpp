/*
 * Sums a note's commission item by item, leaving each item's share on the item and taking the rate
 * either from the item itself or from its group's row in Grupo.
 */
#include "emission/saving/ComissaoVenda.h"

#include "platform/core/Arredondamento.h"
#include "platform/db/Query.h"

double ComissaoVenda::getPercentualComissaoGrupo(int grupo) {
  QString coluna = QStringLiteral("vlComissao");
  if (m_v.temPagamento()) {
    if (m_v.pagamento().valorCrediario() > Currency()) coluna = QStringLiteral("vlComissao1");
    else if (m_v.pagamento().valorCartao() > Currency()) coluna = QStringLiteral("vlComissao2");
  }
  // Column names cannot be bound as parameters, so one of the three literals goes in with arg.
  auto q = m_c.query(QStringLiteral("SELECT %1 FROM Grupo WHERE cdGrupo = :grupo").arg(coluna));
  q.bind(QStringLiteral("grupo"), grupo);
  const QVariant v = q.scalar();
  return v.isValid() ? v.toDouble() : 0.0;
}

double ComissaoVenda::calcularComissaoItens() {
  // On this path the items keep their _valorComissao untouched.
  if (m_v.classificacao().lancamentoSemFinanceiro()) {
    if (m_v.tipoEmissao() != 4) return 0;
    return m_v.devolucaoListada() ? 0.0 : m_v.totais()._vTotalProdutos.toDouble();
  }
  const bool distribuidora = !m_v.isNFC() && (m_v.estado().tipoAtividade == QLatin1String("D") ||
                                               m_v.contexto().regraComissaoDistribuidora);
  double total = 0;
  for (const auto& item : m_v.itens()) {
    const double taxa = distribuidora ? item->_aliqComissaoDistribuidora : getPercentualComissaoGrupo(item->_codigoGrupo);
    // A 2.5% rate on 33.30 gives 0.8325, kept to four places; total adds the rounded values.
    item->_valorComissao = ArredondarCasas(4, taxa / 100.0 * item->_precoTotal.toDouble());
    total += item->_valorComissao;
  }
  return total;
}
