/*
 * These lookups tell how much credit a customer has: the whole balance comes from the stored
 * procedure, a single entry from the instalment tables. Both look at the first row only. A missing
 * row means zero for the balance and nullopt for the entry.
 */
#include "payment/model/CreditoCliente.h"

#include "domain/schema/ProcedimentosCredito.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

Currency saldoCreditoCliente(db::Connection& c, int pessoa) {
  auto q = esquema::SP_CONSULTA_CREDITO(c, QStringLiteral("C"), pessoa);
  return q.next() ? q.currency(QStringLiteral("SALDO")) : Currency();
}

std::optional<CreditoDoLancamento> creditoDoLancamento(db::Connection& c, const QString& lancamento, int pessoa) {
  // The balance is value plus surcharge less discount and amount settled: 100 + 5 - (10 + 60)
  // leaves 35. The same expression filters the rows, so with instalment 1 settled and 2 open, the
  // ordering yields number 2.
  db::Query q(c, QStringLiteral("SELECT P.dsDocumento, P.dtVencimento, "
                                "(P.vlValor + P.vlAcrescimo) - (P.vlDesconto + P.vlAmortizado) AS Saldo "
                                "FROM Parcela P INNER JOIN Lancto L ON L.dsLancamento = P.dsLancamento AND "
                                "L.cdPessoa = P.cdPessoa AND L.dsStatus = P.dsStatus "
                                "WHERE L.cdConvenio IS NULL AND L.dsCancelado IS NULL AND "
                                "(P.vlValor + P.vlAcrescimo) - (P.vlDesconto + P.vlAmortizado) > 0 AND "
                                "L.dsStatus = 'Y' AND L.dsLancamento = :lancamento AND L.cdPessoa = :pessoa "
                                "ORDER BY P.nrParcelas") +
                     c.dialect().noLock());
  q.bind(QStringLiteral("lancamento"), lancamento).bind(QStringLiteral("pessoa"), pessoa).exec();
  if (!q.next()) return std::nullopt;
  return CreditoDoLancamento{q.text(QStringLiteral("dsDocumento")), q.dateTime(QStringLiteral("dtVencimento")),
                             q.currency(QStringLiteral("Saldo"))};
}
