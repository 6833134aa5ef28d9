/*
 * Copies the products' stock, prices, costs and tax figures into one month's inventory, identified
 * by a number made of month and year. gerarinventario opens a write transaction, looks for the
 * month's marker, inserts it and lets SP_INVENTARIO do the copying before it commits.
 * SP_INVENTARIO tries the full insert for each product under a savepoint, then goes back to those
 * that failed with an error row and a reduced insert. The product list and both inserts share one
 * FROM and WHERE text, so they select by the same rule.
 */
#include "domain/schema/Inventario.h"

#include "domain/schema/Servidor.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace esquema {

// The digits are joined as text, so month 12 of 2022 gives 122022 and month 1 of 2023 gives 12023.
// The later month has the smaller number here: keys can be compared for equality but not for
// order.
int chaveInventario(int mes, int ano) { return QString::number(mes).append(QString::number(ano)).toInt(); }

int chaveMesAnterior(const QDate& data) {
  return data.month() == 1 ? chaveInventario(12, data.year() - 1) : chaveInventario(data.month() - 1, data.year());
}

namespace {

// The order must match the SELECT list in insercaoCompleta, since values meet their columns by
// position.
const char* const kColunasInventario =
    "cdProduto, nrQtdReal, nrQtdContab, vlCompra, vlPreco, vlCustoMedio, dsAlteracao, dtData, ano, nrIPI, nrFrete, "
    "NRCUSTOFINAL_V, NRCUSTOFINAL_A, NRMARGEM, NRICMS, NRREDUCAO, NROUTROSIMPOSTOS, NRCUSTOFIXO, NRICMSSUB, "
    "NRMARGEMATACADO, VLATACADO, NRMARKUP_A, NRMARKUP_V, MARGTEORICA, NRCUSTOAQUISICAO, MVAST, MVASTRET, "
    "NRREDICMSCOMPRA, DSICMSCOMBATEPOBREZA";

// A product whose code has no row in Aliquotas drops out through the join, and a NULL dsFlag drops
// out too, because NULL <> 'S' is not true. The text ends inside the WHERE, so callers can append
// AND or ORDER BY.
const char* const kDeProduto =
    " FROM Produto P INNER JOIN Aliquotas A ON A.dsCodTributacao = P.dsCodTributacao WHERE A.dsFlag <> 'S'";

// The whole row of one product.
QString insercaoCompleta(db::Connection& c) {
  return QStringLiteral(
             "INSERT INTO Ite_Inventario (%1) "
             "SELECT P.cdProduto, COALESCE(P.nrQtdReal, 0), COALESCE(P.nrQtdContab, 0), COALESCE(P.vlCompra, 0), "
             "COALESCE(P.vlPreco, 0), COALESCE(P.vlCustoMedio, 0), :dsAlteracao, %2, :ano, COALESCE(P.nrIPI, 0), "
             "COALESCE(P.nrFrete, 0), COALESCE(P.nrCustoFinal_v, 0), COALESCE(P.nrCustoFinal_a, 0), "
             "COALESCE(P.nrMargem, 0), COALESCE(P.nrIcms, 0), COALESCE(A.nrReducao, 0), COALESCE(P.NrOutrosImpostos, 0), "
             "COALESCE(P.NrCustoFixo, 0), COALESCE(P.nrIcmsSub, 0), COALESCE(P.nrMargemAtacado, 0), "
             "COALESCE(P.vlAtacado, 0), COALESCE(P.nrMarkup_A, 0), COALESCE(P.nrMarkup_V, 0), COALESCE(P.margTeorica, 0), "
             "COALESCE(P.nrCustoAquisicao, 0), COALESCE(P.MVAST, 0), COALESCE(P.MVASTRET, 0), "
             "COALESCE(P.nrRedIcmsCompra, 0), COALESCE(A.dsICMSCombatePobreza, 0)%3 AND P.cdProduto = :cdProduto")
      .arg(QLatin1String(kColunasInventario), c.dialect().now(), QLatin1String(kDeProduto));
}

// The guarded form for a product whose whole row failed: quantities, prices and average cost, final costs 0,
// the rest left empty.
QString insercaoReduzida(db::Connection& c) {
  return QStringLiteral(
             "INSERT INTO Ite_Inventario (cdProduto, nrQtdReal, nrQtdContab, vlCompra, vlPreco, vlCustoMedio, dsAlteracao, "
             "dtData, ano, NRCUSTOFINAL_V, NRCUSTOFINAL_A) "
             "SELECT P.cdProduto, COALESCE(P.nrQtdReal, 0), COALESCE(P.nrQtdContab, 0), COALESCE(P.vlCompra, 0), "
             "COALESCE(P.vlPreco, 0), COALESCE(P.vlCustoMedio, 0), :dsAlteracao, %1, :ano, 0, 0%2 "
             "AND P.cdProduto = :cdProduto")
      .arg(c.dialect().now(), QLatin1String(kDeProduto));
}

// One statement inside a savepoint: a failure undoes that statement only, the transaction goes on.
bool tentar(db::Connection& c, const QString& sql, int ano, const QString& alteracao, int cdProduto) {
  c.exec(QStringLiteral("SAVEPOINT sp_inventario"));
  try {
    c.query(sql).bind(QStringLiteral("dsAlteracao"), alteracao).bind(QStringLiteral("ano"), ano)
        .bind(QStringLiteral("cdProduto"), cdProduto).exec();
    c.exec(QStringLiteral("RELEASE SAVEPOINT sp_inventario"));
    return true;
  } catch (const db::DbError&) {
    // Rolling back to a savepoint leaves it defined, so it is released as well before the name is
    // used for the next product.
    c.exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp_inventario"));
    c.exec(QStringLiteral("RELEASE SAVEPOINT sp_inventario"));
    return false;
  }
}

}  // namespace

void SP_INVENTARIO(db::Connection& c, int ANO, const QString& DSALTERACAO) {
  // The codes are gathered first, and the block ends the reading query before the inserts start.
  QList<int> produtos;
  {
    auto q = c.query(QStringLiteral("SELECT P.cdProduto") + QLatin1String(kDeProduto) +
                     QStringLiteral(" ORDER BY P.cdProduto"));
    q.exec();
    while (q.next()) produtos << q.integer(QStringLiteral("cdProduto"));
  }
  const QString completa = insercaoCompleta(c), reduzida = insercaoReduzida(c);
  QList<int> falhas;
  for (int cd : produtos)
    if (!tentar(c, completa, ANO, DSALTERACAO, cd)) falhas << cd;
  for (int cd : falhas) {
    // These two statements have no savepoint: a DbError here leaves the function and, under
    // gerarinventario, prevents the commit.
    c.query(QStringLiteral("INSERT INTO InventarioProdutoErro (cdProduto, Ano) VALUES (:cdProduto, :ano)"))
        .bind(QStringLiteral("cdProduto"), cd).bind(QStringLiteral("ano"), ANO).exec();
    // A product that fails even so stops the snapshot: the whole month is taken again at the next start.
    c.query(reduzida).bind(QStringLiteral("dsAlteracao"), DSALTERACAO).bind(QStringLiteral("ano"), ANO)
        .bind(QStringLiteral("cdProduto"), cd).exec();
  }
}

namespace {
bool marcado(db::Connection& c, int chave) {
  auto q = c.query(QStringLiteral("SELECT ano FROM Inventario WHERE ano = :ANO"));
  q.bind(QStringLiteral("ANO"), chave);
  return q.scalar().isValid();
}
}  // namespace

ResultadoInventario gerarinventario(db::Connection& c) { return gerarinventario(c, dataHoraServidor(c).date()); }

ResultadoInventario gerarinventario(db::Connection& c, const QDate& dataServidor) {
  const int chave = chaveMesAnterior(dataServidor);
  // t goes out of scope before the handler runs. Inside a caller's transaction the depth is not 0,
  // so the handler skips the marker lookup and throws.
  try {
    db::Transaction t(c, db::Lock::Write);
    if (marcado(c, chave)) return ResultadoInventario::JaFeito;
    // Inserted before the copying, so a duplicate key ends the attempt before any product is
    // copied.
    auto ins = c.query(QStringLiteral("INSERT INTO Inventario (dsFlag, ANO) VALUES ('N', :ANO)"));
    ins.bind(QStringLiteral("ANO"), chave).exec();
    SP_INVENTARIO(c, chave, QStringLiteral("N"));
    t.commit();
    return ResultadoInventario::Executado;
  } catch (const db::DbError& e) {
    // Another workstation took the month's marker first: its snapshot stands.
    if (c.transactionDepth() == 0 && marcado(c, chave)) return ResultadoInventario::JaFeito;
    throw db::DbError(QStringLiteral("Não foi possível completar rotina de inventário! ") + e.databaseText(), e.sql());
  }
}

}  // namespace esquema
