#include "domain/schema/ProcedimentosCredito.h"

#include "platform/db/DbError.h"

namespace esquema {

namespace {

// Balance of an instalment, as every reader of Parcela computes it.
const char kSaldoParcela[] = "(P.vlValor + P.vlAcrescimo - P.vlAmortizado - P.vlDesconto)";

}  // namespace

db::Query SP_CONSULTA_CREDITO(db::Connection& c, const QString& OPCAO, int PESSOA) {
  if (OPCAO != QLatin1String("P"))
    throw db::DbError(QStringLiteral("Opção de consulta de crédito desconhecida: %1").arg(OPCAO));
  const QString saldo = QString::fromLatin1(kSaldoParcela);
  auto q = c.query(QStringLiteral(
                       "SELECT P.dsLancamento AS \"Lançamento\", P.dsDocumento AS \"Documento\", "
                       "P.dtVencimento AS \"Vencimento\", %1 AS \"Saldo\" FROM Parcela P "
                       "LEFT JOIN Lancto L ON L.dsLancamento = P.dsLancamento AND L.cdPessoa = P.cdPessoa "
                       "AND L.dsStatus = P.dsStatus "
                       "WHERE P.cdPessoa = :pessoa AND P.dsStatus = 'Y' AND P.dtPagamento IS NULL AND %1 > 0 "
                       "AND COALESCE(L.dsCancelado, 'N') <> 'S' "
                       "ORDER BY P.dtVencimento, P.dsLancamento, P.dsDocumento, P.cdParcela")
                       .arg(saldo));
  q.bind(QStringLiteral("pessoa"), PESSOA);
  q.exec();
  return q;
}

}  // namespace esquema
