/*
 * Scans the SQL once from left to right, copying it out and putting question marks where named
 * placeholders stand. Each branch consumes one whole token, so a colon inside quoted text or a
 * comment never starts a name. The names come out in the order of the question marks, so the
 * caller can bind by position.
 */
#include "platform/db/NamedParameters.h"

namespace db::detail {

namespace {

bool startsName(QChar c) { return c.isLetter() || c == u'_'; }
bool inName(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

Positional toPositional(const QString& sql, const QHash<QString, int>& listSizes) {
  Positional out;
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      qsizetype j = i + 1;
      while (j < n) {
        if (sql[j] == close) {
          // A doubled quote is an escaped one: in 'a''b' the scan steps over the middle pair and
          // stops at the last quote.
          if (close != u']' && j + 1 < n && sql[j + 1] == close) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      j = qMin(j + 1, n);
      out.sql += QStringView(sql).mid(i, j - i);
      i = j;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      qsizetype j = sql.indexOf(u'\n', i);
      if (j < 0) j = n;
      out.sql += QStringView(sql).mid(i, j - i);
      i = j;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
      j = j < 0 ? n : j + 2;
      out.sql += QStringView(sql).mid(i, j - i);
      i = j;
    } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
      // Both colons are consumed together; otherwise the second one in x::text would start a
      // parameter named text.
      out.sql += QStringLiteral("::");
      i += 2;
    } else if (c == u':' && i + 1 < n && startsName(sql[i + 1])) {
      qsizetype j = i + 1;
      while (j < n && inName(sql[j])) ++j;
      const QString name = sql.mid(i + 1, j - i - 1).toLower();
      const auto list = listSizes.constFind(name);
      if (list == listSizes.cend()) {
        out.sql += u'?';
        out.names << name;
      } else if (*list == 0) {
        out.sql += QStringLiteral("NULL");
      } else {
        // A list "ids" of size 2 gives "?, ?" and the names ids#0 and ids#1.
        for (int k = 0; k < *list; ++k) {
          if (k) out.sql += QStringLiteral(", ");
          out.sql += u'?';
          out.names << name + u'#' + QString::number(k);
        }
      }
      i = j;
    } else {
      out.sql += c;
      ++i;
    }
  }
  return out;
}

}  // namespace db::detail
