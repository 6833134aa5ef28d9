// Tables of the ERP's delivery and comanda module as the counter's imports read them, and the
// pre-sale columns of the conference and the future delivery. Created only when missing, so a shop
// database keeps its own.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

const char* const kTabelas[][2] = {
    {"Comanda",
     "CREATE TABLE Comanda (nrComanda INTEGER NOT NULL, nrOrcamento VARCHAR(7) NOT NULL, "
     "finalizada INTEGER NOT NULL DEFAULT 0, orcamentoPrincipal VARCHAR(7))"},
    {"mesa", "CREATE TABLE mesa (cdMesa VARCHAR(10) NOT NULL PRIMARY KEY, emuso INTEGER NOT NULL DEFAULT 0)"},
    {"andamentoPedido",
     "CREATE TABLE andamentoPedido (nrOrcamento VARCHAR(7) NOT NULL, dsStatus VARCHAR(1), dtFinalizacao {datetime}, "
     "hrChegada VARCHAR(8))"},
    {"iteAcompanhamento", "CREATE TABLE iteAcompanhamento (id {id}, nrOrcamento VARCHAR(7) NOT NULL, cdProduto INTEGER)"},
};

void criarTabelasComanda(db::Connection& c) {
  for (const auto& t : kTabelas) criarTabelaSeFaltar(c, QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
  // A comanda table made by an earlier, smaller step lacks the columns the imports read.
  adicionarColunaSeFaltar(c, QStringLiteral("Comanda"), QStringLiteral("nrComanda"), QStringLiteral("INTEGER"));
  adicionarColunaSeFaltar(c, QStringLiteral("Comanda"), QStringLiteral("orcamentoPrincipal"), QStringLiteral("VARCHAR(7)"));
  adicionarColunaSeFaltar(c, QStringLiteral("Orcamento"), QStringLiteral("Conferido"), QStringLiteral("INTEGER DEFAULT 0"));
  adicionarColunaSeFaltar(c, QStringLiteral("Orcamento"), QStringLiteral("entregaFutura"), QStringLiteral("INTEGER DEFAULT 0"));
  adicionarColunaSeFaltar(c, QStringLiteral("Orcamento"), QStringLiteral("dsFlag"), QStringLiteral("VARCHAR(1)"));
}

// The pre-sale look-up shows the card of the payment and the web order it came from; the comanda
// merge copies the service charge and the packaging and writes the order's tracking dates.
void criarColunasConsultaPrevenda(db::Connection& c) {
  const char* const colunas[][3] = {
      {"Orcamento", "dsFPagamento", "VARCHAR(40)"},          {"Orcamento", "dsReferencia", "VARCHAR(30)"},
      {"Orcamento", "vlServico", "{money} DEFAULT 0"},        {"IteOrcamento", "cdTipoEmbalagem", "INTEGER"},
      {"andamentoPedido", "dtDataPedido", "{datetime}"},      {"andamentoPedido", "dtUltimaAlteracao", "{datetime}"},
      {"andamentoPedido", "dsEntregaResidencia", "VARCHAR(1)"},
  };
  for (const auto& col : colunas)
    adicionarColunaSeFaltar(c, QString::fromLatin1(col[0]), QString::fromLatin1(col[1]), QString::fromLatin1(col[2]));
}

}  // namespace

QList<db::Migration> migracoesImportacoes() {
  return {{1480, QStringLiteral("Comandas, mesas e andamento dos pedidos"), criarTabelasComanda},
          {1486, QStringLiteral("Consulta de pré-vendas e junção de comandas"), criarColunasConsultaPrevenda}};
}

}  // namespace esquema
