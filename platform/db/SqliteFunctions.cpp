#include "platform/db/SqliteFunctions.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace db::detail {

namespace {

template <bool Upper>
void changeCase(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  if (!text) text = "";
  // The length is asked for after the text, because fetching the text may convert the value and
  // change its byte count.
  const int bytes = sqlite3_value_bytes(argv[0]);
  // ASCII, nearly every row a search compares, is changed in place: Qt would give the same bytes.
  if (std::all_of(text, text + bytes, [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
    // Up to 256 bytes fit on the stack, with no terminator needed as the length is passed along.
    char curto[256];
    std::string longo;
    char* out = curto;
    if (bytes > static_cast<int>(sizeof curto)) {
      longo.resize(static_cast<std::size_t>(bytes));
      out = longo.data();
    }
    for (int i = 0; i < bytes; ++i) {
      const char ch = text[i];
      // ASCII cases differ in one bit: 'a' is 0x61, and flipping 0x20 gives 0x41, 'A'.
      out[i] = ch >= (Upper ? 'a' : 'A') && ch <= (Upper ? 'z' : 'Z') ? static_cast<char>(ch ^ 0x20) : ch;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the local buffer goes away.
    sqlite3_result_text(context, out, bytes, SQLITE_TRANSIENT);
    return;
  }
  const QString in = QString::fromUtf8(text, bytes);
  const QByteArray out = (Upper ? in.toUpper() : in.toLower()).toUtf8();
  sqlite3_result_text(context, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

sqlite3* handleOf(QSqlDatabase& database) {
  const QVariant handle = database.driver()->handle();
  // Other drivers hold other handle types, so the type name is checked before the cast.
  if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

}  // namespace

bool installSqliteFunctions(QSqlDatabase& database) {
  sqlite3* h = handleOf(database);
  if (!h) return false;
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  return sqlite3_create_function_v2(h, "lower", 1, flags, nullptr, &changeCase<false>, nullptr, nullptr, nullptr) ==
             SQLITE_OK &&
         sqlite3_create_function_v2(h, "upper", 1, flags, nullptr, &changeCase<true>, nullptr, nullptr, nullptr) ==
             SQLITE_OK;
}

SqliteSchemaVersion::SqliteSchemaVersion(QSqlDatabase& database) {
  m_handle = handleOf(database);
  if (m_handle) sqlite3_prepare_v2(m_handle, "PRAGMA schema_version", -1, &m_stmt, nullptr);
}

void SqliteSchemaVersion::reload() {
  if (m_handle) sqlite3_exec(m_handle, "SELECT 1 FROM sqlite_master LIMIT 0", nullptr, nullptr, nullptr);
}

SqliteSchemaVersion::~SqliteSchemaVersion() { sqlite3_finalize(m_stmt); }

long long SqliteSchemaVersion::read() {
  if (!m_stmt) return -1;
  const long long v = sqlite3_step(m_stmt) == SQLITE_ROW ? sqlite3_column_int64(m_stmt, 0) : -1;
  // Ends the read, so no read lock stays held between calls.
  sqlite3_reset(m_stmt);
  return v;
}

}  // namespace db::detail
