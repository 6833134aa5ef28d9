/*
 * Checks gerarinventario, which takes a snapshot of the products' stock for the month before the
 * given date. The item rows go to Ite_Inventario, and a row in Inventario marks the month as done,
 * so a later call for the same month returns JaFeito. The tests cover repetition, two connections
 * at once, a product row the database refuses and a snapshot that fails completely.
 */
#include "EsquemaTestSupport.h"
#include "domain/schema/Inventario.h"

#include <atomic>
#include <thread>

namespace {

class Inventario : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    BancoMigrado::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // tested here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO Produto (cdProduto, nmProduto, dsCodTributacao, nrQtdReal, vlPreco) VALUES (1, 'A', 'T18', 5, 10)");
    exec("INSERT INTO Produto (cdProduto, nmProduto, dsCodTributacao, nrQtdReal, vlPreco) VALUES (2, 'B', 'F', 3, 4)");
    exec("INSERT INTO Produto (cdProduto, nmProduto, dsCodTributacao) VALUES (3, 'SERVICO', 'S05')");
  }
};

// The key is the month times 10000 plus the year: 3 * 10000 + 2023 = 32023. January goes back to
// December of the year before, giving 122023. Keys do not sort by time, since 12024 (January 2024)
// is smaller than 122023.
TEST(InventarioChave, MonthBeforeTheDate) {
  EXPECT_EQ(esquema::chaveInventario(3, 2023), 32023);
  EXPECT_EQ(esquema::chaveMesAnterior(QDate(2024, 1, 15)), 122023);
  EXPECT_EQ(esquema::chaveMesAnterior(QDate(2023, 4, 1)), 32023);
  EXPECT_EQ(esquema::chaveMesAnterior(QDate(2023, 11, 30)), 102023);
}

TEST_P(Inventario, RunsOncePerMonthAndSkipsServices) {
  EXPECT_EQ(esquema::gerarinventario(conn(), QDate(2024, 1, 15)), esquema::ResultadoInventario::Executado);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Inventario WHERE ANO = 122023 AND dsFlag = 'N'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Ite_Inventario WHERE ano = 122023"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Ite_Inventario WHERE cdProduto = 3"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Ite_Inventario WHERE cdProduto = 1 AND nrQtdReal = 5 AND dsAlteracao = 'N'"), 1);
  // 31 January has the same previous month as the 15th, so its key 122023 is already marked and no
  // rows are added. 1 February moves on to key 12024 and takes two new rows.
  EXPECT_EQ(esquema::gerarinventario(conn(), QDate(2024, 1, 31)), esquema::ResultadoInventario::JaFeito);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Ite_Inventario"), 2);
  EXPECT_EQ(esquema::gerarinventario(conn(), QDate(2024, 2, 1)), esquema::ResultadoInventario::Executado);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Ite_Inventario WHERE ano = 12024"), 2);
}

TEST_P(Inventario, TwoWorkstationsStartingAtOnceTakeOneSnapshot) {
  std::atomic<int> executados{0}, jaFeitos{0}, falhas{0};
  auto estacao = [&] {
    try {
      db::Connection c(connectionString());
      c.open();
      // The long wait lets the slower station queue behind the other's lock and then find the
      // month done, instead of ending in a lock error that would count in falhas.
      c.setLockWaitMs(20000);
      const auto r = esquema::gerarinventario(c, QDate(2024, 6, 10));
      (r == esquema::ResultadoInventario::Executado ? executados : jaFeitos)++;
    } catch (const std::exception&) {
      falhas++;
    }
  };
  std::thread a(estacao), b(estacao);
  a.join();
  b.join();
  EXPECT_EQ(falhas.load(), 0);
  EXPECT_EQ(executados.load(), 1);
  EXPECT_EQ(jaFeitos.load(), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Ite_Inventario WHERE ano = 52024"), 2);
}

TEST_P(Inventario, OneBadProductRowNeitherStopsTheMonthNorLosesTheProduct) {
  // The database refuses one product's full row, as an out-of-range value would.
  if (sqlite()) {
    // SQLite can raise the error inside the trigger itself, while PostgreSQL needs a trigger
    // function created first.
    exec("CREATE TRIGGER rejeita BEFORE INSERT ON Ite_Inventario WHEN NEW.NRMARGEM > 1000 "
         "BEGIN SELECT RAISE(ABORT, 'margem fora da faixa'); END");
  } else {
    exec("CREATE FUNCTION rejeita() RETURNS trigger AS $$ BEGIN IF NEW.NRMARGEM > 1000 THEN "
         "RAISE EXCEPTION 'margem fora da faixa'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
    exec("CREATE TRIGGER rejeita BEFORE INSERT ON Ite_Inventario FOR EACH ROW EXECUTE FUNCTION rejeita()");
  }
  // A margin of 5000 trips the trigger when the full row is inserted. The reduced row leaves the
  // margin NULL, and NULL > 1000 is not true, so it passes. The cost of 7 shows that the reduced
  // form really writes 0 instead of copying it.
  exec("UPDATE Produto SET nrMargem = 5000, nrCustoFinal_v = 7 WHERE cdProduto = 2");
  EXPECT_EQ(esquema::gerarinventario(conn(), QDate(2024, 1, 15)), esquema::ResultadoInventario::Executado);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Ite_Inventario WHERE ano = 122023"), 2);
  // A margin of 0 instead of NULL shows that the good product was stored in its full form.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Ite_Inventario WHERE cdProduto = 1 AND NRMARGEM = 0"), 1);
  // The bad one in its reduced form: quantities and prices kept, final costs 0, the rest empty.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Ite_Inventario WHERE cdProduto = 2 AND nrQtdReal = 3 AND vlPreco = 4 "
                   "AND NRCUSTOFINAL_V = 0 AND NRMARGEM IS NULL"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM InventarioProdutoErro WHERE cdProduto = 2 AND Ano = 122023"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Inventario WHERE ANO = 122023"), 1);
}

TEST_P(Inventario, AFailingSnapshotLeavesNoMarker) {
  // Without the item table not even the reduced rows can be written, so this failure has to reach
  // the caller.
  exec("DROP TABLE Ite_Inventario");
  try {
    esquema::gerarinventario(conn(), QDate(2024, 3, 5));
    FAIL() << "a failed snapshot was reported as done";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.databaseText().startsWith(QString::fromUtf8("Não foi possível completar rotina de inventário!")));
  }
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Inventario"), 0);  // the next start tries again
}

QUELVAR_BOTH_DATABASES(Inventario);

}  // namespace
