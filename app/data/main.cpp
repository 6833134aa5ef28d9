// Until the program's entry is in place, the executable runs the connection
// step on the database of the program folder and says so.
#include <QApplication>

#include "app/data/CriarIniSQL.h"
#include "app/data/Migracoes.h"
#include "app/data/TDModulo.h"
#include "app/data/VisaoCriarIniSQLQt.h"
#include "platform/core/Caminhos.h"
#include "platform/db/Migration.h"
#include "platform/ui/MessageService.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quelvar"));
  const QString pasta = PastaDoPrograma();
  VisaoCriarIniSQLQt visao(pasta);
  TDModulo& modulo = DModulo();
  if (!CriarIniSQL(modulo.Conexao, visao, pasta).executar()) return 1;
  try {
    db::MigrationRunner(modulo.Conexao).add(migracoesDoPrograma()).run();
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
    modulo.Conexao.close();
    return 1;
  }
  ui::information(QStringLiteral("Conectado ao banco de dados.\n"
                                 "O restante do programa ainda não está disponível nesta versão."),
                  ui::captions::informacao());
  modulo.Conexao.close();
  return 0;
}
