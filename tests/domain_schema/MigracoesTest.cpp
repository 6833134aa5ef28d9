/*
 * Tests the domain's schema steps on databases that the fixture has already migrated. They check
 * the tables and reference rows, a repeated run, columns added to an older table and the rollback
 * of a failing step. The rest covers proximoCodigo, which hands out new codes from a counter
 * inside a write transaction, and the server clock.
 */
#include "EsquemaTestSupport.h"
#include "domain/schema/Codigos.h"
#include "domain/schema/Ddl.h"
#include "domain/schema/Servidor.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <QThread>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

using testdominio::BancoMigrado;

class Migracoes : public BancoMigrado {};

TEST_P(Migracoes, FirstRunCreatesTheTablesAndTheReferenceRows) {
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Estado"), 27);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Estado WHERE nrIcms > 0 AND cdUF > 0"), 27);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Sequencial"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM SequencialNFC"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM configuracao"), 1);
  EXPECT_GT(contar("SELECT COUNT(*) FROM CFOP"), 10);
  EXPECT_GT(contar("SELECT COUNT(*) FROM Aliquotas WHERE dsFlag = 'S'"), 0);
  EXPECT_GT(contar("SELECT COUNT(*) FROM Unidade"), 5);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Senha"), 0);  // the administrator is asked, never built in
  EXPECT_EQ(conn().query("SELECT Campo_17 FROM configuracao").scalar().toString(), "2");  // homologation
}

TEST_P(Migracoes, SecondRunChangesNothing) {
  db::MigrationRunner r(conn());
  r.add(esquema::migracoesDominio());
  // The runner is new but the database is not: its steps are already recorded as applied, so none
  // is left to run.
  EXPECT_EQ(r.run(), 0);
  esquema::atualizarEsquema(conn());  // the upgrade alone is idempotent too
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Estado"), 27);
  EXPECT_THROW(exec("INSERT INTO configuracao (cdConfiguracao) VALUES (2)"), db::DbError);  // one row only
}

TEST_P(Migracoes, UpgradeAddsWhatAnOlderDatabaseLacks) {
  struct {
    const char *tabela, *coluna;
  } const novas[] = {{"Lancto", "dtCancelamento"},      {"Ite_Inventario", "NRCUSTOFINAL_V"}, {"IteLcto", "vlFCP_RET"},
                     {"IteLcto", "vlIcmsDesonerado"},   {"Sequencial", "nrNotaSCAN"},         {"Pessoa", "dsSUFRAMA"},
                     {"Caixa", "cdParticipante"},       {"IteVeiculo", "nfDeVenda"},          {"EnderecoEntrega", "IE"},
                     {"Cartao", "nrPrazoDebito"},       {"IteOrcamento", "id_Entrega"},       {"IteLcto", "id_Entrega"}};
  for (const auto& n : novas) EXPECT_TRUE(esquema::colunaExiste(conn(), n.tabela, n.coluna)) << n.coluna;
  for (const char* t : {"tb_TaxaCartaoParceladoADM", "xml_temp", "LocalEntrega"})
    EXPECT_TRUE(esquema::tabelaExiste(conn(), t)) << t;
  // An older database: the column is dropped and the upgrade brings it back with its default.
  exec("CREATE TABLE Velha (cdCodigo INTEGER NOT NULL PRIMARY KEY)");
  exec("INSERT INTO Velha (cdCodigo) VALUES (1)");
  // The row inserted beforehand has to receive the default 0 when the column is added. The second
  // call uses other letter case and returns false, so names are compared without regard to case.
  EXPECT_TRUE(esquema::adicionarColunaSeFaltar(conn(), "Velha", "nrNotaSCAN", "INTEGER NOT NULL DEFAULT 0"));
  EXPECT_FALSE(esquema::adicionarColunaSeFaltar(conn(), "VELHA", "NRNOTASCAN", "INTEGER NOT NULL DEFAULT 0"));
  EXPECT_EQ(contar("SELECT nrNotaSCAN FROM Velha"), 0);
  // Cartao is still empty, so scalar has no value to return. The row inserted next does not name
  // nrPrazoDebito and shows the column default of 1.
  EXPECT_EQ(conn().query("SELECT nrPrazoDebito FROM Cartao").scalar().isValid(), false);
  exec("INSERT INTO Cartao (cdPessoa) VALUES (9)");
  EXPECT_EQ(contar("SELECT nrPrazoDebito FROM Cartao WHERE cdPessoa = 9"), 1);
}

TEST_P(Migracoes, AFailingStepStopsWithItsMessageAndLeavesNothingHalfDone) {
  db::MigrationRunner r(conn());
  r.add(esquema::migracoesDominio());
  // The first statement succeeds and the second fails, so the test can tell whether the step ran
  // as one transaction. Both databases can roll back a CREATE TABLE.
  r.add(db::Migration{1999, "Passo com defeito", [](db::Connection& c) {
                        c.exec("CREATE TABLE MeioFeito (id INTEGER)");
                        c.exec("ALTER TABLE TabelaQueNaoExiste ADD COLUMN x INTEGER");
                      }});
  try {
    r.run();
    FAIL() << "the failing step was reported as applied";
  } catch (const db::MigrationError& e) {
    EXPECT_EQ(e.version(), 1999);
    EXPECT_FALSE(e.databaseText().isEmpty());
  }
  EXPECT_FALSE(esquema::tabelaExiste(conn(), "MeioFeito"));
  // An unrecorded version is still pending, so the step is tried again at the next run.
  EXPECT_FALSE(r.appliedVersions().contains(1999));
}

TEST_P(Migracoes, NewCodesComeFromALockedCounterAboveTheGreatest) {
  // This row is written without drawing a code, so the counter knows nothing of 41 and has to look
  // at the greatest code in the table.
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (41, 'JA EXISTIA')");
  // The counter's lock lasts as long as the transaction. Outside one it would be released at once
  // and another station could draw the same code, so the call is refused.
  EXPECT_THROW(esquema::proximoCodigo(conn(), "Pessoa", "cdPessoa"), db::DbError);  // outside a transaction
  db::Transaction t(conn(), db::Lock::Write);
  const int a = esquema::proximoCodigo(conn(), "Pessoa", "cdPessoa");
  // No row was inserted for 42, yet the second draw gives 43. The code comes from the counter and
  // not from the table's maximum alone.
  const int b = esquema::proximoCodigo(conn(), "Pessoa", "cdPessoa");
  t.commit();
  EXPECT_EQ(a, 42);
  EXPECT_EQ(b, 43);
}

TEST_P(Migracoes, TwoWorkstationsNeverDrawTheSameCode) {
  std::mutex trava;
  QList<int> codigos;
  std::atomic<int> falhas{0};
  auto estacao = [&] {
    try {
      db::Connection c(connectionString());
      c.open();
      c.setLockWaitMs(20000);
      for (int i = 0; i < 15; ++i) {
        // Drawing the code and inserting the row share one transaction, so the other station waits
        // for the commit before it can draw.
        db::Transaction t(c, db::Lock::Write);
        const int cd = esquema::proximoCodigo(c, "Pessoa", "cdPessoa");
        auto q = c.query("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (:cd, 'X')");
        q.bind("cd", cd).exec();
        t.commit();
        // QList is not safe for writing from two threads. The code is listed after the commit, so
        // the list holds codes that were really saved.
        std::lock_guard<std::mutex> g(trava);
        codigos << cd;
      }
    } catch (const std::exception&) {
      falhas++;
    }
  };
  std::thread a(estacao), b(estacao);
  a.join();
  b.join();
  EXPECT_EQ(falhas.load(), 0);
  EXPECT_EQ(codigos.size(), 30);
  // The list size shows that 30 codes were drawn, and the set size that no two were equal.
  EXPECT_EQ(QSet<int>(codigos.begin(), codigos.end()).size(), 30);
}

TEST_P(Migracoes, ServerClockIsReadAtEachUse) {
  const QDateTime a = esquema::dataHoraServidor(conn());
  // The strict comparison below needs fractions of a second in the reading: a clock cut to whole
  // seconds would usually give equal values 20 ms apart.
  QThread::msleep(20);
  const QDateTime b = esquema::dataHoraServidor(conn());
  ASSERT_TRUE(a.isValid());
  EXPECT_GT(b, a);  // a fresh reading, not a value kept from an earlier one
}

QUELVAR_BOTH_DATABASES(Migracoes);

}  // namespace
