// Tables the sale's item windows read that the ERP's schema lacks: the products' additional codes.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

const QStringList kCodigosAdicionais = {
    "CREATE TABLE CodAdicional (id {id}, cdProduto INTEGER NOT NULL, cdAdicional VARCHAR(30) NOT NULL)",
    "CREATE INDEX ix_CodAdicional_produto ON CodAdicional (cdProduto)",
};

}  // namespace

QList<db::Migration> migracoesDialogosItem() {
  return {{1320, QStringLiteral("Códigos adicionais dos produtos"),
           [](db::Connection& c) { executarDdl(c, kCodigosAdicionais); }}};
}

}  // namespace esquema
