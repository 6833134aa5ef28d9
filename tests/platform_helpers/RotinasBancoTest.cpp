/*
 * Exercises the helpers that read the configuration row, name the connected database and tell
 * whether a customer has an invoice in the current month. The tests are parameterised and work on
 * the fixture's connection, with column types and the current time taken from its dialect. Tests
 * create the tables they read; criarLancamentos has to run before lancar, which inserts into a
 * table made there.
 */
#include "platform/helpers/RotinasBanco.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

namespace {

class RotinasBancoTest : public testdb::BothDatabases {
protected:
  // Uses the database's clock, because the rows must fall in the month the server is in; around
  // midnight at a month's end the local clock could already disagree.
  QDate hojeNoServidor() {
    db::Query q = conn().query(QStringLiteral("select %1 as hoje").arg(conn().dialect().now()));
    q.exec();
    q.next();
    return q.dateTime("hoje").date();
  }
  void criarLancamentos() {
    const db::Dialect d = conn().dialect();
    conn().exec("create table tplancto (cdtipo integer primary key, dsmodelo varchar(2), dsstatus char(1))");
    conn().exec(QStringLiteral("create table lancto (cdlancto integer primary key, cdtipo integer, cdpessoa integer, "
                               "dtemissao %1, dt_efefiva_e_s %1)")
                    .arg(d.dateTimeType()));
    conn().exec("insert into tplancto values (1, '55', 'C'), (2, '55', 'D'), (3, '65', 'C')");
  }
  void lancar(int codigo, int tipo, int pessoa, const QDateTime &emissao, const QDateTime &entrada) {
    db::Query q = conn().query("insert into lancto values (:c, :t, :p, :e, :s)");
    q.bind("c", codigo).bind("t", tipo).bind("p", pessoa).bind("e", emissao).bind("s", entrada).exec();
  }
};

TEST_P(RotinasBancoTest, ConfigurationRow) {
  EXPECT_THROW(NomeEmpresaConfiguracao(conn()), db::DbError); // no table: the database's error
  conn().exec("create table configuracao (nmEmpresa varchar(60), livraria integer)");
  EXPECT_EQ(NomeEmpresaConfiguracao(conn()), QString());
  EXPECT_FALSE(ConfiguracaoLivraria(conn()));
  conn().exec("insert into configuracao values ('Padaria São João', 1)");
  EXPECT_EQ(NomeEmpresaConfiguracao(conn()), QString::fromUtf8("Padaria São João"));
  EXPECT_TRUE(ConfiguracaoLivraria(conn()));
}

TEST_P(RotinasBancoTest, NomeDoBancoConectado) {
  const QString nome = NomeDoBancoConectado(connectionString());
  const db::ConnectionString cs = db::ConnectionString::parse(connectionString());
  // One file can be spelt as a relative or an absolute path, so for SQLite both sides are resolved
  // before they are compared.
  if (sqlite()) EXPECT_EQ(QFileInfo(nome).canonicalFilePath(), QFileInfo(cs.database()).canonicalFilePath());
  else EXPECT_EQ(nome, cs.database());
  EXPECT_THROW(NomeDoBancoConectado("Driver=Nenhum"), db::DbError);
}

TEST_P(RotinasBancoTest, ClienteTemNFeNoMes) {
  criarLancamentos();
  const QDate hoje = hojeNoServidor();
  const QDateTime inicioDoMes(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0));
  const QDateTime fimDoMes(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59));
  // One second before the month starts, the closest moment that must not count: from 1 March
  // 00:00:00 it gives the last day of February, 23:59:59.
  const QDateTime mesPassado = inicioDoMes.addSecs(-1);
  const QDateTime nulo;
  lancar(1, 1, 10, inicioDoMes, nulo);       // issued this month
  lancar(2, 2, 20, mesPassado, fimDoMes);    // received this month, issued before
  lancar(3, 1, 30, mesPassado, inicioDoMes); // issued last month: the entry date does not count for 'C'
  lancar(4, 3, 40, inicioDoMes, nulo);       // an NFC-e
  lancar(5, 2, 50, inicioDoMes, mesPassado); // received last month
  // Type 1 ('C') goes by dtemissao and type 2 ('D') by dt_efefiva_e_s. Rows 3 and 5 carry this
  // month in the other column, so a query accepting either date would fail here.
  EXPECT_TRUE(ClienteTemNFeNoMes(conn(), 10));
  EXPECT_TRUE(ClienteTemNFeNoMes(conn(), 20));
  EXPECT_FALSE(ClienteTemNFeNoMes(conn(), 30));
  EXPECT_FALSE(ClienteTemNFeNoMes(conn(), 40));
  EXPECT_FALSE(ClienteTemNFeNoMes(conn(), 50));
  EXPECT_FALSE(ClienteTemNFeNoMes(conn(), 99));
}

QUELVAR_BOTH_DATABASES(RotinasBancoTest);

} // namespace
