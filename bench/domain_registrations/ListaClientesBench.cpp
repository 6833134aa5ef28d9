// The customer list re-run per keystroke ("Nome", three letters) over 100,000 customers, on
// SQLite and, when QUELVAR_PG_HOST and friends describe a server, on PostgreSQL.
#include "domain/registrations/ConsultaClientes.h"
#include "domain/schema/Migracoes.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Migration.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

// Fills a database with generated customers through the domain migrations, then times
// consultarClientes with its rows read to the end. sqlite() and postgres() each build their
// database on first use and keep it in a static, so seeding stays outside the timed loop and
// happens once per process. listar holds that loop for both back-ends, which therefore run the
// same searches over the same names.
constexpr int kClientes = 100000;

void preencher(db::Connection& c) {
  db::MigrationRunner r(c);
  r.add(esquema::migracoesDominio());
  r.run();
  // One write transaction spans the 400,000 inserts (four per customer), so they are committed
  // once instead of row by row. It opens only after the migrations have made the tables.
  db::Transaction t(c, db::Lock::Write);
  const char* const silabas[] = {"SIL", "SAN", "OLI", "PER", "COS", "RIB", "ALM", "FER", "GOM", "MAR"};
  auto p = c.query("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsAtivo) VALUES (:cd, :nome, 'C', 'F', 'S')");
  auto k = c.query("INSERT INTO Cliente (cdPessoa, cdRegiao, dsExcluir) VALUES (:cd, 1, 'S')");
  auto e = c.query("INSERT INTO Endereco (cdPessoa, nmLogradouro, dsCidade, dsUF) VALUES (:cd, 'RUA', 'Manaus', 'AM')");
  auto f = c.query("INSERT INTO P_Fisica (cdPessoa, dsCPF) VALUES (:cd, '')");
  for (int i = 1; i <= kClientes; ++i) {
    // The last digit picks the first syllable and the tens digit the second: 123 gives "PEROLI
    // CLIENTE 123". So 20,000 names begin with "S" (SIL and SAN) and 10,000 with "SI" or "SIL".
    const QString nome = QString::fromLatin1(silabas[i % 10]) + QString::fromLatin1(silabas[(i / 10) % 10]) +
                         QStringLiteral(" CLIENTE %1").arg(i);
    p.bind("cd", i).bind("nome", nome).exec();
    k.bind("cd", i).exec();
    e.bind("cd", i).exec();
    f.bind("cd", i).exec();
  }
  t.commit();
}

struct Banco {
  // Declared before the connection because members are destroyed in reverse order: the database
  // closes before its folder is removed.
  std::unique_ptr<QTemporaryDir> pasta;
  std::unique_ptr<db::Connection> c;
};

Banco& sqlite() {
  static Banco b = [] {
    Banco n;
    n.pasta = std::make_unique<QTemporaryDir>();
    n.c = std::make_unique<db::Connection>(
        db::ConnectionString::sqlite(n.pasta->filePath(QStringLiteral("bench.db"))).toString());
    n.c->open();
    preencher(*n.c);
    return n;
  }();
  return b;
}

// Null when no host is set; the static keeps that answer too, so the environment is consulted once
// per process.
db::Connection* postgres() {
  static std::unique_ptr<db::Connection> c = []() -> std::unique_ptr<db::Connection> {
    const QByteArray host = qgetenv("QUELVAR_PG_HOST");
    if (host.isEmpty()) return nullptr;
    auto texto = [](const QString& base) {
      return db::ConnectionString::postgres(QString::fromLocal8Bit(qgetenv("QUELVAR_PG_HOST")),
                                            qgetenv("QUELVAR_PG_PORT").toInt(), base,
                                            QString::fromLocal8Bit(qgetenv("QUELVAR_PG_USER")),
                                            QString::fromLocal8Bit(qgetenv("QUELVAR_PG_PASSWORD")))
          .toString();
    };
    {  // a database of the benchmark's own, never the tests'
      // PostgreSQL cannot drop the database a session is connected to, so this goes through the
      // configured one.
      db::Connection admin(texto(QString::fromLocal8Bit(qgetenv("QUELVAR_PG_DATABASE"))));
      admin.open();
      admin.exec(QStringLiteral("DROP DATABASE IF EXISTS quelvar_bench_clientes"));
      admin.exec(QStringLiteral("CREATE DATABASE quelvar_bench_clientes"));
    }
    auto conexao = std::make_unique<db::Connection>(texto(QStringLiteral("quelvar_bench_clientes")));
    conexao->open();
    preencher(*conexao);
    // Refreshes the planner's statistics after the bulk load, so that plans reflect the filled
    // tables.
    conexao->exec(QStringLiteral("ANALYZE"));
    return conexao;
  }();
  return c.get();
}

void listar(benchmark::State& state, db::Connection& c) {
  FiltroClientes f;
  f.tipo = TipoFiltroCliente::Nome;
  const QString letras = QStringLiteral("SIL");
  for (auto _ : state) {
    // Adds up the rows of the searches "S", "SI" and "SIL"; one iteration's time covers all three.
    int linhas = 0;
    for (int n = 1; n <= letras.size(); ++n) {  // one run per keystroke
      f.texto = letras.left(n);
      auto q = consultarClientes(c, f);
      while (q.next()) ++linhas;
    }
    benchmark::DoNotOptimize(linhas);
  }
}

void BM_ListaPorNome_SQLite(benchmark::State& state) { listar(state, *sqlite().c); }

void BM_ListaPorNome_PostgreSQL(benchmark::State& state) {
  db::Connection* c = postgres();
  if (!c) {
    state.SkipWithError("no PostgreSQL server described");
    return;
  }
  listar(state, *c);
}

}  // namespace

BENCHMARK(BM_ListaPorNome_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaPorNome_PostgreSQL)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
