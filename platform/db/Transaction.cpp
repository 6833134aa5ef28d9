#include "platform/db/Transaction.h"

#include "platform/db/DbError.h"

namespace db {

Transaction::Transaction(Connection& connection, Lock lock) : m_connection(connection) {
  m_outer = m_connection.m_depth == 0;
  if (m_outer) {
    const bool immediate = lock == Lock::Write && m_connection.driver() == Driver::SQLite;
    m_connection.exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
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
  if (m_connection.m_rollbackOnly) {
    m_connection.m_rollbackOnly = false;
    m_connection.exec(QStringLiteral("ROLLBACK"));
    throw DbError(QStringLiteral("A transação foi desfeita porque uma etapa dela falhou."));
  }
  try {
    m_connection.exec(QStringLiteral("COMMIT"));
  } catch (...) {
    try {
      m_connection.exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
    }
    throw;
  }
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
  if (m_connection.isOpen()) m_connection.exec(QStringLiteral("ROLLBACK"));
}

}  // namespace db
