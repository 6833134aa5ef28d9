#pragma once
// Rolls back on every exit path unless commit() was called. A guard opened
// while another is open on the same connection joins it: its commit() does
// nothing, and leaving it uncommitted rolls the whole transaction back (the
// outer commit() then throws DbError).
#include "platform/db/Connection.h"

namespace db {

enum class Lock {
  Read,   // plain BEGIN
  Write,  // the rows read with forUpdate() stay locked until the end; on SQLite
          // the database write lock is taken at once (BEGIN IMMEDIATE)
};

class Transaction {
 public:
  explicit Transaction(Connection& connection, Lock lock = Lock::Read);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  void rollback();
  bool isActive() const { return m_active; }

 private:
  Connection& m_connection;
  bool m_active = false;
  bool m_outer = false;
};

}  // namespace db
