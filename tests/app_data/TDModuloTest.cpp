/*
 * Opens TDModulo's main connection on each database, stores a value there, then lets a second
 * thread connect, read it and disconnect through ConexaoThread. The main connection must stay open
 * throughout.
 */
#include <thread>

#include "app/data/TDModulo.h"
#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

namespace {

class TDModuloTest : public testdb::BothDatabases {};

TEST_P(TDModuloTest, ThreadConnectionIsMadeFromTheMainOneInItsThread) {
  TDModulo modulo;
  modulo.Conexao.setConnectionString(connectionString());
  modulo.Conexao.open();
  modulo.Conexao.exec(QStringLiteral("CREATE TABLE versao (nr INTEGER)"));
  modulo.Conexao.exec(QStringLiteral("INSERT INTO versao VALUES (42)"));
  int lido = 0;
  QString erro;
  std::thread t([&] {
    // An exception that leaves a std::thread ends the process, so its text is carried out and
    // checked after the join.
    try {
      modulo.conectarConexaoThread();
      db::Query q(modulo.ConexaoThread, QStringLiteral("SELECT nr FROM versao"));
      lido = q.scalar().toInt();
      modulo.desconectarConexaoThread();
    } catch (const std::exception& e) {
      erro = QString::fromUtf8(e.what());
    }
  });
  // Both results are written by the thread, so they may be read only after this.
  t.join();
  EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
  EXPECT_EQ(lido, 42);
  EXPECT_EQ(modulo.ConexaoThread.connectionString(), modulo.Conexao.connectionString());
  EXPECT_FALSE(modulo.ConexaoThread.isOpen());
  EXPECT_TRUE(modulo.Conexao.isOpen());
}

}  // namespace

QUELVAR_BOTH_DATABASES(TDModuloTest);
