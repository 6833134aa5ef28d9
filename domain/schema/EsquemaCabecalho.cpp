// Tables of the NF-e header the ERP schema still lacks: the carriers' register (a carrier is a
// person of kind 'P' with a row here, its RNTC beside it) and the CNAE codes a service note may take
// (those with dsFlag 1 are offered). Created only when missing, so an ERP
// database keeps its own.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

QList<db::Migration> migracoesCabecalho() {
  return {{1300, QStringLiteral("Transportadoras do cabeçalho da NF-e"), [](db::Connection& c) {
             criarTabelaSeFaltar(c, QStringLiteral("TRANSPORTADORA"),
                                 QStringLiteral("CREATE TABLE TRANSPORTADORA (cdPessoa INTEGER NOT NULL PRIMARY KEY, "
                                                "dsRNTC VARCHAR(20))"));
           }},
          {1301, QStringLiteral("CNAE das notas de serviço"), [](db::Connection& c) {
             criarTabelaSeFaltar(c, QStringLiteral("CNAE"),
                                 QStringLiteral("CREATE TABLE CNAE (cdCnae VARCHAR(10) NOT NULL PRIMARY KEY, "
                                                "dsCnae VARCHAR(200), dsFlag INTEGER)"));
           }}};
}

}  // namespace esquema
