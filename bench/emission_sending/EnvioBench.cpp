// A confirmed NFC-e of 1, 10 and 100 items through the sending job to authorised and saved, against the
// authority double over loopback HTTPS with the client certificate, through either sending back-end (1: the
// closed component's stand-in, 2: the NF-e component), on SQLite and (when a server is described) PostgreSQL.
// Most of the time is the double's own work, schema and signature checks: `dupla_ms` is its share and
// `programa_ms` the rest of each note's wall time (the program's own work, its database and the transport)
// less `fila_ms`, the time the sending thread waited for a processor taken by other programs;
// `programa_cpu_ms` the processor time of all the program's threads, less the double's.
// `preparadas`: statements the program prepared per note (a statement kept by its connection is not prepared again).
// `conexao` 1: the double keeps the connection between notes, as an authority does (0: a new one each note,
// `handshakes` per note counts them); `certificados`: PFX files in the closed component's certificate folder.
// `Diario*`: the emission journal's own commits for one note of 10 items (reserved with its number, sending
// with the signed note, authorised with the authorised document, saved), each durable on disk.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <ctime>
#include <memory>
#include <vector>

#include "emission/saving/DiarioEmissao.h"
#include "emission_sending/AmbienteEmissao.h"
#include "https/SampleNotes.h"
#include "platform/db/PreparedStatements.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/Connection.h"
#include "platform_db/DbTestSupport.h"

namespace {

// Other shops' certificates for the folder, issued once per process (the keys take a while).
const std::vector<QByteArray>& outrosCertificados(int quantos) {
  static std::vector<QByteArray> pfx;
  while (static_cast<int>(pfx.size()) < quantos) {
    quelvar::testsupport::TestPki::ClientRequest r;
    r.holder = QStringLiteral("LOJA %1 LTDA").arg(pfx.size());
    r.cnpj = QStringLiteral("1122233300%1").arg(pfx.size() + 100, 4, 10, QLatin1Char('0'));
    pfx.push_back(quelvar::testsupport::pki().pki.issueClient(r).pfx);
  }
  return pfx;
}

qint64 relogio(clockid_t qual) {
  timespec t{};
  clock_gettime(qual, &t);
  return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Nanoseconds the calling thread has waited, runnable, for a processor.
qint64 esperaPorProcessador() {
  QFile f(QStringLiteral("/proc/thread-self/schedstat"));
  return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(1).toLongLong() : 0;
}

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
  quelvar::testsupport::HttpsTestServer::Options servidor = quelvar::testsupport::servidor();
  servidor.keepAlive = state.range(2) == 1;
  e.server = std::make_unique<quelvar::testsupport::HttpsTestServer>(servidor);
  // The double's own share, its schema and signature checks (an xmlsec1 process per note), apart.
  std::atomic<qint64> dupla{0};
  std::atomic<qint64> duplaCpu{0};
  e.server->setHandler([&](const quelvar::testsupport::HttpsTestServer::Request &p) {
    QElapsedTimer t;
    t.start();
    const qint64 cpu = relogio(CLOCK_THREAD_CPUTIME_ID);
    auto r = e.sefaz.responder(p);
    duplaCpu += relogio(CLOCK_THREAD_CPUTIME_ID) - cpu;
    dupla += t.nsecsElapsed();
    return r;
  });
  emissaoteste::Estacao s(conexao, e, 65, static_cast<int>(state.range(1)));
  s.venda.itens = static_cast<int>(state.range(0));
  const std::vector<QByteArray>& outros = outrosCertificados(static_cast<int>(state.range(3)) - 1);
  for (size_t i = 0; i + 1 < static_cast<size_t>(state.range(3)); ++i)
    quelvar::testsupport::TestPki::write(s.programa.filePath(QStringLiteral("loja%1.pfx").arg(i)), outros[i]);
  // The first note opens the connection the next ones may keep.
  if (!s.confirmar()) state.SkipWithError("the note was not authorised");
  dupla = 0;
  duplaCpu = 0;
  const qint64 cpuAntes = relogio(CLOCK_PROCESS_CPUTIME_ID);
  const int antes = e.server->handshakes();
  const qsizetype pedidosAntes = e.server->received().size();
  const qint64 filaAntes = esperaPorProcessador();
  const int preparadasAntes = db::statementsPrepared();
  QElapsedTimer total;
  total.start();
  for (auto _ : state) {
    if (!s.confirmar()) state.SkipWithError("the note was not authorised");
  }
  const qint64 parede = total.nsecsElapsed();
  const qint64 cpu = relogio(CLOCK_PROCESS_CPUTIME_ID) - cpuAntes - duplaCpu.load();
  const qint64 fila = esperaPorProcessador() - filaAntes;
  const double notas = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["dupla_ms"] = benchmark::Counter(static_cast<double>(dupla.load()) / 1e6 / notas);
  state.counters["programa_ms"] = benchmark::Counter(static_cast<double>(parede - dupla.load() - fila) / 1e6 / notas);
  state.counters["programa_cpu_ms"] = benchmark::Counter(static_cast<double>(cpu) / 1e6 / notas);
  state.counters["fila_ms"] = benchmark::Counter(static_cast<double>(fila) / 1e6 / notas);
  state.counters["preparadas"] = benchmark::Counter((db::statementsPrepared() - preparadasAntes) / notas);
  state.counters["handshakes"] = benchmark::Counter((e.server->handshakes() - antes) / notas);
  state.counters["pedidos"] = benchmark::Counter(static_cast<double>(e.server->received().size() - pedidosAntes) / notas);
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

void argumentos(benchmark::internal::Benchmark* b) {
  b->ArgNames({"itens", "dll", "conexao", "certificados"});
  b->ArgsProduct({{10}, {1, 2}, {0, 1}, {1}});
  b->ArgsProduct({{1, 100}, {1, 2}, {1}, {1}});
  b->ArgsProduct({{10}, {1}, {1}, {30}});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(NFCeSQLite)->Apply(argumentos);
BENCHMARK(NFCePostgreSQL)->Apply(argumentos);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
