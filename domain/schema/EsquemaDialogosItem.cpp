// Tables the sale's item windows read that the ERP's schema lacks: the products' additional codes,
// the additional messages of customers, products and states, and the natures printed on the DANFE.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"
#include "platform/db/DbError.h"

namespace esquema {

namespace {

const QStringList kCodigosAdicionais = {
    "CREATE TABLE CodAdicional (id {id}, cdProduto INTEGER NOT NULL, cdAdicional VARCHAR(30) NOT NULL)",
    "CREATE INDEX ix_CodAdicional_produto ON CodAdicional (cdProduto)",
};

// Created only where the ERP's own tables are missing.
void criarMensagensENaturezas(db::Connection& c) {
  criarTabelaSeFaltar(c, QStringLiteral("MensagemAdicional"),
                      QStringLiteral("CREATE TABLE MensagemAdicional (cdMensagemAdicional INTEGER NOT NULL PRIMARY KEY, "
                                     "dsMensagemAdicional VARCHAR(1000) NOT NULL DEFAULT '')"));
  if (criarTabelaSeFaltar(c, QStringLiteral("IteMensagemAdicional"),
                          QStringLiteral("CREATE TABLE IteMensagemAdicional (id {id}, cdMensagemAdicional INTEGER NOT NULL, "
                                         "dsTipo VARCHAR(1) NOT NULL, cdCodigo VARCHAR(20) NOT NULL)")))
    c.exec(QStringLiteral("CREATE INDEX ix_IteMensagemAdicional ON IteMensagemAdicional (dsTipo, cdCodigo)"));
  criarTabelaSeFaltar(c, QStringLiteral("TB_NaturezaOperacao"),
                      QStringLiteral("CREATE TABLE TB_NaturezaOperacao (id {id}, dsNatOperacao VARCHAR(60) NOT NULL, "
                                     "itTipo INTEGER NOT NULL)"));
}

// PostgreSQL finds a description or an additional code containing a text through its trigrams, where
// the server has the extension and lets this user add it; without it the search reads the whole table.
void indicesDeTrigramas(db::Connection& c) {
  if (!c.dialect().isPostgres()) return;
  c.exec(QStringLiteral("SAVEPOINT trigramas"));
  try {
    c.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
  } catch (const db::DbError&) {
    c.exec(QStringLiteral("ROLLBACK TO SAVEPOINT trigramas"));
    return;
  }
  c.exec(QStringLiteral("RELEASE SAVEPOINT trigramas"));
  executarDdl(c, {QStringLiteral("CREATE INDEX ix_Produto_nmProduto_trgm ON Produto USING gin (nmProduto gin_trgm_ops)"),
                  QStringLiteral("CREATE INDEX ix_CodAdicional_trgm ON CodAdicional USING gin (cdAdicional gin_trgm_ops)")});
}

}  // namespace

QList<db::Migration> migracoesDialogosItem() {
  return {{1320, QStringLiteral("Códigos adicionais dos produtos"),
           [](db::Connection& c) { executarDdl(c, kCodigosAdicionais); }},
          {1321, QStringLiteral("Mensagens adicionais e naturezas do DANFE"), criarMensagensENaturezas},
          // The product search reads its first rows in this order and stops there.
          {1322, QStringLiteral("Índice da busca de produtos"), [](db::Connection& c) {
             executarDdl(c, {QStringLiteral("CREATE INDEX ix_Produto_nmProduto ON Produto (nmProduto, cdProduto)")});
             // The references' starts, lowered as SQLite's search compares them.
             if (!c.dialect().isPostgres())
               executarDdl(c, {QStringLiteral("CREATE INDEX ix_Produto_referencia ON Produto (lower(dsReferencia))"),
                               QStringLiteral("CREATE INDEX ix_Produto_codigoDic ON Produto (lower(cdCodigoDic))")});
           }},
          // PostgreSQL's reference searches walk these, in the code-point order their range is taken in.
          {1323, QStringLiteral("Índices das referências no PostgreSQL"), [](db::Connection& c) {
             if (c.dialect().isPostgres())
               executarDdl(c, {QStringLiteral("CREATE INDEX ix_Produto_referencia ON Produto ((lower(dsReferencia) COLLATE \"C\"))"),
                               QStringLiteral("CREATE INDEX ix_Produto_codigoDic ON Produto ((lower(cdCodigoDic) COLLATE \"C\"))")});
           }},
          // The bar-code search and its Enter read a product by its whole code.
          {1324, QStringLiteral("Índice do código de barras"), [](db::Connection& c) {
             executarDdl(c, {QStringLiteral("CREATE INDEX ix_Produto_cdFabricante ON Produto (cdFabricante)")});
           }},
          {1325, QStringLiteral("Índices de trigramas da busca por trecho"), indicesDeTrigramas}};
}

}  // namespace esquema
