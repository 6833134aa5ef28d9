#pragma once
// The program's data module: the main connection, used by every form and data
// class on the user-interface thread, and the self-update thread's own
// connection, made from the main one's connection string.
#include "platform/db/Connection.h"

class TDModulo {
 public:
  TDModulo() = default;
  TDModulo(const TDModulo&) = delete;
  TDModulo& operator=(const TDModulo&) = delete;

  db::Connection Conexao;
  db::Connection ConexaoThread;

  // Copies Conexao's connection string into ConexaoThread and opens it in the
  // calling thread (each self-update run); throws DbError.
  void conectarConexaoThread();
  void desconectarConexaoThread();
};

// The program-wide data module (created by the program entry before the main form).
TDModulo& DModulo();
