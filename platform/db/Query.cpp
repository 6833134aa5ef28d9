/*
 * Runs one SQL statement with named values on a Connection and reads its rows back as typed
 * values. bind() and bindList() only store converted values; exec() has prepare() make the text
 * positional, obtain a prepared statement and bind the values, after which next() moves through
 * the rows and the readers convert the current one. Prepared statements are borrowed from the
 * connection's cache and go back through devolver() when the text changes or the Query is
 * destroyed. The connection's m_geracao count tells when a kept statement no longer fits the
 * tables. A failed run or read ends in fail(), which keeps the statement out of the cache and
 * throws.
 */
#include "platform/db/Query.h"

#include <QSqlError>
#include <QSqlRecord>

#include <atomic>
#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedParameters.h"
#include "platform/db/PreparedStatements.h"
#include "platform/db/StatementCache.h"

namespace db {

namespace {

// Constant-initialised, so usable while other statics are built.
constexpr QStringView kDateFormat = u"yyyy-MM-dd";
// Fixed width with the largest unit first, so stored texts sort in time order.
constexpr QStringView kDateTimeFormat = u"yyyy-MM-dd HH:mm:ss.zzz";
constexpr QStringView kTimeFormat = u"HH:mm:ss.zzz";

// Shared by all connections of the process. Relaxed order is enough because no other data depends
// on the count.
std::atomic<int> g_prepared{0};

// Must read the error before the query is replaced or run again. Qt's own text serves only when
// the driver gave no database text.
QString textoDoErro(const QSqlError& e) {
  QString text = e.databaseText().trimmed();
  if (text.isEmpty()) text = e.text().trimmed();
  return text;
}

// Has to yield the same form as the names from toPositional(), which are lower-case and without
// the colon, or prepare() would not find the value.
QString key(const QString& name) { return (name.startsWith(u':') ? name.mid(1) : name).toLower(); }

// Money and the date kinds are text here because bind() sends their values as text, so a NULL has
// the same type as a value would.
QMetaType nullType(NullOf t) {
  switch (t) {
    case NullOf::Text: return QMetaType(QMetaType::QString);
    case NullOf::Integer: return QMetaType(QMetaType::LongLong);
    case NullOf::Real: return QMetaType(QMetaType::Double);
    case NullOf::Money: return QMetaType(QMetaType::QString);
    case NullOf::Date: return QMetaType(QMetaType::QString);
    case NullOf::DateTime: return QMetaType(QMetaType::QString);
    case NullOf::Blob: return QMetaType(QMetaType::QByteArray);
  }
  return QMetaType(QMetaType::QString);
}

QString asText(const QVariant& v) {
  const int id = v.metaType().id();
  if (id == QMetaType::QDate) return v.toDate().toString(kDateFormat);
  if (id == QMetaType::QDateTime) return v.toDateTime().toString(kDateTimeFormat);
  if (id == QMetaType::QTime) return v.toTime().toString(kTimeFormat);
  return v.toString();
}

// Date-time text as stored by SQLite (or given back by a driver): wall-clock, no zone.
QDateTime parseDateTime(const QString& raw) {
  QString t = raw.trimmed();
  t.replace(u'T', u' ');
  if (t.endsWith(u'Z')) t.chop(1);
  // The search starts after the ten characters of the date. The offset is dropped, not applied:
  // "2024-05-01 10:00:00+02" stays 10:00.
  const qsizetype zone = t.indexOf(u'+', 10);
  if (zone > 0) t.truncate(zone);
  if (t.size() == 10) return QDateTime(QDate::fromString(t, kDateFormat), QTime(0, 0));
  const QDate d = QDate::fromString(t.left(10), kDateFormat);
  QString timePart = t.mid(11);
  QTime tm;
  // Twelve characters reach the milliseconds, so "10:20:30.123456" is cut, not rounded, to
  // "10:20:30.123".
  if (timePart.size() > 12) timePart.truncate(12);
  for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
    tm = QTime::fromString(timePart, QString::fromLatin1(f));
    if (tm.isValid()) break;
  }
  // Zeros are added on the right because the digits are a fraction: ".5" means ".500", not ".005".
  if (!tm.isValid() && timePart.size() > 9 && timePart[8] == u'.') {
    // fewer than three fraction digits
    QString padded = timePart;
    while (padded.size() < 12) padded += u'0';
    tm = QTime::fromString(padded, kTimeFormat);
  }
  // One bad half makes the whole value null, so no caller gets a date with an invented time.
  if (!d.isValid() || !tm.isValid()) return QDateTime();
  return QDateTime(d, tm);
}

}  // namespace

int statementsPrepared() { return g_prepared.load(std::memory_order_relaxed); }

Query::Query(Connection& connection, const QString& sql)
    : m_connection(&connection), m_sql(sql), m_query(connection.database()) {
  // Rows are only read onwards, which spares Qt from keeping those already passed. It must be set
  // before the statement runs.
  m_query.setForwardOnly(true);
}

// Moving the weak pointer leaves the source without a cache, so its destructor gives nothing back.
// m_colunas is not carried over; indexOf() fills it again on demand.
Query::Query(Query&& o) noexcept
    : m_connection(o.m_connection),
      m_sql(std::move(o.m_sql)),
      m_values(std::move(o.m_values)),
      m_lists(std::move(o.m_lists)),
      m_query(std::move(o.m_query)),
      m_cache(std::move(o.m_cache)),
      m_geracao(o.m_geracao) {}

Query::~Query() { devolver(); }

// Does nothing when the statement is not meant to be kept or the cache is gone. m_cache is cleared
// either way, so a second call cannot give the same statement back twice.
void Query::devolver() {
  const std::shared_ptr<detail::StatementCache> cache = m_cache.lock();
  m_cache.reset();
  if (cache) cache->give(std::move(m_query));
}

// Takes effect at the next run, when prepare() compares the new text with that of the prepared
// statement.
void Query::setSql(const QString& sql) { m_sql = sql; }

Query& Query::bind(const QString& name, const QString& value) {
  // A null QString is stored as empty text, since Qt would send it as NULL. A caller who wants
  // NULL uses the NullOf overload.
  m_values.insert(key(name), value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value));
  return *this;
}
Query& Query::bind(const QString& name, int value) {
  m_values.insert(key(name), QVariant(qlonglong(value)));
  return *this;
}
Query& Query::bind(const QString& name, std::int64_t value) {
  m_values.insert(key(name), QVariant(qlonglong(value)));
  return *this;
}
Query& Query::bind(const QString& name, double value) {
  m_values.insert(key(name), QVariant(value));
  return *this;
}
Query& Query::bind(const QString& name, bool value) {
  m_values.insert(key(name), QVariant(qlonglong(value ? 1 : 0)));
  return *this;
}
Query& Query::bind(const QString& name, Currency value) {
  // Sent as text so that the amount never passes through a binary double.
  m_values.insert(key(name), QVariant(value.toXml(4)));
  return *this;
}
Query& Query::bind(const QString& name, const QDate& value) {
  if (!value.isValid()) return bind(name, NullOf::Date);
  m_values.insert(key(name), QVariant(value.toString(kDateFormat)));
  return *this;
}
Query& Query::bind(const QString& name, const QDateTime& value) {
  if (!value.isValid()) return bind(name, NullOf::DateTime);
  m_values.insert(key(name), QVariant(value.toString(kDateTimeFormat)));
  return *this;
}
Query& Query::bind(const QString& name, const QTime& value) {
  if (!value.isValid()) return bind(name, NullOf::Text);
  m_values.insert(key(name), QVariant(value.toString(kTimeFormat)));
  return *this;
}
Query& Query::bind(const QString& name, const QByteArray& value) {
  m_values.insert(key(name), QVariant(value));
  return *this;
}
Query& Query::bind(const QString& name, NullOf type) {
  m_values.insert(key(name), QVariant(nullType(type)));
  return *this;
}

// Converts each element as bind() would. A name present both here and in m_values is treated as a
// list, because toPositional() looks at the list sizes first.
Query& Query::bindList(const QString& name, const QVariantList& values) {
  QVariantList converted;
  converted.reserve(values.size());
  for (const QVariant& v : values) {
    const int id = v.metaType().id();
    if (id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime)
      converted << QVariant(asText(v));
    else if (id == QMetaType::Bool)
      converted << QVariant(qlonglong(v.toBool() ? 1 : 0));
    else if (v.metaType() == QMetaType::fromType<Currency>())
      converted << QVariant(v.value<Currency>().toXml(4));
    else
      converted << v;
  }
  m_lists.insert(key(name), converted);
  return *this;
}

// Leaves m_query prepared and fully bound, or throws. The connection is reopened first, and the
// schema check comes before m_geracao is compared, so a count moved by either step is seen in this
// same run.
void Query::prepare() {
  m_connection->reabrirSePerdida();
  if (!m_connection->isOpen())
    throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."), m_sql);
  QHash<QString, int> sizes;
  for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) sizes.insert(it.key(), int(it.value().size()));
  const detail::Positional p = detail::toPositional(m_sql, sizes);
  // Run again with the same text, the statement keeps its prepared form and takes the new values.
  m_connection->conferirEsquema();
  // The positional text is compared, so a list of another length needs another statement: two
  // items give "?, ?" and three give "?, ?, ?".
  if (p.sql.isEmpty() || m_geracao != m_connection->m_geracao || m_query.lastQuery() != p.sql ||
      m_query.driver() != m_connection->database().driver()) {
    // With m_cache empty, devolver() gives nothing back, and the outdated statement cannot return
    // to the cache under its text.
    if (m_geracao != m_connection->m_geracao) m_cache.reset();  // prepared for a shape that went
    devolver();
    m_geracao = m_connection->m_geracao;
    // A statement that changes a table's shape is not kept: it runs once.
    const bool guardar = !p.sql.isEmpty() && !detail::mudaForma(p.sql);
    std::optional<QSqlQuery> guardada;
    // The key is the positional text, so queries that differ only in their parameter names can use
    // the same kept statement. Taking it removes it from the cache until devolver().
    if (guardar) guardada = m_connection->m_preparadas->take(p.sql);
    if (guardada) {
      m_query = std::move(*guardada);
    } else {
      m_query = QSqlQuery(m_connection->database());
      m_query.setForwardOnly(true);
      if (!m_query.prepare(p.sql)) {
        const QString erro = textoDoErro(m_query.lastError());
        m_query = QSqlQuery(m_connection->database());  // a text that failed is prepared again next time
        throw DbError(erro, m_sql);
      }
      g_prepared.fetch_add(1, std::memory_order_relaxed);
    }
    if (guardar) m_cache = m_connection->m_preparadas;
  }
  for (qsizetype i = 0; i < p.names.size(); ++i) {
    const QString& name = p.names.at(i);
    const qsizetype hash = name.indexOf(u'#');
    if (hash >= 0) {
      // "ids#1" is element 1 of the list "ids". The mark cannot clash with a real name, which
      // holds only letters, digits and underscores.
      m_query.bindValue(int(i), m_lists.value(name.left(hash)).at(name.mid(hash + 1).toInt()));
      continue;
    }
    const auto v = m_values.constFind(name);
    // A missing value stops the run before anything reaches the database. A value bound to a name
    // that the text does not use is ignored.
    if (v == m_values.cend()) throw DbError(QStringLiteral("Parâmetro :%1 sem valor.").arg(name), m_sql);
    m_query.bindValue(int(i), *v);
  }
}

// Another workstation changed the shape of a table this kept statement reads: PostgreSQL refuses to run
// it, and a new prepare fits the new shape.
bool Query::planoMudou() const {
  // PostgreSQL reports other unsupported features with this code too; for those, exec() makes one
  // useless retry and then fails as usual.
  return m_connection->driver() == Driver::PostgreSQL && m_query.lastError().nativeErrorCode() == u"0A000";
}

Query& Query::exec() {
  prepare();
  // The new result may have other columns or another order, so positions from the last run cannot
  // be kept.
  m_colunas.clear();
  if (!m_query.exec()) {
    // Inside a transaction the refusal has failed it already.
    if (!planoMudou() || m_connection->transactionDepth() > 0) fail();
    // The fresh query has an empty lastQuery(), which cannot match the text, so prepare() is
    // forced to get a statement again. There is one retry only; a second refusal is thrown.
    m_connection->formaMudou();
    m_cache.reset();
    m_query = QSqlQuery(m_connection->database());
    prepare();
    if (!m_query.exec()) fail();
  }
  // Tells the connection that statements prepared before this one may no longer fit, including
  // those held by other Query objects, which compare the count when they next run.
  if (detail::mudaForma(m_sql)) m_connection->formaMudou();
  return *this;
}

std::int64_t Query::insertReturningId(const QString& idColumn) {
  const QString original = m_sql;
  // prepare() reads m_sql, so the clause is added there for one run. Both exits restore the text;
  // otherwise a second call would append RETURNING twice. idColumn becomes part of the text, not a
  // bound value.
  m_sql = original + QStringLiteral(" RETURNING ") + idColumn;
  try {
    exec();
  } catch (...) {
    m_sql = original;
    throw;
  }
  m_sql = original;
  if (!m_query.next()) throw DbError(QStringLiteral("A inclusão não devolveu o código gerado."), m_sql);
  const std::int64_t id = m_query.value(0).toLongLong();
  m_query.finish();
  return id;
}

bool Query::next() {
  if (m_query.next()) return true;
  // Qt answers false both at the end of the rows and on a failed fetch; only the error tells them
  // apart.
  if (m_query.lastError().isValid()) fail();
  return false;
}

QVariant Query::scalar() {
  // A statement already running is not run again, so after a next() this reads the following row.
  // The finish() below makes it inactive, and another scalar() runs it anew.
  if (!m_query.isActive()) exec();
  QVariant v;
  if (next()) v = m_query.value(0);
  finish();
  return v;
}

void Query::finish() { m_query.finish(); }

// Qt answers -1 when the number cannot be determined.
int Query::rowsAffected() const { return m_query.numRowsAffected(); }

[[noreturn]] void Query::fail() {
  // The text is copied before anything else because replacing m_query below would lose it.
  // planoMudou() reads the same error, so it also has to come before the replacement.
  const QString texto = textoDoErro(m_query.lastError());
  m_cache.reset();  // a statement that failed is not kept
  if (planoMudou()) {
    m_connection->formaMudou();
    m_query = QSqlQuery(m_connection->database());
  }
  m_connection->conferirPerda();
  throw DbError(texto, m_sql);
}

int Query::indexOf(const QString& column) const {
  // Entries are kept by the spelling asked for, so two spellings of one column take two entries
  // with the same position. An unknown name is not stored and throws each time.
  if (const auto c = m_colunas.constFind(column); c != m_colunas.cend()) return *c;
  const int i = m_query.record().indexOf(column);
  if (i < 0) throw DbError(QStringLiteral("Coluna %1 não encontrada.").arg(column), m_sql);
  m_colunas.insert(column, i);
  return i;
}

QVariant Query::value(const QString& column) const { return m_query.value(indexOf(column)); }

bool Query::isNull(const QString& column) const { return m_query.isNull(indexOf(column)); }

QString Query::text(const QString& column) const {
  const QVariant v = value(column);
  if (v.isNull()) return QStringLiteral("");
  return asText(v);
}

std::int64_t Query::int64(const QString& column) const {
  const QVariant v = value(column);
  if (v.isNull()) return 0;
  const int id = v.metaType().id();
  if (id == QMetaType::QString || id == QMetaType::QByteArray) {
    const QString s = v.toString().trimmed();
    bool ok = false;
    // The integer form is tried first because a double cannot hold every integer above 2^53. Other
    // numeric text loses its fraction towards zero: "12.7" gives 12 and "-3.9" gives -3. Empty
    // text and infinities throw.
    const qlonglong n = s.toLongLong(&ok);
    if (ok) return n;
    const double d = s.toDouble(&ok);
    if (ok && std::isfinite(d)) return static_cast<std::int64_t>(std::trunc(d));
    throw DbError(QStringLiteral("A coluna %1 não tem um número inteiro: \"%2\".").arg(column, s), m_sql);
  }
  if (id == QMetaType::Double || id == QMetaType::Float) return static_cast<std::int64_t>(std::trunc(v.toDouble()));
  return v.toLongLong();
}

int Query::integer(const QString& column) const { return static_cast<int>(int64(column)); }

double Query::real(const QString& column) const {
  const QVariant v = value(column);
  if (v.isNull()) return 0.0;
  if (v.metaType().id() == QMetaType::QString) {
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    // Unlike NULL, empty text is not taken as zero and throws here.
    if (!ok) throw DbError(QStringLiteral("A coluna %1 não tem um número: \"%2\".").arg(column, v.toString()), m_sql);
    return d;
  }
  return v.toDouble();
}

bool Query::boolean(const QString& column) const {
  const QVariant v = value(column);
  if (v.isNull()) return false;
  const int id = v.metaType().id();
  if (id == QMetaType::Bool) return v.toBool();
  if (id == QMetaType::QString) {
    const QString s = v.toString().trimmed().toLower();
    // PostgreSQL writes its booleans as t and f in text. Other text is read as a number, so "0" is
    // false, "2" is true and a plain word throws from real().
    if (s == u"t" || s == u"true") return true;
    if (s == u"f" || s == u"false" || s.isEmpty()) return false;
    return real(column) != 0.0;
  }
  return v.toDouble() != 0.0;
}

Currency Query::currency(const QString& column) const {
  const QVariant v = value(column);
  if (v.isNull()) return Currency();
  const int id = v.metaType().id();
  if (id == QMetaType::QString || id == QMetaType::QByteArray) {
    const QString s = v.toString().trimmed();
    // Decimal text is read exactly where possible; only what fromXml() refuses goes through a
    // double.
    if (auto c = Currency::fromXml(s)) return *c;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok) return Currency::fromDouble(d);
    throw DbError(QStringLiteral("A coluna %1 não tem um valor: \"%2\".").arg(column, s), m_sql);
  }
  if (id == QMetaType::Double || id == QMetaType::Float) return Currency::fromDouble(v.toDouble());
  return Currency::fromInt(v.toLongLong());
}

QDate Query::date(const QString& column) const {
  const QVariant v = value(column);
  if (v.isNull()) return QDate();
  const int id = v.metaType().id();
  if (id == QMetaType::QDate) return v.toDate();
  if (id == QMetaType::QDateTime) return dateTime(column).date();
  // The first ten characters are enough for date-time text as well. Text that is no date gives a
  // null date instead of an error.
  return QDate::fromString(v.toString().trimmed().left(10), kDateFormat);
}

QDateTime Query::dateTime(const QString& column) const {
  const QVariant v = value(column);
  if (v.isNull()) return QDateTime();
  const int id = v.metaType().id();
  if (id == QMetaType::QDateTime) {
    // The driver may label a zone-less value as UTC: keep the wall-clock fields.
    const QDateTime dt = v.toDateTime();
    // Built again as local time with the same fields: 10:00 labelled UTC becomes 10:00 local, with
    // no shift.
    return QDateTime(dt.date(), dt.time());
  }
  if (id == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
  return parseDateTime(v.toString());
}

QTime Query::time(const QString& column) const {
  const QVariant v = value(column);
  if (v.isNull()) return QTime();
  const int id = v.metaType().id();
  if (id == QMetaType::QTime) return v.toTime();
  if (id == QMetaType::QDateTime) return dateTime(column).time();
  const QString s = v.toString().trimmed();
  // The length test comes first, so s[4] is in range. A dash there means that a date precedes the
  // time.
  if (s.size() > 10 && s[4] == u'-') return parseDateTime(s).time();
  // The fixed date only lets parseDateTime() read a bare time and is then discarded: "08:30" gives
  // 08:30:00.
  return parseDateTime(QStringLiteral("2000-01-01 ") + s).time();
}

QByteArray Query::blob(const QString& column) const {
  const QVariant v = value(column);
  if (v.isNull()) return QByteArray();
  return v.toByteArray();
}

}  // namespace db
