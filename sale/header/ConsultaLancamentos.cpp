// The look-up's reads of recorded sales (`Lancto`): orders and service orders not yet invoiced, and
// issued NFC-e or fiscal coupons, with the items of one of them.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sale/header/ConsultaPrevendas.h"

namespace consultaprevenda {

namespace {

// The text stops right after WHERE, so a caller has to append a bare condition first and start
// later ones with AND. The value is the amount plus surcharge less discount, a null counting as 0:
// 100 + 5 - 10 lists as 95. The inner join drops a sale whose person row does not exist.
const char kColunas[] =
    "SELECT L.dsLancamento, L.dtEmissao, COALESCE(L.vlValor, 0) + COALESCE(L.vlAcrescimo, 0) - COALESCE(L.vlDesconto, 0) "
    "AS valor, L.cdPessoa, P.nmPessoa, L.dsStatus FROM Lancto L INNER JOIN Pessoa P ON P.cdPessoa = L.cdPessoa WHERE ";

// Reads a query that its caller has already executed. The number, customer code and status must be
// filled together, because mostrarItensPedido finds the document again by those three.
QList<Linha> linhas(db::Query& q) {
  QList<Linha> r;
  while (q.next()) {
    Linha l;
    l.numero = q.text(QStringLiteral("dsLancamento")).trimmed();
    l.data = q.date(QStringLiteral("dtEmissao"));
    l.valor = q.currency(QStringLiteral("valor"));
    l.codigo = q.integer(QStringLiteral("cdPessoa"));
    l.cliente = q.text(QStringLiteral("nmPessoa"));
    l.status = q.text(QStringLiteral("dsStatus")).trimmed();
    r << l;
  }
  return r;
}

}  // namespace

// The SQL text is assembled first and the values are bound afterwards under the same conditions. A
// clause added or changed in the first half needs its matching bind in the second.
QList<Linha> consultarPedidos(db::Connection& c, const Filtro& f) {
  QString sql = QLatin1String(kColunas);
  // Service orders are taken in status F or E. For other kinds the status must be F and
  // dsLancamento_1 must be null or empty.
  sql += f.tipo == TTipoConsulta::os ? QStringLiteral("L.dsStatus IN ('F', 'E') AND L.dsCancelado IS NULL")
                                     : QStringLiteral("L.dsStatus = 'F' AND L.dsCancelado IS NULL "
                                                      "AND COALESCE(L.dsLancamento_1, '') = ''");
  QDate inicio, fim;
  // The upper bound is exclusive, so a sale at any hour of the last day still counts. Without a
  // date both variables stay invalid, which is what the bind below tests.
  if (periodo(f, inicio, fim)) sql += QStringLiteral(" AND L.dtEmissao >= :inicio AND L.dtEmissao < :fim");
  const QString busca = f.busca.trimmed();
  // With a recipient only its documents; without one the search, and never what the sale already holds.
  const bool excluir = !f.importadas.isEmpty() && (f.cliente > 0 || !busca.isEmpty());
  // A recipient outranks the typed search, which is then ignored.
  if (f.cliente > 0) sql += QStringLiteral(" AND L.cdPessoa = :cliente");
  else if (!busca.isEmpty() && f.listar == PorCliente) sql += QStringLiteral(" AND upper(P.nmPessoa) LIKE :busca ESCAPE '!'");
  else if (!busca.isEmpty() && f.listar == PorLancamento) sql += QStringLiteral(" AND L.dsLancamento LIKE :busca ESCAPE '!'");
  // Repeats the conditions of the two search branches above, so that :busca is bound exactly when
  // the text contains it. A listar value outside those two adds no search clause.
  const bool comBusca = f.cliente <= 0 && !busca.isEmpty() && (f.listar == PorCliente || f.listar == PorLancamento);
  if (excluir) sql += QStringLiteral(" AND L.dsLancamento NOT IN (:importadas)");
  sql += QStringLiteral(" ORDER BY L.dtEmissao DESC");
  db::Query q(c, sql);
  if (inicio.isValid()) q.bind(QStringLiteral("inicio"), inicio).bind(QStringLiteral("fim"), fim);
  if (f.cliente > 0) q.bind(QStringLiteral("cliente"), f.cliente);
  // A prefix match: "ana" becomes "ANA%" and finds names that begin with ANA. The escape character
  // in the clauses has to be the one likeLiteral writes.
  if (comBusca) q.bind(QStringLiteral("busca"), db::Dialect::likeLiteral(busca.toUpper()) + QLatin1Char('%'));
  if (excluir) q.bindList(QStringLiteral("importadas"), QVariantList(f.importadas.cbegin(), f.importadas.cend()));
  q.exec();
  return linhas(q);
}

// Shares the columns and row reader of consultarPedidos but filters differently: the header's
// customer replaces the date range, and a search by customer expects a code, not a name. A null
// dsCancelado counts as 'D', not cancelled.
QList<Linha> consultarNFCe(db::Connection& c, const Filtro& f) {
  QString sql = QLatin1String(kColunas);
  sql += QStringLiteral("L.dsStatus = 'E' AND L.dsModelo IN ('2D', '65') AND COALESCE(L.dsCancelado, 'D') = 'D'");
  QDate inicio, fim;
  // When this branch is taken periodo is not called, so the dates stay invalid and no date
  // placeholder exists.
  if (f.clienteDoCabecalho > 0) sql += QStringLiteral(" AND L.cdPessoa = :cabecalho");
  else if (periodo(f, inicio, fim)) sql += QStringLiteral(" AND L.dtEmissao >= :inicio AND L.dtEmissao < :fim");
  const QString busca = f.busca.trimmed();
  // Any listar value other than PorLancamento means by customer here. The text goes through toInt,
  // so one that is not a number searches for code 0.
  const bool porCliente = f.listar != PorLancamento && !busca.isEmpty();
  // Added even for an empty search, which then binds "%" and leaves every non-null number in.
  if (f.listar == PorLancamento) sql += QStringLiteral(" AND L.dsLancamento LIKE :busca ESCAPE '!'");
  else if (porCliente) sql += QStringLiteral(" AND L.cdPessoa = :codigo");
  sql += QStringLiteral(" ORDER BY L.dtEmissao, L.dsLancamento DESC");
  db::Query q(c, sql);
  if (f.clienteDoCabecalho > 0) q.bind(QStringLiteral("cabecalho"), f.clienteDoCabecalho);
  else if (inicio.isValid()) q.bind(QStringLiteral("inicio"), inicio).bind(QStringLiteral("fim"), fim);
  if (f.listar == PorLancamento) q.bind(QStringLiteral("busca"), db::Dialect::likeLiteral(busca) + QLatin1Char('%'));
  else if (porCliente) q.bind(QStringLiteral("codigo"), busca.toInt());
  q.exec();
  return linhas(q);
}

// Number, customer and status together identify the document, so the row should come from one of
// the two lists above; a blank status finds nothing. The gross total and the delivery texts are
// left at their defaults, as this query does not read them.
Itens mostrarItensPedido(db::Connection& c, const Linha& d) {
  db::Query q(c, QStringLiteral(
                     "SELECT I.cdProduto, P.nmProduto, I.nrQtd, I.vlUnitario, I.dsCfop, P.nrQtdContab, L.cdComissao "
                     "FROM IteLcto I "
                     "INNER JOIN Lancto L ON L.dsLancamento = I.dsLancamento AND L.cdPessoa = I.cdPessoa AND L.dsStatus = I.dsStatus "
                     "INNER JOIN Produto P ON P.cdProduto = I.cdProduto "
                     "WHERE I.dsLancamento = :nr AND I.cdPessoa = :cliente AND I.dsStatus = :status AND I.dsCancelado IS NULL "
                     "ORDER BY I.cdIteLcto"));
  q.bind(QStringLiteral("nr"), d.numero).bind(QStringLiteral("cliente"), d.codigo).bind(QStringLiteral("status"), d.status).exec();
  Itens r;
  while (q.next()) {
    Item i;
    i.codigo = q.integer(QStringLiteral("cdProduto"));
    i.descricao = q.text(QStringLiteral("nmProduto"));
    i.quantidade = q.real(QStringLiteral("nrQtd"));
    // No discount is taken off here: 3 units at 10 give 30.
    i.valor = i.quantidade * q.real(QStringLiteral("vlUnitario"));
    i.cfop = q.text(QStringLiteral("dsCfop"));
    i.acimaDoEstoque = i.quantidade > q.real(QStringLiteral("nrQtdContab"));
    // Set again on each row, so the last row's value stays. Text that is not a number becomes 0,
    // which skips the name look-up below.
    r.vendedor = q.text(QStringLiteral("cdComissao")).trimmed().toInt();
    r.itens << i;
  }
  // The seller's column is a number or a text by the database's age: its name read on its own.
  if (r.vendedor > 0) {
    db::Query v(c, QStringLiteral("SELECT nmPessoa FROM Pessoa WHERE cdPessoa = :v"));
    r.nomeVendedor = v.bind(QStringLiteral("v"), r.vendedor).scalar().toString();
  }
  return r;
}

}  // namespace consultaprevenda
