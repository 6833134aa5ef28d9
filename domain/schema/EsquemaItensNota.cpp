// What the note's item groups read that the ERP's base tables lack: the medicine's MS registry.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

QList<db::Migration> migracoesItensNota() {
  return {{1440, QStringLiteral("Registro MS do produto"), [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("Produto"), QStringLiteral("codigoRegistroMS"),
                                     QStringLiteral("VARCHAR(20)"));
           }}};
}

}  // namespace esquema
