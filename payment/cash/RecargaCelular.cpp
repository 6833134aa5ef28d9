/*
 * Records a phone top-up as a Lancto entry and a Caixa row that share one number. The inner
 * function draws the number, advances the counter, writes both rows and commits, and it reports
 * trouble by throwing. The outer one turns those exceptions into an error box and a false result,
 * so its caller needs no handler.
 */
#include "payment/cash/RecargaCelular.h"

#include "platform/core/DataBr.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

QString gravarRecargaCelular(db::Connection& c, const ContextoRecarga& ctx, Currency valor) {
  // Both rows carry midnight of the login date; only dtEfetiva takes the database clock.
  const QDateTime data(lerData(ctx.data).value_or(QDate()), QTime(0, 0));
  db::Transaction tx(c, db::Lock::Write);
  // A null nrPedidos counts as 0, so the first number is 1, and a stored 41 gives 42. The row
  // stays locked until the commit, so two stations cannot draw the same number.
  db::Query q(c, QStringLiteral("SELECT %1 + 1 AS numero FROM Sequencial WHERE cdCodigo = 1")
                     .arg(c.dialect().coalesce(QStringLiteral("nrPedidos"), QStringLiteral("0"))) +
                     c.dialect().forUpdate());
  q.exec();
  if (!q.next()) throw std::runtime_error("Sequencial sem registro");
  const QString numero = QString::number(q.value(QStringLiteral("numero")).toLongLong());
  // Ends the read before the same connection updates the row it came from.
  q.finish();
  c.query(QStringLiteral("UPDATE Sequencial SET nrPedidos = :N WHERE cdCodigo = 1")).bind(QStringLiteral("N"), numero.toInt()).exec();
  c.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, nrParcelas, vlValor, dsUf, cdTipo, "
                         "vlDesconto, vlAcrescimo) VALUES (:N_LANCTO, :OPERADOR, 'F', :DATA, 1, :VALOR, 'SE', 6, 0, 0)"))
      .bind(QStringLiteral("N_LANCTO"), numero)
      .bind(QStringLiteral("OPERADOR"), ctx.operador)
      .bind(QStringLiteral("DATA"), data)
      .bind(QStringLiteral("VALOR"), valor)
      .exec();
  // The operator is bound under two names because the row fills both cdPessoa and cdPessoa_1.
  c.query(QStringLiteral("INSERT INTO Caixa (dsLancamento, cdPessoa, dtEfetiva, dsStatus, cdPessoa_1, dtData, vlValor, "
                         "dsDeb_Cred, dsExtenso, dsCaixa, dsFlag, cdTurno, cd_Caixa) VALUES (:N_LANCTO, :OPERADOR1, %1, 'F', "
                         ":OPERADOR, :DATA, :VALOR, 'C', 'Dinheiro', 'Recarga Telefone', 'F', :TURNO, :CAIXA)")
              .arg(c.dialect().now()))
      .bind(QStringLiteral("N_LANCTO"), numero)
      .bind(QStringLiteral("OPERADOR1"), ctx.operador)
      .bind(QStringLiteral("OPERADOR"), ctx.operador)
      .bind(QStringLiteral("DATA"), data)
      .bind(QStringLiteral("VALOR"), valor)
      .bind(QStringLiteral("TURNO"), ctx.turno)
      .bind(QStringLiteral("CAIXA"), ctx.caixa)
      .exec();
  tx.commit();
  return numero;
}

bool salvarRecargaCelular(db::Connection& c, const ContextoRecarga& ctx, Currency valor) {
  try {
    gravarRecargaCelular(c, ctx, valor);
    return true;
  } catch (const db::DbError& e) {
    // Database failures show the database's own text; the missing counter row reaches the general
    // handler below.
    ui::error(QStringLiteral("Motivo: ") + e.databaseText(), QStringLiteral("Erro ao salvar a Recarga"));
  } catch (const std::exception& e) {
    ui::error(QStringLiteral("Motivo: ") + QString::fromUtf8(e.what()), QStringLiteral("Erro ao salvar a Recarga"));
  }
  return false;
}
