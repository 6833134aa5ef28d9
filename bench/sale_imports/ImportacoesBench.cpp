// A pre-sale of 500 lines imported into an empty counter sale (PostgreSQL when the run describes a
// server, else SQLite), an interrupted sale of 500 mirrored items restored, and a folder of NFC-e
// restored from their XML.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench/sale_items/VisaoMemoria.h"
#include "documents/restore/RestauracaoXml.h"
#include "documents/restore/XmlTemporarios.h"
#include "documents_restore/NotasRestauracao.h"
#include "domain/schema/Migracoes.h"
#include "domain/schema/PrimeiroUso.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Migration.h"
#include "platform/db/Query.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "testsupport/PgServer.h"
#include "sale/imports/ImportacoesVenda.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/imports/JanelasImportacao.h"
#include "sale/items/ImpostosDoMotor.h"
#include "sale/items/ItensVenda.h"
#include "sale/items/Provisorios.h"

namespace {

// Three imports run against a real database with the windows, permissions and messages replaced by
// classes that answer at once. Venda builds the whole sale: its database, the shared state, the
// item entry and the imports on top of it. Each benchmark creates one Venda, prepares its input
// outside the timed part, and has the sale emptied between imports through limpar. The imports
// write their items into the shared state, whose list gives the item counters.
class SemDireitos : public DireitosItem {
 public:
  bool temPermissao(const QString&) override { return true; }
  void pedirLiberacao(int) override {}
};

// Messages are answered Ok at once, input requests get no value and dialogs return 0, so a run
// never waits for an operator.
class Ok : public ui::MessageService {
 protected:
  ui::Button showMessage(const ui::MessageRequest&) override { return ui::Button::Ok; }
  std::optional<QString> showInput(const ui::InputRequest&) override { return std::nullopt; }
  int showModal(QDialog&) override { return 0; }
};

class Janelas : public JanelasImportacao {
 public:
  explicit Janelas(EstadoPrincipal& e) : m_e(e) {}
  // Puts a new recipient with the given code into the shared state, replacing the one there, and
  // reports success so that the import goes on.
  bool identificarConsumidorNFCe(int codigo, int, Currency) override {
    m_e.dest = std::make_unique<TDestinatario2G>();
    m_e.dest->_CODIGO = QString::number(codigo);
    return true;
  }
  bool getDadosPessoaNFE(int c, int v) override { return identificarConsumidorNFCe(c, v, {}); }
  void consultarPrevendas() override {}
  void consultarPedidos() override {}
  QString textoPrevenda() const override { return {}; }
  void definirPrevenda(const QString&) override {}
  void focarPrevenda() override {}
  void focarCodigoProduto() override {}
  void limparNumeroDoLancamento() override {}
  void freteDaPrevenda(Currency) override {}
  // Both NF-e restore calls answer false, so only the paths that don't need these windows can
  // complete here.
  bool restaurarDestinatarioNFe(int, int, int, int, bool) override { return false; }
  bool restaurarCabecalhoNFe(const CabecalhoDaJanela&, const QString&, int) override { return false; }
  void fecharDestinatario() override {}
  void mostrarDestinatario() override {}

 private:
  EstadoPrincipal& m_e;
};

// A database of its own for the run: a fresh SQLite file, or a fresh database on the run's server.
struct Banco {
  // Holds the SQLite file and removes it with the object; with a server it stays empty.
  QTemporaryDir pasta;
  QString admin, nome, texto;
  bool pg = false;
  explicit Banco(bool servidor) {
    // Without a described server, even a run that asked for one falls back to SQLite; pg tells
    // which was used and gives the label of the results.
    const auto s = servidor ? testsupport::pgServerFromEnvironment() : std::nullopt;
    if (!s) {
      texto = db::ConnectionString::sqlite(pasta.filePath(QStringLiteral("bench.db"))).toString();
      return;
    }
    pg = true;
    admin = db::ConnectionString::postgres(s->host, s->port, s->database, s->user, s->password).toString();
    // A random 64-bit number as 16 hexadecimal digits, padded with zeros (255 gives
    // qvb_00000000000000ff), keeps runs sharing a server apart.
    nome = QStringLiteral("qvb_%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    db::Connection a(admin);
    a.open();
    // Created through the configured database, since the new one can't be connected to yet;
    // template0 allows an encoding other than the server's default.
    a.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(nome));
    texto = db::ConnectionString::postgres(s->host, s->port, nome, s->user, s->password).toString();
  }
  ~Banco() {
    if (!pg) return;
    db::Connection a(admin);
    a.open();
    // PostgreSQL won't drop the database a session is connected to, hence the admin connection;
    // FORCE ends sessions still open on it.
    a.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
  }
};

// Member order matters: members are destroyed in reverse, so the connection goes before banco
// drops the database, and janelas, which refers to estado, goes before it.
struct Venda {
  QTemporaryDir pasta;
  std::unique_ptr<Banco> banco;
  db::Connection conexao;
  EstadoPrincipal estado;
  VisaoMemoria visao;
  JanelasItemIndisponiveis janelasItem;
  std::unique_ptr<ImpostosDoMotor> impostos;
  ConsumidorNaoIdentificado consumidor;
  SemDireitos direitos;
  std::unique_ptr<ItensVenda> itens;
  Janelas janelas{estado};
  std::unique_ptr<ImportacoesVenda> importacoes;
  Ok ok;

  explicit Venda(bool servidor) {
    setKeyBeep([] {});
    // The message service is set to a member of this object, so the destructor has to take it back
    // before ok is gone.
    ui::setMessages(&ok);
    banco = std::make_unique<Banco>(servidor);
    conexao.setConnectionString(banco->texto);
    conexao.open();
    // The tables must exist before the sample data goes in, and both must be there before any item
    // is looked up.
    db::MigrationRunner(conexao).add(esquema::migracoesDominio()).run();
    esquema::criarDadosDemonstracao(conexao);
    estado.vCasasPreco = 2;
    estado.vCasasQtd = 3;
    estado.vTipoEmpresa = QStringLiteral("S");
    estado.vEstqNegativo = QStringLiteral("S");
    impostos = std::make_unique<ImpostosDoMotor>(conexao, visao, nullptr);
    // These are addresses of Venda's own members; they have to stay alive as long as itens may use
    // them.
    VizinhosItens v{&janelasItem, impostos.get(), &consumidor, &direitos, nullptr, nullptr, nullptr, {}, {}, pasta.path()};
    itens = std::make_unique<ItensVenda>(estado, conexao, visao, v);
    importacoes = std::make_unique<ImportacoesVenda>(*itens, janelas, pasta.path(), VizinhosImportacao{});
  }
  ~Venda() {
    ui::setMessages(nullptr);
    // The imports refer to itens, and itens to the connection, so they are released in that order
    // before the connection closes.
    importacoes.reset();
    itens.reset();
    conexao.close();
  }
  // Empties the sale in memory only: lists, recipient, totals and the rows of the first grid. The
  // database keeps its contents, so the same pre-sale can be imported again.
  void limpar() {
    estado.limparListas();
    estado.dest.reset();
    estado.totaisNF.reset();
    visao.linhas[0].clear();
  }
};

// The application object is created on the first call and shared by later ones. Its arguments are
// static because Qt keeps referring to them for as long as it lives.
void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);
}

void BM_PrevendaDe500Linhas(benchmark::State& state) {
  aplicacao();
  Venda v(true);
  db::Query i(v.conexao, QStringLiteral("INSERT INTO IteOrcamento (nrOrcamento, nrItem, cdProduto, NrQtd, vlPreco, vlDesconto) "
                                        "VALUES ('900', :n, :p, 1, 10, 10)"));
  for (int n = 1; n <= 500; ++n) i.bind(QStringLiteral("n"), n).bind(QStringLiteral("p"), 1 + n % 3).exec();
  // The header goes with the lines above: 500 lines of quantity 1 at 10 make the 5000 in vlValor.
  v.conexao.exec(QStringLiteral("INSERT INTO Orcamento (nrOrcamento, cdPessoa, cdCliente, vlValor, dsFormatacao, dsImpresso, "
                                "nrObjeto, dsEmUso, Conferido) VALUES ('900', 3, 5, 5000, 1, 'N', 0, 'N', 1)"));
  for (auto _ : state) {
    // Without this, each pass would add to the items of the one before; the clearing is counted in
    // the time.
    v.limpar();
    if (!v.importacoes->prevenda.carregarPrevendaSelecionada(900)) state.SkipWithError("pre-sale refused");
  }
  // Read after the last pass; a list that was never created counts as 0.
  state.counters["itens"] = static_cast<double>(v.estado.listas.listaDeItensNF ? v.estado.listas.listaDeItensNF->size() : 0);
  state.SetLabel(v.banco->pg ? "PostgreSQL" : "SQLite");
}
BENCHMARK(BM_PrevendaDe500Linhas)->Unit(benchmark::kMillisecond);

void BM_RestauracaoDe500Itens(benchmark::State& state) {
  aplicacao();
  Venda v(false);
  QByteArray itens;
  // Each line holds number, product, quantity and price with decimal commas; the first is
  // 1|2|1,5|10,9.
  for (int n = 1; n <= 500; ++n) itens += QByteArray::number(n) + '|' + QByteArray::number(1 + n % 3) + "|1,5|10,9\n";
  for (auto _ : state) {
    // Clearing the sale and writing both files again are left out of the time, and each pass
    // starts from the same files whatever the last one did to them.
    state.PauseTiming();
    v.limpar();
    QFile d(v.importacoes->espelho.arquivoDestinatario());
    d.open(QIODevice::WriteOnly);
    d.write("5|3|NFC-e|52998224725|5-MARIA|1\n");
    d.close();
    QFile f(v.importacoes->espelho.arquivoItens());
    f.open(QIODevice::WriteOnly);
    f.write(itens);
    f.close();
    state.ResumeTiming();
    v.importacoes->restaurarVendaPendente();
  }
  state.counters["itens"] = static_cast<double>(v.estado.listas.listaDeItensNF ? v.estado.listas.listaDeItensNF->size() : 0);
}
BENCHMARK(BM_RestauracaoDe500Itens)->Unit(benchmark::kMillisecond);

// The batch restore of a folder of NFC-e of 20 items each through the counter's item entry; the
// saves are the emission's (measured by its own bench), here only counted. Time grows with the files.
class SalvamentoContado : public SalvamentoLote {
 public:
  explicit SalvamentoContado(Venda& v) : m_v(v) {}
  // Counts the call and always reports success, so no note is written and the batch goes on.
  bool salvarNotaInteira() override { return ++salvas > 0; }
  void salvarPartes(bool, bool, bool) override {}
  // Empties the sale when the batch asks for a clean screen, so one note's items don't run into
  // the next.
  void limparTela(bool) override { m_v.limpar(); }
  int salvas = 0;

 private:
  Venda& m_v;
};

void BM_LoteDeNFCeDe20Itens(benchmark::State& state) {
  aplicacao();
  Venda v(true);
  v.estado.cnpjEmitente = QStringLiteral("11222333000181");
  const int notas = static_cast<int>(state.range(0));
  QStringList arquivos;
  for (int n = 1; n <= notas; ++n) {
    notasrestauracao::Nota nota;
    nota.modelo = "65", nota.nNF = QByteArray::number(n), nota.dest.clear();
    nota.itens.clear();
    for (int i = 0; i < 20; ++i) {
      notasrestauracao::Item item;
      item.cProd = QByteArray::number(1 + i % 3);
      nota.itens.push_back(item);
    }
    // Four digits with leading zeros (0001.xml) keep name order and number order the same.
    arquivos << v.pasta.filePath(QStringLiteral("%1.xml").arg(n, 4, 10, QLatin1Char('0')));
    QFile f(arquivos.last());
    f.open(QIODevice::WriteOnly);
    f.write(nota.arquivo());
  }
  TelaRestauracao t;
  t.estado = &v.estado;
  t.conexao = &v.conexao;
  t.itens = v.itens.get();
  t.janelas = &v.janelas;
  t.loteEmJanela = true;
  RestauracaoXml restauracao(t);
  SalvamentoContado salvamento(v);
  XmlTemporarios lote(v.conexao, v.estado, restauracao, salvamento);
  for (auto _ : state) {
    // Reset each pass, so the counter shows the saves of the last one alone.
    salvamento.salvas = 0;
    const ResumoLote r = lote.restaurar(arquivos, {});
    // A refused note would shorten the batch and flatter the time, so any shortfall marks the run
    // as failed.
    if (r.inseridas != notas) state.SkipWithError("a note was not restored");
  }
  state.counters["notas"] = salvamento.salvas;
  state.SetLabel(v.banco->pg ? "PostgreSQL" : "SQLite");
}
// One pass each over 50 and 200 files, 1,000 and 4,000 items, each on a new database; comparing
// the two shows how the time grows.
BENCHMARK(BM_LoteDeNFCeDe20Itens)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
