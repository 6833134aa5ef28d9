/*
 * Three lookups that read texts from the database and hand them back as plain strings. Each builds
 * its SQL with the dialect's no-lock hint after the table names, binds its values where it has
 * any, runs the query and copies the rows out. They share no state, so they can be called in any
 * order.
 */
#include "sale/dialogs/ConsultasDadosAdicionais.h"

#include <QVariantList>

#include "domain/model/DOMPessoa.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

QStringList GetListaMensagens(db::Connection& c, const TCliente& cliente, const QList<int>& produtos) {
  QVariantList codigos;
  for (int p : produtos) codigos << QString::number(p);
  // The extra "0" keeps the IN list from being empty when the sale has no products.
  codigos << QStringLiteral("0");
  const QString nl = c.dialect().noLock();
  const QString de = QStringLiteral("SELECT M.dsMensagemAdicional FROM IteMensagemAdicional I") + nl +
                     QStringLiteral(" INNER JOIN MensagemAdicional M") + nl +
                     QStringLiteral(" ON M.cdMensagemAdicional = I.cdMensagemAdicional WHERE ");
  // UNION drops texts repeated between the three sources, and ORDER BY 1 sorts the merged result
  // by the text itself.
  auto q = c.query(de + QStringLiteral("I.dsTipo = 'C' AND I.cdCodigo = :CDCLIENTE UNION ") + de +
                   QStringLiteral("I.dsTipo = 'P' AND I.cdCodigo IN (:PRODUTOS) UNION ") + de +
                   QStringLiteral("I.dsTipo = 'E' AND I.cdCodigo = :UF ORDER BY 1"));
  // cdCodigo is compared with customer codes, product codes and state letters alike, so the
  // numeric codes are bound as text.
  q.bind(QStringLiteral("CDCLIENTE"), QString::number(cliente.codigo))
      .bindList(QStringLiteral("PRODUTOS"), codigos)
      .bind(QStringLiteral("UF"), cliente.endereco ? cliente.endereco->dsUF : QString())
      .exec();
  QStringList l;
  while (q.next()) l << q.text(QStringLiteral("dsMensagemAdicional"));
  return l;
}

QString nomeDaPessoa(db::Connection& c, const QString& codigo) {
  bool ok = false;
  const int cd = codigo.trimmed().toInt(&ok);
  // Text that is not a whole number ends here, before any query is prepared.
  if (!ok) return {};
  auto q = c.query(QStringLiteral("SELECT P.nmPessoa FROM Pessoa P") + c.dialect().noLock() +
                   QStringLiteral(" WHERE cdPessoa = :CODIGO"));
  q.bind(QStringLiteral("CODIGO"), cd).exec();
  return q.next() ? q.text(QStringLiteral("nmPessoa")) : QString();
}

QStringList cstsDaTabela(db::Connection& c) {
  auto q = c.query(QStringLiteral("SELECT DISTINCT cdCodigoST AS CST_ICMS FROM CodigoST") + c.dialect().noLock());
  q.exec();
  QStringList l;
  while (q.next()) l << q.text(QStringLiteral("CST_ICMS"));
  return l;
}
