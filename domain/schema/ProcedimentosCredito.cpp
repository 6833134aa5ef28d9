/*
 * Answers what a customer has in credit and what is still owed, with the figures taken in SQL from
 * Parcela, Cheque and Cliente. Instalment balances share one expression, so the credit list, its
 * total and the open receivables are computed alike. The totals are aggregates without GROUP BY,
 * so they give one row, with 0, even for a customer with no entries.
 */
#include "domain/schema/ProcedimentosCredito.h"

#include "platform/db/DbError.h"

namespace esquema {

namespace {

// Balance of an instalment, as every reader of Parcela computes it.
const char kSaldoParcela[] = "(P.vlValor + P.vlAcrescimo - P.vlAmortizado - P.vlDesconto)";

}  // namespace

db::Query SP_CONSULTA_CREDITO(db::Connection& c, const QString& OPCAO, int PESSOA) {
  const bool porPessoa = OPCAO == QLatin1String("P");
  if (!porPessoa && OPCAO != QLatin1String("C"))
    throw db::DbError(QStringLiteral("Opção de consulta de crédito desconhecida: %1").arg(OPCAO));
  const QString saldo = QString::fromLatin1(kSaldoParcela);
  const QString colunas = porPessoa ? QStringLiteral("P.dsLancamento AS \"Lançamento\", P.dsDocumento AS \"Documento\", "
                                                     "P.dtVencimento AS \"Vencimento\", %1 AS \"Saldo\"")
                                    : QStringLiteral("COALESCE(SUM(%1), 0) AS SALDO");
  // The one arg call fills each %1, in the column as well as in the filter. A value of 100 with 5
  // added, 30 amortised and no discount leaves a balance of 75. The left join keeps instalments
  // without a matching launch, and COALESCE treats them as not cancelled.
  auto q = c.query((QStringLiteral("SELECT ") + colunas +
                    QStringLiteral(" FROM Parcela P "
                                   "LEFT JOIN Lancto L ON L.dsLancamento = P.dsLancamento AND L.cdPessoa = P.cdPessoa "
                                   "AND L.dsStatus = P.dsStatus "
                                   "WHERE P.cdPessoa = :pessoa AND P.dsStatus = 'Y' AND P.dtPagamento IS NULL AND %1 > 0 "
                                   "AND COALESCE(L.dsCancelado, 'N') <> 'S'") +
                    (porPessoa ? QStringLiteral(" ORDER BY P.dtVencimento, P.dsLancamento, P.dsDocumento, P.cdParcela")
                               : QString()))
                       .arg(saldo));
  q.bind(QStringLiteral("pessoa"), PESSOA);
  q.exec();
  return q;
}

db::Query SP_LIBERACAOVENDAS01(db::Connection& c, int Codigo_Cliente) {
  auto q = c.query(QStringLiteral("SELECT COALESCE(MAX(nrLimiteCredito), 0) AS dsLimCredito FROM Cliente WHERE cdPessoa = :c"));
  q.bind(QStringLiteral("c"), Codigo_Cliente);
  q.exec();
  return q;
}

db::Query SP_LIBERACAOVENDAS02(db::Connection& c, int CODIGO_CLIENTE, const QDate& DATA) {
  // There is no filter on balances above 0 here, so an overpaid instalment lowers the sum.
  auto q = c.query(QStringLiteral(
                       "SELECT COALESCE(SUM(%1), 0) AS Saldo FROM Parcela P LEFT JOIN Lancto L ON L.dsLancamento = "
                       "P.dsLancamento AND L.cdPessoa = P.cdPessoa AND L.dsStatus = P.dsStatus WHERE P.cdPessoa = :c "
                       "AND P.dsStatus <> 'Y' AND P.dtPagamento IS NULL AND P.dtVencimento <= :data "
                       "AND COALESCE(L.dsCancelado, 'N') <> 'S'")
                       .arg(QString::fromLatin1(kSaldoParcela)));
  // Runs to the last second of DATA, so an instalment stamped 14:00 that day still counts.
  q.bind(QStringLiteral("c"), CODIGO_CLIENTE).bind(QStringLiteral("data"), QDateTime(DATA, QTime(23, 59, 59)));
  q.exec();
  return q;
}

db::Query SP_LIBERACAOVENDAS03(db::Connection& c, int CODIGO, const QDate& DATA) {
  auto q = c.query(QStringLiteral("SELECT COALESCE(SUM(vlCheque), 0) AS Saldo2 FROM Cheque WHERE cdPessoa = :c "
                                  "AND dsstatus = 'A' AND dtBompara > :data"));
  // The same bound from the other side: a cheque dated DATA is left out, one dated the next day at
  // 0:00 counts.
  q.bind(QStringLiteral("c"), CODIGO).bind(QStringLiteral("data"), QDateTime(DATA, QTime(23, 59, 59)));
  q.exec();
  return q;
}

db::Query SP_LIBERACAOVENDAS04(db::Connection& c, int CODIGO) {
  auto q = c.query(QStringLiteral("SELECT COALESCE(SUM(vlCheque), 0) AS Saldo FROM Cheque WHERE cdPessoa = :c AND dsstatus = 'D'"));
  q.bind(QStringLiteral("c"), CODIGO);
  q.exec();
  return q;
}

}  // namespace esquema
