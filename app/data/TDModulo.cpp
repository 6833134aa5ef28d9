/*
 * Reopens the thread's connection from the main one's current string and holds the single module,
 * built on first use.
 */
#include "app/data/TDModulo.h"

void TDModulo::conectarConexaoThread() {
  ConexaoThread.close();
  ConexaoThread.setConnectionString(Conexao.connectionString());
  ConexaoThread.open();
}

void TDModulo::desconectarConexaoThread() { ConexaoThread.close(); }

TDModulo& DModulo() {
  static TDModulo modulo;
  return modulo;
}
