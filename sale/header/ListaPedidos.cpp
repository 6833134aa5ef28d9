/*
 * Reads a customer's open orders and the items of one order. The order query is assembled from a
 * fixed part and two optional conditions, whose parameters are bound under the same tests that
 * added them. Both functions return plain copies, so the results outlive the query; no match gives
 * an empty list.
 */
#include "sale/header/ListaPedidos.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace listapedidos {

QList<Pedido> pedidos(db::Connection& c, const Filtro& f) {
  // The period is half open, with :fim bound to the day after the end date: for 1 to 31 March it
  // asks for dates before 1 April, so an order issued at 18:00 on the 31st still counts.
  QString sql = QStringLiteral(
      "SELECT dsLancamento, vlValor, dtEmissao FROM Lancto WHERE dsStatus = 'F' AND cdPessoa = :cliente "
      "AND dtEmissao >= :inicio AND dtEmissao < :fim AND dsCancelado IS NULL AND dsLancamento_1 IS NULL");
  // The typed number is escaped with '!' and only the added % acts as a wildcard, so a % or _ in
  // the search text matches itself.
  if (!f.numero.trimmed().isEmpty()) sql += QStringLiteral(" AND dsLancamento LIKE :numero ESCAPE '!'");
  // Added only when there is something to exclude, because an empty NOT IN list is not valid SQL
  // in many databases.
  if (!f.escolhidos.isEmpty()) sql += QStringLiteral(" AND dsLancamento NOT IN (:escolhidos)");
  sql += QStringLiteral(" ORDER BY dsLancamento");
  db::Query q(c, sql);
  // Both dates count whole: the end date up to its last moment.
  q.bind(QStringLiteral("cliente"), f.cliente).bind(QStringLiteral("inicio"), f.inicio).bind(QStringLiteral("fim"), f.fim.addDays(1));
  if (!f.numero.trimmed().isEmpty()) q.bind(QStringLiteral("numero"), db::Dialect::likeLiteral(f.numero.trimmed()) + QLatin1Char('%'));
  if (!f.escolhidos.isEmpty()) {
    QVariantList v;
    for (const QString& n : f.escolhidos) v << n;
    q.bindList(QStringLiteral("escolhidos"), v);
  }
  q.exec();
  QList<Pedido> l;
  while (q.next())
    l.append({q.text(QStringLiteral("dsLancamento")).trimmed(), q.currency(QStringLiteral("vlValor")), q.date(QStringLiteral("dtEmissao"))});
  return l;
}

QList<ItemPedido> itens(db::Connection& c, const QString& numero, int cliente) {
  // Number, customer and status together pair an item with its order. Cancellation is tested on
  // both, so a cancelled item disappears from an order that still stands.
  db::Query q(c, QStringLiteral(
                     "SELECT DISTINCT I.cdProduto, P.nmProduto, I.nrQtd, I.vlUnitario FROM IteLcto I "
                     "INNER JOIN Lancto L ON L.dsLancamento = I.dsLancamento AND L.cdPessoa = I.cdPessoa AND L.dsStatus = I.dsStatus "
                     "INNER JOIN Produto P ON P.cdProduto = I.cdProduto "
                     "WHERE I.dsLancamento = :nr AND I.cdPessoa = :cliente AND I.dsStatus = 'F' "
                     "AND L.dsCancelado IS NULL AND I.dsCancelado IS NULL ORDER BY I.cdProduto"));
  q.bind(QStringLiteral("nr"), numero).bind(QStringLiteral("cliente"), cliente).exec();
  QList<ItemPedido> l;
  while (q.next()) {
    ItemPedido i;
    i.codigo = q.integer(QStringLiteral("cdProduto"));
    i.descricao = q.text(QStringLiteral("nmProduto")).left(40);
    i.quantidade = q.real(QStringLiteral("nrQtd"));
    i.valor = q.real(QStringLiteral("vlUnitario"));
    // Computed from the stored quantity and unit price without rounding: 3 at 2.50 gives 7.5.
    i.total = i.quantidade * i.valor;
    l << i;
  }
  return l;
}

}  // namespace listapedidos
