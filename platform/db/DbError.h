#pragma once
// A database failure, carrying the server's (or driver's) own text so the
// caller can show it as the database wrote it.
#include <QString>

#include <stdexcept>

namespace db {

class DbError : public std::runtime_error {
 public:
  // databaseText: the provider's message; sql: the statement that failed (may be empty).
  explicit DbError(const QString& databaseText, const QString& sql = QString());

  const QString& databaseText() const { return m_text; }
  const QString& sql() const { return m_sql; }

 private:
  QString m_text;
  QString m_sql;
};

}  // namespace db
