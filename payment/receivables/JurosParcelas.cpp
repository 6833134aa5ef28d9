/*
 * Lists a customer's open instalments in a due-date range, works out fine and interest for one
 * line, and saves the charges. The caller links the steps: it takes the lines from
 * parcelasEmAtraso, passes each balance and delay to encargoDaParcela, and gives the finished
 * lines to gravarEncargos. The calculation does not touch the database.
 */
#include "payment/receivables/JurosParcelas.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// Has no outer parentheses: it works as a selected column or before a comparison, but a product
// around it would need them.
const char kSaldo[] = "(P.vlValor + P.vlAcrescimo) - (P.vlAmortizado + P.vlDesconto)";

}  // namespace

// Open means a balance above zero; dtPagamento is not consulted. With the range ending on the 31st
// and the server date on the 15th, the list stops at the 15th.
QList<ParcelaJuros> parcelasEmAtraso(db::Connection& c, const FiltroJuros& f, const QDate& base) {
  const QDate ate = f.dataServidor.isValid() && f.ate > f.dataServidor ? f.dataServidor : f.ate;
  QString sql = QStringLiteral(
                    "SELECT P.nrParcelas, P.dsDocumento, P.vlValor, P.vlAmortizado, %1 AS Saldo, P.dtVencimento, "
                    "P.vlAcrescimo, P.vlDesconto, P.dsObservacao, P.dsLancamento, P.dsStatus FROM Parcela P "
                    "INNER JOIN Lancto L ON L.cdPessoa = P.cdPessoa AND L.dsLancamento = P.dsLancamento AND "
                    "L.dsStatus = P.dsStatus WHERE %1 > 0 AND P.cdPessoa = :P AND P.dsStatus <> 'Y' AND "
                    "P.dtVencimento >= :DE AND P.dtVencimento < :ATE AND L.cdConvenio IS NULL")
                    .arg(QLatin1String(kSaldo));
  const QString lancamento = f.lancamento.trimmed();
  if (!lancamento.isEmpty()) sql += QStringLiteral(" AND P.dsLancamento = :L");
  db::Query q(c, sql + QStringLiteral(" ORDER BY P.dtVencimento, P.dsLancamento") + c.dialect().noLock());
  q.bind(QStringLiteral("P"), f.cliente)
      .bind(QStringLiteral("DE"), QDateTime(f.de, QTime(0, 0)))
      .bind(QStringLiteral("ATE"), QDateTime(ate.addDays(1), QTime(0, 0)));
  if (!lancamento.isEmpty()) q.bind(QStringLiteral("L"), lancamento);
  q.exec();
  QList<ParcelaJuros> linhas;
  while (q.next()) {
    ParcelaJuros l;
    l.parcela = q.integer(QStringLiteral("nrParcelas"));
    l.documento = q.text(QStringLiteral("dsDocumento"));
    l.valor = q.currency(QStringLiteral("vlValor"));
    l.amortizado = q.currency(QStringLiteral("vlAmortizado"));
    l.saldo = q.currency(QStringLiteral("Saldo"));
    l.vencimento = q.dateTime(QStringLiteral("dtVencimento")).date();
    l.acrescimo = q.currency(QStringLiteral("vlAcrescimo"));
    l.desconto = q.currency(QStringLiteral("vlDesconto"));
    l.observacao = q.text(QStringLiteral("dsObservacao"));
    // Due on the 10th with base on the 15th gives 5; due on the base date, after it or without a
    // valid date gives 0.
    l.atraso = l.vencimento.isValid() && l.vencimento <= base ? int(l.vencimento.daysTo(base)) : 0;
    l.lancamento = q.text(QStringLiteral("dsLancamento"));
    l.status = q.text(QStringLiteral("dsStatus"));
    linhas << l;
  }
  return linhas;
}

// Simple interest, with both rates as percentages. A balance of 200 with fine 2, daily interest
// 0.1 and 10 days gives 4.00 + 2.00 = 6.00. Each part is rounded by itself, and a rate of zero or
// less adds nothing.
Currency encargoDaParcela(Currency saldo, Currency jurosAoDia, Currency multa, int diasAtraso) {
  if (diasAtraso <= 0) return {};
  Currency encargo;
  const Currency cem = Currency::fromInt(100);
  if (multa > Currency()) encargo += (saldo * multa / cem).arredondado(2);
  if (jurosAoDia > Currency()) encargo += (saldo * jurosAoDia * std::int64_t{diasAtraso} / cem).arredondado(2);
  return encargo;
}

// `acrescimo` is added to the stored value, while discount and observation replace theirs.
// parcelasEmAtraso fills `acrescimo` with the stored surcharge, so the caller must put the new
// charge there first: with 5 stored and a charge of 6, the line carries 6 and the row ends with
// 11.
void gravarEncargos(db::Connection& c, int cliente, const QList<ParcelaJuros>& linhas) {
  db::Transaction tx(c, db::Lock::Write);
  for (const ParcelaJuros& l : linhas) {
    db::Query q(c, QStringLiteral("UPDATE Parcela SET vlAcrescimo = vlAcrescimo + :A, vlDesconto = :D, dsObservacao = :O "
                                  "WHERE cdPessoa = :P AND dsLancamento = :L AND dsStatus = :S AND nrParcelas = :N"));
    q.bind(QStringLiteral("A"), l.acrescimo).bind(QStringLiteral("D"), l.desconto)
        .bind(QStringLiteral("O"), l.observacao.left(20)).bind(QStringLiteral("P"), cliente)
        .bind(QStringLiteral("L"), l.lancamento).bind(QStringLiteral("S"), l.status).bind(QStringLiteral("N"), l.parcela)
        .exec();
  }
  tx.commit();
}

// Without a configuration row the rate is zero, and encargoDaParcela then charges no interest.
Currency jurosAoDiaConfigurado(db::Connection& c) {
  db::Query q(c, QStringLiteral("SELECT nrJurosDia FROM configuracao") + c.dialect().noLock());
  q.exec();
  return q.next() ? Currency::fromDouble(q.real(QStringLiteral("nrJurosDia"))) : Currency();
}
