// The issued-note list over 100,000 stored notes (twenty months of 5,000) on SQLite: one month's list
// read, and that month's 5,000 XML written to a folder and packed into one ZIP.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "documents/issued/NFeEmitidas.h"
#include "domain/schema/Migracoes.h"
#include "platform/archive/ArquivoZip.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Migration.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

constexpr int kNotas = 100000;
constexpr int kPorMes = 5000;

// QCoreApplication keeps references to argc and argv, so they are static like the application
// itself.
QTemporaryDir& pasta() {
  static int argc = 1;
  static char nome[] = "bench";
  static char* argv[] = {nome};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir p;
  return p;
}

// Fills the database on first use only. The folder is created while `c` is being initialised, so
// at exit the connection is destroyed before the folder is removed.
db::Connection& banco() {
  static std::unique_ptr<db::Connection> c = [] {
    auto r = std::make_unique<db::Connection>(db::ConnectionString::sqlite(pasta().filePath(QStringLiteral("bench.db"))).toString());
    r->open();
    db::MigrationRunner m(*r);
    m.add(esquema::migracoesDominio());
    m.run();
    r->exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (1, 'consumidor')"));
    const QString xml = QStringLiteral("<nfeProc><NFe><infNFe>") + QString(2000, QLatin1Char('x')) + QStringLiteral("</infNFe></NFe></nfeProc>");
    // One transaction spans all the inserts, which spares SQLite a commit for every row.
    db::Transaction tx(*r, db::Lock::Write);
    db::Query q(*r, QStringLiteral("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsModelo, dtemissao, valor, chaveacesso, "
                                   "nrProtocolo, tpEmissao, nrCod_Sit, arquivo) VALUES (:n, 1, '65', :d, :v, 'k', 'p', 1, 0, :x)"));
    for (int i = 0; i < kNotas; ++i) {
      // Whole division gives the month and i % 28 a day from 1 to 28, valid in every month: i =
      // 27000 gives month 5 and offset 8, so 9 June 2023.
      const QDate mes = QDate(2023, 1, 1).addMonths(i / kPorMes);
      q.bind(QStringLiteral("n"), QString::number(i + 1)).bind(QStringLiteral("d"), QDateTime(mes.addDays(i % 28), QTime(10, 0)));
      q.bind(QStringLiteral("v"), Currency::fromDouble(10.5)).bind(QStringLiteral("x"), xml).exec();
    }
    tx.commit();
    return r;
  }();
  return *c;
}

// June 2023 holds rows 25,000 to 29,999, exactly kPorMes of them, which the list benchmark checks.
const FiltroNFeEmitidas kMes{QDate(2023, 6, 1), QDate(2023, 6, 30), {}, {}, false, false};

void BM_ListaDoMes(benchmark::State& s) {
  db::Connection& c = banco();
  for (auto _ : s) {
    const NotasEmitidas r = Vnd_NFeEmitidas(c, kMes);
    if (r.linhas.size() != kPorMes) s.SkipWithError("wrong count");
    benchmark::DoNotOptimize(r.valorTotal);
  }
}
BENCHMARK(BM_ListaDoMes)->Unit(benchmark::kMillisecond);

void BM_ExportacaoDoMes(benchmark::State& s) {
  db::Connection& c = banco();
  const QString destino = pasta().filePath(QStringLiteral("Envio de XML"));
  for (auto _ : s) {
    // Emptied in every iteration, so files and the ZIP from the previous one are not packed again;
    // this cleanup is part of the measured time.
    QDir(destino).removeRecursively();
    QDir().mkpath(destino);
    // The query runs inside the timed loop as well, so the figure covers reading, writing and
    // packing.
    for (const NotaEmitida& n : Vnd_NFeEmitidas(c, kMes).linhas) {
      QFile f(QDir(destino).filePath(n.numero + QStringLiteral(".xml")));
      f.open(QIODevice::WriteOnly);
      f.write(n.xml.toUtf8());
    }
    compactarPastaZip(destino, QDir(destino).filePath(QStringLiteral("01a30-06-2023.zip")));
  }
}
BENCHMARK(BM_ExportacaoDoMes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
