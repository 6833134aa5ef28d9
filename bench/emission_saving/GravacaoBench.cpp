// Phase 2 of the save of a 500-item NF-e paid in 12 store-credit instalments, on SQLite and, when a
// server is described by QUELVAR_PG_*, on PostgreSQL (phase 1 and the number draw are outside the
// timing); and the draw and advance of an NF-e number by two workstations contending for the lock.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "domain/schema/Migracoes.h"
#include "emission/saving/GravacaoNota.h"
#include "emission/saving/NumeracaoNotas.h"
#include "emission_rules/PagamentoFixo.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Migration.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// Times two database operations, the second phase of saving a note and the draw of a note number,
// with the benchmark argument choosing the database: 0 for SQLite, 1 for PostgreSQL. banco()
// opens, migrates and seeds one connection per kind on first use, and Venda supplies a note whose
// codes match those seeded rows. The number benchmark adds one connection per thread in estacoes.
// These connections last for the whole process, shared by successive runs, until fecharTodas
// releases them at exit.
constexpr int kItens = 500;
constexpr int kParcelas = 12;

// Makes the Qt application and the temporary folder together on first use. argc and argv are
// static because QCoreApplication keeps references to them for its whole life.
QTemporaryDir& pasta() {
  static int argc = 1;
  static char nome[] = "bench";
  static char* argv[] = {nome};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir p;
  return p;
}

QString textoDoServidor(const QString& banco) {
  return db::ConnectionString::postgres(qEnvironmentVariable("QUELVAR_PG_HOST"), qEnvironmentVariableIntValue("QUELVAR_PG_PORT"),
                                        banco, qEnvironmentVariable("QUELVAR_PG_USER"),
                                        qEnvironmentVariable("QUELVAR_PG_PASSWORD"))
      .toString();
}

// The connection text of each database kind; empty for PostgreSQL without a server, whose bench
// database is made afresh once per run beside the one the variables name.
QString textoDoBanco(bool postgres) {
  if (!postgres) return db::ConnectionString::sqlite(pasta().filePath(QStringLiteral("bench.db"))).toString();
  // The empty text is what both benchmarks test in order to skip, before they open anything.
  if (qEnvironmentVariableIsEmpty("QUELVAR_PG_HOST")) return QString();
  // A static initialiser runs once even when two threads arrive together: the second waits until
  // the database exists. Later calls do not drop it, so the seeded rows survive from one benchmark
  // to the next.
  static const bool criado = [] {
    db::Connection c(textoDoServidor(qEnvironmentVariable("QUELVAR_PG_DATABASE")));
    c.open();
    c.exec(QStringLiteral("DROP DATABASE IF EXISTS bench_gravacao"));
    c.exec(QStringLiteral("CREATE DATABASE bench_gravacao"));
    return true;
  }();
  (void)criado;
  return textoDoServidor(QStringLiteral("bench_gravacao"));
}

std::unique_ptr<db::Connection> bancos[2];
// First index the database kind, second the thread; the second size must cover the Threads(2) of
// BM_NumeroDisputado.
std::unique_ptr<db::Connection> estacoes[2][2];

// Closed before Qt's registry of connections goes at exit: registered after the registry's first use.
void fecharTodas() {
  for (auto& c : bancos) c.reset();
  for (auto& par : estacoes)
    for (auto& c : par) c.reset();
}

std::unique_ptr<db::Connection> abrir(bool postgres) {
  auto c = std::make_unique<db::Connection>(textoDoBanco(postgres));
  c->open();
  // The static makes the registration happen once, however many connections are opened and from
  // whichever thread.
  static const bool registrado = (std::atexit(fecharTodas), true);
  (void)registrado;
  return c;
}

// The schema once per database kind, with a customer and the 500 products in stock.
db::Connection& banco(bool postgres) {
  // A reference to the slot, so the assignment below is what later calls find and return without
  // seeding again.
  std::unique_ptr<db::Connection>& c = bancos[postgres ? 1 : 0];
  if (c) return *c;
  c = abrir(postgres);
  db::MigrationRunner(*c).add(esquema::migracoesDominio()).run();
  db::Transaction tx(*c, db::Lock::Write);
  // Leaves codes 1 to 500 free for the products inserted below.
  c->exec(QStringLiteral("DELETE FROM Produto"));
  c->exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, dsAtivo) VALUES (5, 'CLIENTE', 'C', 'S')"));
  c->exec(QStringLiteral("INSERT INTO Cliente (cdPessoa, nrLimiteCredito) VALUES (5, 1000000)"));
  c->exec(QStringLiteral("INSERT INTO Grupo (cdGrupo, nmGrupo, vlComissao) VALUES (1, 'GERAL', 2)"));
  // Each note sells one unit of every product, so the stock is set far above what the iterations
  // can use up.
  auto p = c->query(QStringLiteral("INSERT INTO Produto (cdProduto, nmProduto, nrQtdReal, nrQtdContab, cdGrupo) "
                                   "VALUES (:codigo, :nome, 1000000000, 1000000000, 1)"));
  for (int i = 1; i <= kItens; ++i) p.bind(QStringLiteral("codigo"), i).bind(QStringLiteral("nome"), QStringLiteral("P%1").arg(i)).exec();
  tx.commit();
  return *c;
}

// A silent message service: a bench has no operator.
struct SemMensagens : ui::MessageService {
  ui::Button showMessage(const ui::MessageRequest&) override { return ui::Button::Ok; }
  std::optional<QString> showInput(const ui::InputRequest&) override { return std::nullopt; }
  // 0 is QDialog::Rejected: a dialog counts as dismissed without being shown.
  int showModal(QDialog&) override { return 0; }
};

// An NF-e of kind F7, nature "Nota de Venda", with receivables in 12 instalments.
struct Venda {
  EstadoPrincipal estado;
  PagamentoFixo pagamento;
  // Holds plain pointers to the two members above, so a Venda must stay where it was built and
  // outlive each GravacaoNota that uses its context.
  ContextoGravacao ctx;
  Venda() {
    estado.dest = std::make_unique<TDestinatario2G>();
    // The customer seeded by banco(); the item codes and group 1 below match its products in the
    // same way.
    estado.dest->_CODIGO = QStringLiteral("5");
    estado.dest->_UF = QStringLiteral("SE");
    estado.dest->_xNome = QStringLiteral("CLIENTE");
    estado.dest->_codigoVendedor = QStringLiteral("2");
    estado.totaisNF = std::make_unique<TImpostosNF>();
    estado.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
    estado.emissao.dataServidorTexto = QStringLiteral("17/12/2026");
    // Protocol, key and authorised XML are filled in beforehand, so the note reaches the save as
    // already authorised and nothing is sent.
    estado.emissao.protocoloNF = QStringLiteral("135260000000001");
    estado.emissao.chaveAcessoNF = QString(44, QLatin1Char('1'));
    estado.emissao.xmlAutorizadoNF =
        QStringLiteral("<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe1\"/></NFe><protNFe/></nfeProc>");
    estado.isNFC = false;
    estado.cabecalho.emissao = estado.cabecalho.saida = QDate(2026, 12, 17);
    for (int i = 1; i <= kItens; ++i) {
      auto item = std::make_unique<TItemNF>();
      item->_numeroItem = i;
      item->_codigo = QString::number(i);
      item->_descricao = QStringLiteral("PRODUTO %1").arg(i);
      item->_isProduto = item->_alterarEstoque = true;
      item->_CFOP = QStringLiteral("5102");
      item->_quantidade = 1;
      item->_precoUnitario = item->_precoReal = 12;
      item->_precoTotal = Currency::fromInt(12);
      item->_codigoGrupo = 1;
      // Added up before the item is moved into the list, since the pointer is empty afterwards.
      // The 500 items at 12 come to 6,000.
      estado.totaisNF->_vTotalProdutos += item->_precoTotal;
      estado.totaisNF->_vTotalNF += item->_precoTotal;
      estado.listas.listaDeItensNF->push_back(std::move(item));
    }
    // 12 * 500 / 12 gives instalments of 500, and twelve of them make the note's 6,000. The
    // division is between integers, so constants that do not divide exactly would leave the
    // instalments short of the total.
    for (int i = 0; i < kParcelas; ++i) pagamento.crediario.append(Currency::fromInt(12 * kItens / kParcelas));
    ctx.estado = &estado;
    ctx.pagamento = ctx.classificacao.pagamento = &pagamento;
    ctx.classificacao.isNFC = ctx.identificacao.isNFC = false;
    ctx.classificacao.janelaDestinatario = true;
    ctx.classificacao.tipo = 2;
    ctx.classificacao.natureza = 0;
    ctx.classificacao.gerarFinanceiro = true;
    ctx.codigoUsuarioLogado = QStringLiteral("3");
    ctx.vTurno = ctx.numeroDoCaixaECF = QStringLiteral("1");
    ctx.pastaPrograma = pasta().path();
    ctx.provedorNFSe = QStringLiteral("NENHUM");
  }
};

void BM_Fase2(benchmark::State& s) {
  const bool postgres = s.range(0) == 1;
  if (textoDoBanco(postgres).isEmpty()) {
    s.SkipWithError("QUELVAR_PG_HOST não definido");
    return;
  }
  db::Connection& c = banco(postgres);
  SemMensagens mensagens;
  // The previous service is put back after the loop. Failures inside it therefore break instead of
  // returning, or the global pointer would outlive the local mensagens.
  ui::MessageService* antes = ui::setMessages(&mensagens);
  for (auto _ : s) {
    s.PauseTiming();
    // A new sale per iteration, so each phase 2 starts from the same state, and not from what an
    // earlier save left in it.
    Venda v;
    GravacaoNota fase1(c, v.ctx);
    if (fase1.salvarNotaFiscal_Fase1(QStringLiteral("N")).isEmpty()) {
      const std::string erro = "fase 1: " + fase1.ultimoErro().toStdString();
      s.SkipWithError(erro.c_str());
      break;
    }
    // Shares the context phase 1 has worked on, and is constructed while the clock is still
    // stopped.
    GravacaoNota fase2(c, v.ctx);
    s.ResumeTiming();
    if (!fase2.salvarNotaFiscal_Fase2(QStringLiteral("N"))) {
      const std::string erro = (fase2.etapaQueFalhou() + QStringLiteral(": ") + fase2.ultimoErro()).toStdString();
      s.SkipWithError(erro.c_str());
      break;
    }
  }
  ui::setMessages(antes);
  s.SetLabel(postgres ? "PostgreSQL" : "SQLite");
}
// Wall-clock time, because waiting for the disk or the server does not show as processor time.
BENCHMARK(BM_Fase2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each thread a workstation with its own connection: draw and advance in one locked transaction.
void BM_NumeroDisputado(benchmark::State& s) {
  const bool postgres = s.range(0) == 1;
  if (textoDoBanco(postgres).isEmpty()) {
    s.SkipWithError("QUELVAR_PG_HOST não definido");
    return;
  }
  // Only one thread seeds. The other may open its connection meanwhile, but the library starts all
  // the timed loops together, so no number is drawn before the schema is ready.
  if (s.thread_index() == 0) banco(postgres);
  std::unique_ptr<db::Connection>& c = estacoes[postgres ? 1 : 0][s.thread_index()];
  if (!c) c = abrir(postgres);
  for (auto _ : s) {
    // The write lock is held from the draw to the commit; otherwise both threads could read the
    // same number before either advanced it.
    db::Transaction tx(*c, db::Lock::Write);
    NumeracaoNotas n(*c);
    NotaNumerada nota;
    if (n.getNumeroNotaFiscal(nota).isEmpty()) {
      const std::string erro = n.ultimoErro().toStdString();
      s.SkipWithError(erro.c_str());
      break;
    }
    nota.numeroDaNota = QString();
    n.salvarTabSequecial(nota);
    tx.commit();
  }
  s.SetLabel(postgres ? "PostgreSQL" : "SQLite");
}
BENCHMARK(BM_NumeroDisputado)->Arg(0)->Arg(1)->Threads(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// This main creates no Qt application; pasta() does so when first called.
BENCHMARK_MAIN();
