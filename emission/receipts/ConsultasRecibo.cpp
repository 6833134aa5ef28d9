#include "emission/receipts/ConsultasRecibo.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

QString NomeDaPessoa(db::Connection& c, const QString& codigo) {
  bool ok = false;
  const int n = codigo.trimmed().toInt(&ok);
  if (!ok) return {};
  db::Query q(c, QStringLiteral("Select nmPessoa From Pessoa%1 Where cdpessoa = :CODIGO").arg(c.dialect().noLock()));
  q.bind(QStringLiteral("CODIGO"), n).exec();
  return q.next() ? q.text(QStringLiteral("nmPessoa")) : QString();
}
