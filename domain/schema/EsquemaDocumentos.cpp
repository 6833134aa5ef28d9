// The issued documents' tables: the accountant the period's XML goes to. Created only when missing,
// as the shell's step makes it (a shop database keeps its own), the XML address added to an older one.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

void criarContabilista(db::Connection& c) {
  criarTabelaSeFaltar(c, QStringLiteral("CONTABILISTA"),
                      QStringLiteral("CREATE TABLE CONTABILISTA (nmContabilista VARCHAR(60), dsCNPJ VARCHAR(18), "
                                     "dsCPF VARCHAR(14), dsEmailXML VARCHAR(100))"));
  adicionarColunaSeFaltar(c, QStringLiteral("CONTABILISTA"), QStringLiteral("dsEmailXML"), QStringLiteral("VARCHAR(100)"));
}

}  // namespace

QList<db::Migration> migracoesDocumentos() {
  return {{2300, QStringLiteral("Contabilista e o e-mail dos XML"), criarContabilista}};
}

}  // namespace esquema
