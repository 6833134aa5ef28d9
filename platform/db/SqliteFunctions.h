#pragma once
// Unicode-aware lower() and upper() for an open SQLite connection (the built-in
// ones fold ASCII only), so case-insensitive matching treats "É" as "é" as
// PostgreSQL does.
class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

// False when the driver gives no SQLite handle.
bool installSqliteFunctions(QSqlDatabase& database);

// The schema's version as the file has it now: another connection may have changed a table, and a
// statement prepared before reads the new shape with the old columns. Kept prepared for the
// connection's life, so reading it costs no prepare; free it before the connection closes.
class SqliteSchemaVersion {
 public:
  explicit SqliteSchemaVersion(QSqlDatabase& database);
  ~SqliteSchemaVersion();
  SqliteSchemaVersion(const SqliteSchemaVersion&) = delete;
  SqliteSchemaVersion& operator=(const SqliteSchemaVersion&) = delete;
  // -1 when it cannot be read (then nothing kept is trusted).
  long long read();
  // The connection keeps the tables' shapes it read last until a statement finds them changed, and a
  // statement prepared before that gives the old columns' count: read them again now.
  void reload();

 private:
  sqlite3* m_handle = nullptr;
  sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace db::detail
