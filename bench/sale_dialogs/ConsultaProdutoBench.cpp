// The product search over 100,000 active products on SQLite and, when QUELVAR_PG_HOST and friends
// describe a server, on PostgreSQL, one keystroke at a time in each of
// the seven modes: the query the window runs for the text typed so far; in the description mode
// the in-memory filter over the rows loaded once (that load measured on its own); in the bar-code
// mode, where typing filters the few rows shown, the query that Enter runs for the whole code; in the
// others the first page at each keystroke and, when it is full, the count once the typing pauses, as the
// window reads them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <string>

#include "domain/schema/Migracoes.h"
#include "domain/schema/PrimeiroUso.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Migration.h"
#include "platform/db/Transaction.h"
#include "sale/dialogs/ConsultaProdutos.h"
#include "testsupport/PgServer.h"

namespace {

constexpr int kProdutos = 100000;
const QString kTipos = QStringLiteral("00,01,04,09,");

// The sample company and 100,000 products named from a few words, each with its bar code,
// references and, one in ten, an additional code.
void preencher(db::Connection& c) {
  db::MigrationRunner(c).add(esquema::migracoesDominio()).run();
  esquema::criarDadosDemonstracao(c);
  db::Transaction tx(c, db::Lock::Write);
  const QString barras = c.dialect().isPostgres() ? QStringLiteral("right('0000000000' || i, 10)")
                                                  : QStringLiteral("substr('0000000000' || i, -10)");
  c.exec(QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
             "INSERT INTO Produto (cdProduto, nmProduto, dsProdutoNota, dsUnidade, dsAtivo, dsTIPO_ITEM, tipoComposicao, "
             "cdFabricante, dsReferencia, cdCodigoDic, cdGrupo, cdPessoa, cdPessoa_1, cdClassificacaoFiscal, dsCodTributacao, "
             "dsSituacaoTributaria, nrQtdReal, nrQtdContab, vlPreco, vlAtacado, vlCompra) "
             "SELECT 1000 + i, "
             "CASE i % 5 WHEN 0 THEN 'ARROZ' WHEN 1 THEN 'FEIJAO' WHEN 2 THEN 'CAFE' WHEN 3 THEN 'ACUCAR' ELSE 'OLEO' END "
             "|| ' MARCA ' || (i % 97) || ' ' || i || 'G', 'ITEM ' || i, 'UN', 'S', '00', 0, "
             "'789' || %2, 'REF-' || i, 'INT-' || i, "
             "P.cdGrupo, P.cdPessoa, P.cdPessoa_1, P.cdClassificacaoFiscal, P.dsCodTributacao, P.dsSituacaoTributaria, "
             "10, 10, 9.9, 8.9, 1 FROM n, Produto P WHERE P.cdProduto = 1")
             .arg(kProdutos)
             .arg(barras));
  c.exec(QStringLiteral(
      "INSERT INTO ItePromocao (cdProduto, dsPromocao, dsPromocaoAtacado) "
      "SELECT cdProduto, 'N', 'N' FROM Produto WHERE cdProduto > 1000"));
  c.exec(QStringLiteral(
      "INSERT INTO CodAdicional (cdProduto, cdAdicional) SELECT cdProduto, 'AD-' || cdProduto FROM Produto "
      "WHERE cdProduto > 1000 AND cdProduto % 10 = 0"));
  tx.commit();
  if (c.dialect().isPostgres()) c.exec(QStringLiteral("ANALYZE"));
}

// A filled database in the folder, or on the described server; none without a server.
std::unique_ptr<db::Connection> abrir(const QTemporaryDir& pasta, bool servidor) {
  QString texto = db::ConnectionString::sqlite(pasta.filePath(QStringLiteral("bench.db"))).toString();
  if (servidor) {
    const auto s = testsupport::pgServerFromEnvironment();
    if (!s) return nullptr;
    {  // a database of the benchmark's own, never the tests'
      db::Connection admin(db::ConnectionString::postgres(s->host, s->port, s->database, s->user, s->password).toString());
      admin.open();
      admin.exec(QStringLiteral("DROP DATABASE IF EXISTS quelvar_bench_produtos"));
      admin.exec(QStringLiteral("CREATE DATABASE quelvar_bench_produtos TEMPLATE template0 ENCODING 'UTF8'"));
    }
    texto = db::ConnectionString::postgres(s->host, s->port, QStringLiteral("quelvar_bench_produtos"), s->user, s->password)
                .toString();
  }
  auto c = std::make_unique<db::Connection>(texto);
  c->open();
  preencher(*c);
  return c;
}

// One database of each kind for every case. Each is kept from its first use, so that it closes before
// the data layer it opened is gone.
db::Connection* banco(bool servidor = false) {
  static int argc = 1;
  static char nome[] = "bench";
  static char* argv[] = {nome};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir pasta;
  if (servidor) {
    static std::unique_ptr<db::Connection> pg = abrir(pasta, true);
    return pg.get();
  }
  static std::unique_ptr<db::Connection> sqlite = abrir(pasta, false);
  return sqlite.get();
}

ParametrosConsulta parametros(int indiceRadio, const QString& texto) {
  ParametrosConsulta p;
  p.TIPO = consulta::tipoDoModo(indiceRadio);
  p.TIPO_ITEM = kTipos;
  p.ICMS_ISSQN = QStringLiteral("C");
  p.CDPRODUTO = consulta::textoEnviado(indiceRadio, texto);
  return p;
}

// What an operator types in each mode, by radio index.
const char* const kDigitado[] = {"51234", "cafe marca 4", "7890000051234", "REF-5123", "INT-5123", "marca 42 512", "AD-5120"};

// The whole text typed an iteration, one search a keystroke, timed by the wall clock so that the
// server's and the file's waits count; "tecla" is the mean per keystroke, "tN" the N-th one's own in ms.
// The second argument picks the database: 0 SQLite, 1 PostgreSQL.
void BM_Tecla(benchmark::State& state) {
  const int indice = static_cast<int>(state.range(0));
  db::Connection* aberto = banco(state.range(1) == 1);
  if (!aberto) {
    state.SkipWithError("no PostgreSQL server described");
    return;
  }
  db::Connection& c = *aberto;
  const QString digitado = QString::fromLatin1(kDigitado[indice]);
  const bool naMemoria = indice == 1;
  const bool barras = indice == 2;
  std::vector<ProdutoConsulta> carregadas;
  if (naMemoria) carregadas = VND_PRODUTOS_NOTA(c, parametros(indice, QString()));
  const int teclas = barras ? 1 : static_cast<int>(digitado.size());
  std::size_t linhas = 0;
  std::vector<double> porTecla(static_cast<std::size_t>(teclas));
  for (auto _ : state)
    for (int tamanho = 1; tamanho <= teclas; ++tamanho) {
      const auto inicio = std::chrono::steady_clock::now();
      const QString texto = barras ? digitado : digitado.left(tamanho);
      if (naMemoria)
        linhas = consulta::filtrar(carregadas, indice, texto).size();
      else if (barras)
        linhas = VND_PRODUTOS_NOTA(c, parametros(indice, texto)).size();
      else {  // as the window reads it: the first page, and the count of a full one once the typing pauses
        linhas = VND_PRODUTOS_NOTA_PAGINA(c, parametros(indice, texto), consulta::kLinhasPorPagina).linhas.size();
        if (tamanho == teclas && linhas == static_cast<std::size_t>(consulta::kLinhasPorPagina))
          linhas += static_cast<std::size_t>(contarProdutosNota(c, parametros(indice, texto)));
      }
      benchmark::DoNotOptimize(linhas);
      porTecla[static_cast<std::size_t>(tamanho - 1)] +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    }
  for (int i = 0; i < teclas; ++i)
    state.counters["t" + std::to_string(i + 1)] =
        benchmark::Counter(porTecla[static_cast<std::size_t>(i)], benchmark::Counter::kAvgIterations);
  state.counters["tecla"] =
      benchmark::Counter(teclas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(digitado.toStdString());
}
BENCHMARK(BM_Tecla)->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);

// The rows the description and bar-code modes load when the window opens.
void BM_CargaDaLista(benchmark::State& state) {
  db::Connection& c = *banco();
  std::size_t linhas = 0;
  for (auto _ : state) {
    linhas = VND_PRODUTOS_NOTA(c, parametros(1, QString())).size();
    benchmark::DoNotOptimize(linhas);
  }
  state.counters["linhas"] = static_cast<double>(linhas);
}
BENCHMARK(BM_CargaDaLista)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
