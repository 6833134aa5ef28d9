#include "platform/db/Transaction.h"

#include "platform/db/DbError.h"

namespace db {

Transaction::Transaction(Connection& connection, Lock lock) : m_connection(connection) {
  m_outer = m_connection.m_depth == 0;
  if (m_outer) {
    m_connection.conferirEsquema();
    const bool immediate = lock == Lock::Write && m_connection.driver() == Driver::SQLite;
    const QString begin = immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    try {
      m_connection.exec(begin);
    } catch (const DbError&) {
      // Lost while idle: opened again, and a BEGIN that never ran loses nothing.
      if (!m_connection.perdida()) throw;
      m_connection.exec(begin);
    }
    m_connection.m_rollbackOnly = false;
  }
  ++m_connection.m_depth;
  m_active = true;
}

Transaction::~Transaction() {
  if (!m_active) return;
  try {
    rollback();
  } catch (...) {
    // Leaving the scope must not throw; a lost connection has rolled back anyway.
  }
}

void Transaction::commit() {
  if (!m_active) throw DbError(QStringLiteral("A transação já foi encerrada."));
  m_active = false;
  --m_connection.m_depth;
  if (!m_outer) return;
  // Never a COMMIT on a connection opened again: what this transaction wrote went with the old one.
  if (m_connection.perdida())
    throw DbError(QStringLiteral("A conexão com o banco de dados foi perdida: a gravação foi desfeita."));
  if (m_connection.m_rollbackOnly) {
    m_connection.m_rollbackOnly = false;
    m_connection.exec(QStringLiteral("ROLLBACK"));
    m_connection.transacaoEncerrada(true);
    throw DbError(QStringLiteral("A transação foi desfeita porque uma etapa dela falhou."));
  }
  try {
    m_connection.exec(QStringLiteral("COMMIT"));
  } catch (...) {
    try {
      if (!m_connection.perdida()) m_connection.exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
    }
    m_connection.transacaoEncerrada(true);
    throw;
  }
  m_connection.transacaoEncerrada(false);
}

void Transaction::rollback() {
  if (!m_active) return;
  m_active = false;
  --m_connection.m_depth;
  if (!m_outer) {
    m_connection.m_rollbackOnly = true;
    return;
  }
  m_connection.m_rollbackOnly = false;
  // A lost connection's transaction was undone by the server.
  try {
    if (m_connection.isOpen() && !m_connection.perdida()) m_connection.exec(QStringLiteral("ROLLBACK"));
  } catch (...) {
    m_connection.transacaoEncerrada(true);
    throw;
  }
  m_connection.transacaoEncerrada(true);
}

}  // namespace db
