// The entry type the counter and the NF-e tab give their sales (cost centre 3): a receivable, so the
// customer's open instalments of a sale are found where the entry type is read (the slips, the
// write-offs). A register that already has the type keeps its own.
#include "domain/schema/Migracoes.h"
#include "platform/db/Query.h"

namespace esquema {

QList<db::Migration> migracoesTiposLancamento() {
  return {
      {2430, QStringLiteral("Tipo de lançamento das vendas"),
       [](db::Connection& c) {
         c.exec(QStringLiteral("INSERT INTO TpLancto (cdTipo, dsTipo, dsStatus) SELECT 3, 'VENDA', 'C' "
                               "WHERE NOT EXISTS (SELECT 1 FROM TpLancto WHERE cdTipo = 3)"));
       }},
  };
}

}  // namespace esquema
