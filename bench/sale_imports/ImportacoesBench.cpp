// A pre-sale of 500 lines imported into an empty counter sale (PostgreSQL when the run describes a
// server, else SQLite), and an interrupted sale of 500 mirrored items restored.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench/sale_items/VisaoMemoria.h"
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

class SemDireitos : public DireitosItem {
 public:
  bool temPermissao(const QString&) override { return true; }
  void pedirLiberacao(int) override {}
};

class Ok : public ui::MessageService {
 protected:
  ui::Button showMessage(const ui::MessageRequest&) override { return ui::Button::Ok; }
  std::optional<QString> showInput(const ui::InputRequest&) override { return std::nullopt; }
  int showModal(QDialog&) override { return 0; }
};

class Janelas : public JanelasImportacao {
 public:
  explicit Janelas(EstadoPrincipal& e) : m_e(e) {}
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
  bool restaurarDestinatarioNFe(int, int, int, int, bool) override { return false; }
  bool restaurarCabecalhoNFe(const CabecalhoDaJanela&, const QString&, int) override { return false; }
  void fecharDestinatario() override {}
  void mostrarDestinatario() override {}

 private:
  EstadoPrincipal& m_e;
};

// A database of its own for the run: a fresh SQLite file, or a fresh database on the run's server.
struct Banco {
  QTemporaryDir pasta;
  QString admin, nome, texto;
  bool pg = false;
  explicit Banco(bool servidor) {
    const auto s = servidor ? testsupport::pgServerFromEnvironment() : std::nullopt;
    if (!s) {
      texto = db::ConnectionString::sqlite(pasta.filePath(QStringLiteral("bench.db"))).toString();
      return;
    }
    pg = true;
    admin = db::ConnectionString::postgres(s->host, s->port, s->database, s->user, s->password).toString();
    nome = QStringLiteral("qvb_%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    db::Connection a(admin);
    a.open();
    a.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(nome));
    texto = db::ConnectionString::postgres(s->host, s->port, nome, s->user, s->password).toString();
  }
  ~Banco() {
    if (!pg) return;
    db::Connection a(admin);
    a.open();
    a.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
  }
};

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
    ui::setMessages(&ok);
    banco = std::make_unique<Banco>(servidor);
    conexao.setConnectionString(banco->texto);
    conexao.open();
    db::MigrationRunner(conexao).add(esquema::migracoesDominio()).run();
    esquema::criarDadosDemonstracao(conexao);
    estado.vCasasPreco = 2;
    estado.vCasasQtd = 3;
    estado.vTipoEmpresa = QStringLiteral("S");
    estado.vEstqNegativo = QStringLiteral("S");
    impostos = std::make_unique<ImpostosDoMotor>(conexao, visao, nullptr);
    VizinhosItens v{&janelasItem, impostos.get(), &consumidor, &direitos, nullptr, nullptr, nullptr, {}, {}, pasta.path()};
    itens = std::make_unique<ItensVenda>(estado, conexao, visao, v);
    importacoes = std::make_unique<ImportacoesVenda>(*itens, janelas, pasta.path(), VizinhosImportacao{});
  }
  ~Venda() {
    ui::setMessages(nullptr);
    importacoes.reset();
    itens.reset();
    conexao.close();
  }
  void limpar() {
    estado.limparListas();
    estado.dest.reset();
    estado.totaisNF.reset();
    visao.linhas[0].clear();
  }
};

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
  v.conexao.exec(QStringLiteral("INSERT INTO Orcamento (nrOrcamento, cdPessoa, cdCliente, vlValor, dsFormatacao, dsImpresso, "
                                "nrObjeto, dsEmUso, Conferido) VALUES ('900', 3, 5, 5000, 1, 'N', 0, 'N', 1)"));
  for (auto _ : state) {
    v.limpar();
    if (!v.importacoes->prevenda.carregarPrevendaSelecionada(900)) state.SkipWithError("pre-sale refused");
  }
  state.counters["itens"] = static_cast<double>(v.estado.listas.listaDeItensNF ? v.estado.listas.listaDeItensNF->size() : 0);
  state.SetLabel(v.banco->pg ? "PostgreSQL" : "SQLite");
}
BENCHMARK(BM_PrevendaDe500Linhas)->Unit(benchmark::kMillisecond);

void BM_RestauracaoDe500Itens(benchmark::State& state) {
  aplicacao();
  Venda v(false);
  QByteArray itens;
  for (int n = 1; n <= 500; ++n) itens += QByteArray::number(n) + '|' + QByteArray::number(1 + n % 3) + "|1,5|10,9\n";
  for (auto _ : state) {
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

}  // namespace
