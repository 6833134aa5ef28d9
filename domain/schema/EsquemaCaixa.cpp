// Columns and tables of the cash movements and the receivables: the cash book (MovCaixa) and the
// entry's columns that the cash movements write and the settlement reads (the cash row's columns and
// the movement counter come with the instalment tables). Each column is added only when missing, so
// a shop database keeps its own.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

struct ColunaMovimento {
  const char* tabela;
  const char* coluna;
  const char* definicao;
};

const ColunaMovimento kColunasMovimentos[] = {
    {"Lancto", "nrParcelas", "INTEGER"},
    {"Lancto", "vlValor", "{money} DEFAULT 0"},
    {"Lancto", "dsUf", "VARCHAR(2)"},
    {"Lancto", "cdTipo", "INTEGER"},
    {"Lancto", "vlDesconto", "{money} DEFAULT 0"},
    {"Lancto", "vlAcrescimo", "{money} DEFAULT 0"},
    {"Lancto", "dsObs", "VARCHAR(255)"},
    {"Lancto", "dsModelo", "VARCHAR(2)"},
    {"Lancto", "dsSerie", "VARCHAR(3)"},
    {"Lancto", "dsLancamento_1", "VARCHAR(12)"},
    {"Lancto", "cdComissao", "INTEGER"},
    {"Lancto", "cdConvenio", "INTEGER"},
};

const char kLivroCaixa[] =
    "CREATE TABLE MovCaixa (cdMovCaixa {id}, cdPessoa INTEGER NOT NULL, dtData {datetime}, dsHistorico VARCHAR(60), "
    "vlValor {money} DEFAULT 0, dsFlag VARCHAR(20), dsTipo VARCHAR(1))";

void criarColunasMovimentos(db::Connection& c) {
  for (const auto& col : kColunasMovimentos)
    adicionarColunaSeFaltar(c, QString::fromLatin1(col.tabela), QString::fromLatin1(col.coluna),
                            QString::fromLatin1(col.definicao));
  criarTabelaSeFaltar(c, QStringLiteral("MovCaixa"), QString::fromLatin1(kLivroCaixa));
}

}  // namespace

QList<db::Migration> migracoesCaixa() {
  return {{1510, QStringLiteral("Movimentos de caixa"), criarColunasMovimentos},
          {1511, QStringLiteral("Juros ao dia das parcelas em atraso"), [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("configuracao"), QStringLiteral("nrJurosDia"), QStringLiteral("{float}"));
           }}};
}

}  // namespace esquema
