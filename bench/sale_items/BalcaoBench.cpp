// Ringing up at the counter the 500th item of a sale: the look-up on SQLite, the
// item built with its taxes and totals, and its grid row.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "bench/sale_items/VisaoMemoria.h"
#include "domain/schema/Migracoes.h"
#include "domain/schema/PrimeiroUso.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Migration.h"
#include "platform/ui/KeyFilters.h"
#include "sale/items/ImpostosDoMotor.h"
#include "sale/items/ItensVenda.h"
#include "sale/items/Provisorios.h"

namespace {

class SemDireitos : public DireitosItem {
 public:
  bool temPermissao(const QString&) override { return true; }
  void pedirLiberacao(int) override {}
};

void BM_ItemDoBalcaoNumero500(benchmark::State& state) {
  int argc = 1;
  char nome[] = "bench";
  char* argv[] = {nome};
  static QCoreApplication app(argc, argv);
  setKeyBeep([] {});  // no sound device here
  QTemporaryDir pasta;
  db::Connection conexao(db::ConnectionString::sqlite(pasta.filePath(QStringLiteral("bench.db"))).toString());
  conexao.open();
  db::MigrationRunner(conexao).add(esquema::migracoesDominio()).run();
  esquema::criarDadosDemonstracao(conexao);

  EstadoPrincipal estado;
  estado.vCasasPreco = 2;
  estado.vCasasQtd = 3;
  estado.vTipoEmpresa = QStringLiteral("S");
  estado.vEstqNegativo = QStringLiteral("S");
  VisaoMemoria visao;
  JanelasItemIndisponiveis janelas;
  ImpostosDoMotor impostos(conexao, visao, nullptr);
  ConsumidorNaoIdentificado consumidor;
  SemDireitos direitos;
  VizinhosItens v{&janelas, &impostos, &consumidor, &direitos, nullptr, nullptr, nullptr, {}, {}, pasta.path()};
  ItensVenda itens(estado, conexao, visao, v);
  auto tocar = [&](const char* codigo) {
    visao.definirTexto(CampoItem::QtdC, QStringLiteral("1"));
    visao.definirTexto(CampoItem::CodigoC, QString::fromLatin1(codigo));
    QChar enter = QLatin1Char('\r');
    itens.entrada.edtCodigoCKeyPress(enter);
  };
  for (int i = 0; i < 499; ++i) tocar(i % 2 ? "7890000000017" : "3");
  for (auto _ : state) tocar("7890000000024");
  state.counters["itens"] = static_cast<double>(estado.listas.listaDeItensNF->size());
}
// Each run rings up exactly the 500th item: a run of its own, the sale rebuilt before it (not timed).
BENCHMARK(BM_ItemDoBalcaoNumero500)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
