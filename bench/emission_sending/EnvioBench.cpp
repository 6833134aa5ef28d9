// A confirmed NFC-e of 1, 10 and 100 items through the sending job to authorised and saved, against the
// authority double over loopback HTTPS with the client certificate, through either sending back-end (1: the
// closed component's stand-in, 2: the NF-e component), on SQLite and (when a server is described) PostgreSQL.
// Most of the time is the double's own work, schema and signature checks: `dupla_ms` is its share.
// `Diario*`: the emission journal's own commits for one note of 10 items (reserved with its number, sending
// with the signed note, authorised with the authorised document, saved), each durable on disk.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>

#include "emission/saving/DiarioEmissao.h"
#include "emission_sending/AmbienteEmissao.h"
#include "https/SampleNotes.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/Connection.h"
#include "platform_db/DbTestSupport.h"

namespace {

void confirmarNFCe(benchmark::State& state, db::Driver driver) {
  testdb::ScratchDatabase banco(driver);
  if (!banco.skipReason().isEmpty()) {
    state.SkipWithError(banco.skipReason().toStdString().c_str());
    return;
  }
  db::Connection conexao(banco.connectionString());
  conexao.open();
  VendaSimulada::criarTabelas(conexao);
  quelvar::testsupport::EmissaoComponente e;
  // The double's own share, its schema and signature checks (an xmlsec1 process per note), apart.
  std::atomic<qint64> dupla{0};
  e.server->setHandler([&](const quelvar::testsupport::HttpsTestServer::Request &p) {
    QElapsedTimer t;
    t.start();
    auto r = e.sefaz.responder(p);
    dupla += t.nsecsElapsed();
    return r;
  });
  emissaoteste::Estacao s(conexao, e, 65, static_cast<int>(state.range(1)));
  s.venda.itens = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (!s.confirmar()) state.SkipWithError("the note was not authorised");
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["dupla_ms"] = benchmark::Counter(static_cast<double>(dupla.load()) / 1e6 / static_cast<double>(state.iterations()));
}

void diario(benchmark::State& state, db::Driver driver) {
  testdb::ScratchDatabase banco(driver);
  if (!banco.skipReason().isEmpty()) {
    state.SkipWithError(banco.skipReason().toStdString().c_str());
    return;
  }
  db::Connection c(banco.connectionString());
  c.open();
  VendaSimulada::criarTabelas(c);
  if (driver == db::Driver::SQLite)
    state.counters["synchronous"] = c.query(QStringLiteral("PRAGMA synchronous")).scalar().toInt();
  const QString assinada = QString::fromUtf8(quelvar::testsupport::sampleNFe(10));
  const QString autorizada = QStringLiteral("<nfeProc>") + assinada + QStringLiteral("</nfeProc>");
  DiarioEmissao d(c, QStringLiteral("bench"));
  int numero = 0;
  for (auto _ : state) {
    qint64 id = 0;
    {
      db::Transaction tx(c, db::Lock::Write);
      c.query(QStringLiteral("UPDATE SeqTeste SET proximo = proximo + 1 WHERE modelo = 65")).exec();
      id = d.reservar(QStringLiteral("65"), QStringLiteral("1"), QString::number(++numero), 2);
      tx.commit();
    }
    d.enviando(id, QStringLiteral("3524011122233300018165001000000001112345678"), assinada, 1, QStringLiteral("E"));
    d.aceitar(id, false, QStringLiteral("3524011122233300018165001000000001112345678"), QStringLiteral("135240000000001"), autorizada);
    d.marcar(id, EstadoDiario::Gravado);
  }
  state.SetItemsProcessed(state.iterations());
}

void DiarioSQLite(benchmark::State& s) { diario(s, db::Driver::SQLite); }
void DiarioPostgreSQL(benchmark::State& s) { diario(s, db::Driver::PostgreSQL); }
BENCHMARK(DiarioSQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(DiarioPostgreSQL)->Unit(benchmark::kMillisecond);

void NFCeSQLite(benchmark::State& s) { confirmarNFCe(s, db::Driver::SQLite); }
void NFCePostgreSQL(benchmark::State& s) { confirmarNFCe(s, db::Driver::PostgreSQL); }

BENCHMARK(NFCeSQLite)->ArgsProduct({{1, 10, 100}, {1, 2}})->ArgNames({"itens", "dll"})->Unit(benchmark::kMillisecond);
BENCHMARK(NFCePostgreSQL)->ArgsProduct({{1, 10, 100}, {1, 2}})->ArgNames({"itens", "dll"})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
