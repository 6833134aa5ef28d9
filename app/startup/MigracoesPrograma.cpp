/*
 * Builds the list with the shell's single schema step, which the start-up adds to the migration
 * runner after the program's own steps.
 */
#include "app/startup/MigracoesPrograma.h"

#include "domain/schema/Ddl.h"

QList<db::Migration> migracoesDoShell() {
  QList<db::Migration> passos;
  passos << db::Migration{5101, QStringLiteral("Tabelas do contabilista e das versões do programa"), [](db::Connection& c) {
    esquema::criarTabelaSeFaltar(c, QStringLiteral("CONTABILISTA"),
                                 QStringLiteral("CREATE TABLE CONTABILISTA (nmContabilista VARCHAR(60), "
                                                "dsCNPJ VARCHAR(18), dsCPF VARCHAR(14))"));
    esquema::criarTabelaSeFaltar(c, QStringLiteral("ProgramasVandrel"),
                                 QStringLiteral("CREATE TABLE ProgramasVandrel (cdSistema INTEGER NOT NULL PRIMARY KEY, "
                                                "nrVersao VARCHAR(30), dsBinary {blob}, Flag INTEGER)"));
    // Separate from the create above, which leaves an existing ProgramasVandrel as it is; a table
    // from before this column gets it here.
    esquema::adicionarColunaSeFaltar(c, QStringLiteral("ProgramasVandrel"), QStringLiteral("dsAssinatura"),
                                     QStringLiteral("{blob}"));
  }};
  return passos;
}
