#pragma once
// A statement with named parameters (":cdSistema"). Values are bound as typed
// values, never as text formatted by the machine's locale:
//   dates as "yyyy-MM-dd", date-times as "yyyy-MM-dd HH:mm:ss.zzz" wall-clock
//   (no time zone conversion), Currency as exact decimal text, doubles and
//   integers natively, bool as 0/1 (the ERP's bit columns are integers).
// A name may occur several times in the text. bindList() turns ":name" into a
// list of parameters for IN (...); an empty list becomes NULL (matches nothing).
// Text inside quotes, comments and PostgreSQL "::" casts is left alone.
// Every failure throws DbError with the database's text.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Currency.h"

namespace db {

class Connection;
namespace detail {
class StatementCache;
}

// A typed NULL for bind().
enum class NullOf { Text, Integer, Real, Money, Date, DateTime, Blob };

class Query {
 public:
  Query(Connection& connection, const QString& sql);
  Query(Query&&) noexcept;
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  Query& operator=(Query&&) = delete;

  // Replaces the text; bindings are kept.
  void setSql(const QString& sql);
  const QString& sql() const { return m_sql; }

  // name with or without the leading ':'.
  Query& bind(const QString& name, const QString& value);
  Query& bind(const QString& name, const char* value) { return bind(name, QString::fromUtf8(value)); }
  Query& bind(const QString& name, int value);
  Query& bind(const QString& name, std::int64_t value);
  Query& bind(const QString& name, double value);
  Query& bind(const QString& name, bool value);
  Query& bind(const QString& name, Currency value);
  Query& bind(const QString& name, const QDate& value);       // null date binds NULL
  Query& bind(const QString& name, const QDateTime& value);   // null binds NULL
  Query& bind(const QString& name, const QTime& value);       // "HH:mm:ss.zzz"
  Query& bind(const QString& name, const QByteArray& value);  // blob
  Query& bind(const QString& name, NullOf type);
  template <typename T>
  Query& bind(const QString& name, const std::optional<T>& value, NullOf type) {
    return value ? bind(name, *value) : bind(name, type);
  }
  // Values of one kind (QString, int, qint64, double, QDate ...) for an IN list.
  Query& bindList(const QString& name, const QVariantList& values);

  // Runs the statement; for a SELECT, next() then moves through the rows.
  Query& exec();
  // Runs an INSERT and answers the new row's identity column.
  std::int64_t insertReturningId(const QString& idColumn);

  bool next();
  // First row's first column, or an invalid QVariant when there is no row;
  // runs the statement first when it has not run. Finishes the statement.
  QVariant scalar();
  // Ends reading: on SQLite an unfinished SELECT keeps its read snapshot, and a
  // connection holding one cannot wait for the write lock. The destructor finishes too.
  void finish();
  int rowsAffected() const;

  // Current row, column by name (case-insensitive). Unknown name throws DbError.
  QVariant value(const QString& column) const;
  bool isNull(const QString& column) const;
  // NULL reads as empty / 0 / null date, as the ERP's readers expect.
  QString text(const QString& column) const;
  int integer(const QString& column) const;
  std::int64_t int64(const QString& column) const;
  double real(const QString& column) const;
  bool boolean(const QString& column) const;
  Currency currency(const QString& column) const;
  QDate date(const QString& column) const;
  QDateTime dateTime(const QString& column) const;  // local wall-clock
  QTime time(const QString& column) const;
  QByteArray blob(const QString& column) const;

  QSqlQuery& qt() { return m_query; }

 private:
  void prepare();
  bool planoMudou() const;
  // Gives the prepared statement back to the connection's cache (when it came from this connection).
  void devolver();
  int indexOf(const QString& column) const;
  [[noreturn]] void fail();

  Connection* m_connection;
  QString m_sql;
  QHash<QString, QVariant> m_values;       // lower-case name -> value
  QHash<QString, QVariantList> m_lists;    // lower-case name -> list
  QSqlQuery m_query;
  // The cache of the connection m_query was prepared on; expired once that connection closed.
  std::weak_ptr<detail::StatementCache> m_cache;
  std::uint64_t m_geracao = 0;  // the connection's count of shape changes when m_query was prepared
  // Column positions by the name asked for, as the result's record gives them; forgotten on each
  // run. Building the record on every read cost more than the rest of a large read.
  mutable QHash<QString, int> m_colunas;
};

}  // namespace db
