#include "platform/helpers/RotinasBanco.h"

#include "platform/db/Query.h"

namespace {

QDateTime dataHoraDoServidor(db::Connection &conexao) {
  db::Query q = conexao.query(QStringLiteral("select %1 as hoje ").arg(conexao.dialect().now()));
  q.exec();
  if (!q.next()) return QDateTime::currentDateTime();
  return q.dateTime(QStringLiteral("hoje"));
}

} // namespace

QString NomeEmpresaConfiguracao(db::Connection &conexao) {
  db::Query q = conexao.query(QStringLiteral("select nmEmpresa from configuracao%1").arg(conexao.dialect().noLock()));
  q.exec();
  return q.next() ? q.text(QStringLiteral("nmEmpresa")) : QString();
}

bool ConfiguracaoLivraria(db::Connection &conexao) {
  db::Query q = conexao.query(QStringLiteral("select livraria from configuracao%1").arg(conexao.dialect().noLock()));
  q.exec();
  return q.next() && q.boolean(QStringLiteral("livraria"));
}

QString NomeDoBancoConectado(const QString &connectionString) {
  db::Connection conexao(connectionString);
  conexao.open();
  if (conexao.dialect().isSQLite()) {
    db::Query q = conexao.query(QStringLiteral("select file as DataBaseName from pragma_database_list where name = 'main'"));
    return q.scalar().toString();
  }
  db::Query q = conexao.query(QStringLiteral("SELECT current_database() AS DataBaseName"));
  return q.scalar().toString();
}

bool ClienteTemNFeNoMes(db::Connection &conexao, int cdPessoa) {
  const QDate hoje = dataHoraDoServidor(conexao).date();
  const QDateTime inicio(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0));
  const QDateTime fim(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59, 999));
  const db::Dialect d = conexao.dialect();
  db::Query q = conexao.query(
      QStringLiteral("select 0 from lancto L%1 inner join tplancto T%1 on L.cdtipo = T.cdtipo "
                     "where dsmodelo = '55' and cdpessoa = :cdpessoa "
                     "and ((T.dsstatus = 'C' and dtemissao between :DT1 and :DT2) "
                     "or (T.dsstatus = 'D' and dt_efefiva_e_s between :DT3 and :DT4))%2")
          .arg(d.noLock(), d.limit(1)));
  q.bind(QStringLiteral("cdpessoa"), cdPessoa)
      .bind(QStringLiteral("DT1"), inicio)
      .bind(QStringLiteral("DT3"), inicio)
      .bind(QStringLiteral("DT2"), fim)
      .bind(QStringLiteral("DT4"), fim);
  q.exec();
  return q.next();
}

int ProximoCaixaLivre(db::Connection &conexao) {
  return conexao.query(QStringLiteral("select %1+1 as CAIXA From AbreCupom")
                           .arg(conexao.dialect().coalesce(QStringLiteral("MAX(cd_Caixa)"), QStringLiteral("0"))))
      .scalar()
      .toInt();
}
