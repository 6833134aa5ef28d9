/*
 * Turns a connection text into a driver plus a list of key-value pairs, and back. parse() walks
 * the text once, keeps the driver apart and hands the other pairs to setValue(), so a repeated key
 * ends with its last value. Values quoted on the way out read back unchanged, because quoted()
 * doubles the quote and parse() halves it again.
 */
#include "platform/db/ConnectionString.h"

#include "platform/db/DbError.h"

namespace db {

namespace {

// Constant-initialised, so usable while other statics are built.
constexpr QStringView kDriver = u"Driver";

bool sameKey(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool needsQuotes(const QString& v) {
  // An empty value is written bare, as "Key=", and reads back empty; leaving here also keeps
  // front() and back() off an empty string.
  if (v.isEmpty()) return false;
  // parse() trims a bare value, so blanks at either end survive only inside quotes.
  if (v.front().isSpace() || v.back().isSpace()) return true;
  for (QChar c : v) {
    if (c == u';' || c == u'"' || c == u'\'' || c == u'=') return true;
  }
  return false;
}

QString quoted(const QString& v) {
  if (!needsQuotes(v)) return v;
  QString out = QStringLiteral("\"");
  for (QChar c : v) {
    // With the outer quotes, a"b;c becomes "a""b;c".
    if (c == u'"') out += u'"';
    out += c;
  }
  out += u'"';
  return out;
}

}  // namespace

QString driverName(Driver d) {
  return d == Driver::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

ConnectionString ConnectionString::parse(const QString& text) {
  ConnectionString cs;
  bool driverSeen = false;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    // key
    const qsizetype eq = text.indexOf(u'=', i);
    const qsizetype semi = text.indexOf(u';', i);
    // No '=' before the next ';' means a piece without a value: a blank one, as in "a=1;;b=2", is
    // skipped, while text such as "abc" is refused.
    if (eq < 0 || (semi >= 0 && semi < eq)) {
      const QString rest = text.mid(i, semi < 0 ? n - i : semi - i).trimmed();
      if (!rest.isEmpty()) throw DbError(QStringLiteral("Cadeia de conexão inválida: \"%1\" sem valor.").arg(rest));
      i = semi < 0 ? n : semi + 1;
      continue;
    }
    const QString key = text.mid(i, eq - i).trimmed();
    if (key.isEmpty()) throw DbError(QStringLiteral("Cadeia de conexão inválida: nome vazio."));
    i = eq + 1;
    while (i < n && text[i].isSpace()) ++i;
    QString value;
    if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
      const QChar q = text[i++];
      bool closed = false;
      while (i < n) {
        if (text[i] == q) {
          // A doubled quote stands for one and does not end the value: 'x''y' gives x'y. The other
          // kind of quote is taken as plain text.
          if (i + 1 < n && text[i + 1] == q) {
            value += q;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed) throw DbError(QStringLiteral("Cadeia de conexão inválida: aspas sem fechamento em \"%1\".").arg(key));
      while (i < n && text[i].isSpace()) ++i;
      if (i < n && text[i] != u';')
        throw DbError(QStringLiteral("Cadeia de conexão inválida: texto após as aspas em \"%1\".").arg(key));
      // Steps over the ';'. At the end of the text i becomes n + 1, which still ends the loop.
      ++i;
    } else {
      // A bare value runs to the next ';', so a later '=' belongs to it: "Key=a=b" gives "a=b".
      const qsizetype end = text.indexOf(u';', i);
      value = text.mid(i, end < 0 ? n - i : end - i).trimmed();
      i = end < 0 ? n : end + 1;
    }
    if (sameKey(key, kDriver)) {
      if (sameKey(value, QStringLiteral("SQLite")) || sameKey(value, QStringLiteral("QSQLITE")))
        cs.m_driver = Driver::SQLite;
      else if (sameKey(value, QStringLiteral("PostgreSQL")) || sameKey(value, QStringLiteral("QPSQL")))
        cs.m_driver = Driver::PostgreSQL;
      else
        throw DbError(QStringLiteral("Cadeia de conexão inválida: driver \"%1\" desconhecido.").arg(value));
      driverSeen = true;
    } else {
      cs.setValue(key, value);
    }
  }
  // Checked after the loop because Driver may stand anywhere in the text.
  if (!driverSeen) throw DbError(QStringLiteral("Cadeia de conexão inválida: falta o Driver."));
  // contains() tells a missing Port, which is allowed, from an empty one, which toInt() refuses.
  if (cs.contains(QStringLiteral("Port"))) {
    bool ok = false;
    const int p = cs.value(QStringLiteral("Port")).toInt(&ok);
    if (!ok || p <= 0 || p > 65535) throw DbError(QStringLiteral("Cadeia de conexão inválida: porta \"%1\".").arg(cs.value(QStringLiteral("Port"))));
  }
  return cs;
}

ConnectionString ConnectionString::sqlite(const QString& databaseFile) {
  ConnectionString cs;
  cs.m_driver = Driver::SQLite;
  cs.setValue(QStringLiteral("Database"), databaseFile);
  return cs;
}

ConnectionString ConnectionString::postgres(const QString& server, int port, const QString& database,
                                            const QString& user, const QString& password) {
  ConnectionString cs;
  cs.m_driver = Driver::PostgreSQL;
  cs.setValue(QStringLiteral("Server"), server);
  // Zero or less leaves the key out; port() then gives 0 and Connection::open() takes 5432.
  if (port > 0) cs.setValue(QStringLiteral("Port"), QString::number(port));
  cs.setValue(QStringLiteral("Database"), database);
  cs.setValue(QStringLiteral("User ID"), user);
  cs.setValue(QStringLiteral("Password"), password);
  return cs;
}

QString ConnectionString::toString() const {
  QString out = kDriver.toString() + u'=' + driverName(m_driver);
  for (const auto& [k, v] : m_pairs) out += u';' + k + u'=' + quoted(v);
  return out;
}

QString ConnectionString::value(const QString& key) const {
  for (const auto& [k, v] : m_pairs)
    if (sameKey(k, key)) return v;
  return QString();
}

bool ConnectionString::contains(const QString& key) const {
  for (const auto& p : m_pairs)
    if (sameKey(p.first, key)) return true;
  return false;
}

void ConnectionString::setValue(const QString& key, const QString& value) {
  // A known key is replaced in place and keeps its position and first spelling. Both matter to
  // operator==, which compares the toString() texts.
  for (auto& p : m_pairs) {
    if (sameKey(p.first, key)) {
      p.second = value;
      return;
    }
  }
  m_pairs.append({key, value});
}

int ConnectionString::port() const { return value(QStringLiteral("Port")).toInt(); }

}  // namespace db
