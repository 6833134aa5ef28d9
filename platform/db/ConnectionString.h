#pragma once
// Our own connection-string form, "Key=Value;Key=Value":
//   Driver=SQLite;Database=/path/quelvar.db
//   Driver=PostgreSQL;Server=host;Port=5432;Database=x;User ID=u;Password=p
// Keys are case-insensitive; a value may be quoted with " or ' (the quote
// doubled inside stands for itself), so it may hold ';', '=' or blanks.
#include <QList>
#include <QPair>
#include <QString>

namespace db {

enum class Driver { SQLite, PostgreSQL };

class ConnectionString {
 public:
  ConnectionString() = default;

  // Throws DbError on a malformed text (unterminated quote, pair without '=',
  // unknown or missing Driver, bad Port).
  static ConnectionString parse(const QString& text);
  static ConnectionString sqlite(const QString& databaseFile);
  static ConnectionString postgres(const QString& server, int port, const QString& database,
                                   const QString& user, const QString& password);

  // Canonical text: Driver first, values quoted only when needed.
  QString toString() const;

  Driver driver() const { return m_driver; }
  void setDriver(Driver d) { m_driver = d; }

  // Any key, case-insensitive; empty when absent.
  QString value(const QString& key) const;
  bool contains(const QString& key) const;
  void setValue(const QString& key, const QString& value);

  QString database() const { return value(QStringLiteral("Database")); }
  QString server() const { return value(QStringLiteral("Server")); }
  int port() const;  // 0 when not given
  QString user() const { return value(QStringLiteral("User ID")); }
  QString password() const { return value(QStringLiteral("Password")); }

  friend bool operator==(const ConnectionString& a, const ConnectionString& b) {
    return a.toString() == b.toString();
  }

 private:
  Driver m_driver = Driver::SQLite;
  QList<QPair<QString, QString>> m_pairs;  // without Driver, in insertion order
};

QString driverName(Driver d);  // "SQLite" / "PostgreSQL"

}  // namespace db
