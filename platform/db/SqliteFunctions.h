#pragma once
// Unicode-aware lower() and upper() for an open SQLite connection (the built-in
// ones fold ASCII only), so case-insensitive matching treats "É" as "é" as
// PostgreSQL does.
class QSqlDatabase;

namespace db::detail {

// False when the driver gives no SQLite handle.
bool installSqliteFunctions(QSqlDatabase& database);

}  // namespace db::detail
