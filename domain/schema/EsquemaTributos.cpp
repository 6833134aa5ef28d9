// The columns and tables the tax steps of the sale read that the ERP's base tables lack: the
// product's ST base mode, state FCP, Simples credit, IPI situation and manufacture flag; the
// credit rate of a tax situation; the CEST table of the NCMs.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

QList<db::Migration> migracoesTributos() {
  return {
      {1070, QStringLiteral("Colunas tributárias do produto"),
       [](db::Connection& c) {
         adicionarColunaSeFaltar(c, QStringLiteral("Produto"), QStringLiteral("ModalidadeDeterminacaoST"),
                                 QStringLiteral("INTEGER"));
         adicionarColunaSeFaltar(c, QStringLiteral("Produto"), QStringLiteral("aliqFCP_Estadual"),
                                 QStringLiteral("{float} DEFAULT 0"));
         adicionarColunaSeFaltar(c, QStringLiteral("Produto"), QStringLiteral("AliqCredSN"),
                                 QStringLiteral("{float} DEFAULT 0"));
         adicionarColunaSeFaltar(c, QStringLiteral("Produto"), QStringLiteral("dsStIPI"), QStringLiteral("VARCHAR(2)"));
         adicionarColunaSeFaltar(c, QStringLiteral("Produto"), QStringLiteral("Fabricacao"),
                                 QStringLiteral("VARCHAR(1) DEFAULT 'T'"));
       }},
      {1071, QStringLiteral("Crédito do Simples por situação tributária"),
       [](db::Connection& c) {
         adicionarColunaSeFaltar(c, QStringLiteral("CodigoST"), QStringLiteral("ALIQCREDSN"),
                                 QStringLiteral("{float} DEFAULT 0"));
       }},
      {1072, QStringLiteral("Tabela de CEST"),
       [](db::Connection& c) {
         criarTabelaSeFaltar(c, QStringLiteral("TB_CEST"),
                             QStringLiteral("CREATE TABLE TB_CEST (IdCEST INTEGER NOT NULL PRIMARY KEY, "
                                            "CEST VARCHAR(7) NOT NULL, dsCEST VARCHAR(500))"));
         adicionarColunaSeFaltar(c, QStringLiteral("ClFiscal"), QStringLiteral("IdCEST"), QStringLiteral("INTEGER"));
       }},
  };
}

}  // namespace esquema
