#pragma once
// Turns ":name" placeholders into positional "?" ones, skipping quoted text,
// comments and "::" casts; a name bound to a list becomes "?, ?, ..." (or NULL
// for an empty list).
#include <QHash>
#include <QString>
#include <QStringList>

namespace db::detail {

struct Positional {
  QString sql;
  QStringList names;  // lower-case, one per "?", in order; list items as "name#index"
};

// listSizes: lower-case name -> number of values of a list parameter.
Positional toPositional(const QString& sql, const QHash<QString, int>& listSizes = {});

}  // namespace db::detail
