// Tables the sale items read: the product lots, the launch kinds and the kits' components.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

const QStringList kLotes = {
    "CREATE TABLE IteLote (id {id}, cdProduto INTEGER NOT NULL, nrLote VARCHAR(20) NOT NULL, validade {date}, "
    "dtFabricacao {date}, nrQtd {float} NOT NULL DEFAULT 0)",
    "CREATE INDEX ix_IteLote_produto ON IteLote (cdProduto, nrLote)",
};

const QStringList kTiposLancamento = {
    "CREATE TABLE TpLancto (cdTipo INTEGER NOT NULL PRIMARY KEY, dsTipo VARCHAR(40) NOT NULL DEFAULT '', "
    "dsStatus VARCHAR(1) NOT NULL DEFAULT '')",
};

// A component's value is its unit price times its quantity per kit; a component missing from the
// products still shows, so the kit can be refused rather than sold short.
const QStringList kMontagem = {
    "CREATE VIEW viewMontagemProdutos AS SELECT F.cdProduto, F.cdProdFormula, F.nrQtd, F.nrOrdem, "
    "COALESCE(P.vlPreco, 0) * F.nrQtd AS vlItemVarejo, COALESCE(P.vlAtacado, 0) * F.nrQtd AS vlItemAtacado "
    "FROM Formula F LEFT JOIN Produto P ON P.cdProduto = F.cdProdFormula",
};

}  // namespace

QList<db::Migration> migracoesItensVenda() {
  return {
      {1040, QStringLiteral("Lotes dos produtos"), [](db::Connection& c) { executarDdl(c, kLotes); }},
      {1041, QStringLiteral("Tipos de lançamento"),
       [](db::Connection& c) {
         executarDdl(c, kTiposLancamento);
         adicionarColunaSeFaltar(c, QStringLiteral("Lancto"), QStringLiteral("cdTipo"), QStringLiteral("INTEGER"));
         adicionarColunaSeFaltar(c, QStringLiteral("Lancto"), QStringLiteral("nrChvAcesso"), QStringLiteral("VARCHAR(44)"));
         adicionarColunaSeFaltar(c, QStringLiteral("IteLcto"), QStringLiteral("nrLote"), QStringLiteral("VARCHAR(20)"));
         adicionarColunaSeFaltar(c, QStringLiteral("IteLcto"), QStringLiteral("dsValidade"), QStringLiteral("VARCHAR(10)"));
       }},
      {1042, QStringLiteral("Montagem dos produtos compostos"), [](db::Connection& c) { executarDdl(c, kMontagem); }},
      {1043, QStringLiteral("Preço máximo ao consumidor"),
       [](db::Connection& c) {
         adicionarColunaSeFaltar(c, QStringLiteral("Produto"), QStringLiteral("PrecoMaxConsumidor"), QStringLiteral("{float}"));
       }},
      {1410, QStringLiteral("Comissões do grupo por forma de pagamento"),
       [](db::Connection& c) {
         for (const char* coluna : {"vlComissao1", "vlComissao2"})
           adicionarColunaSeFaltar(c, QStringLiteral("Grupo"), QLatin1String(coluna), QStringLiteral("{float} NOT NULL DEFAULT 0"));
       }},
  };
}

}  // namespace esquema
