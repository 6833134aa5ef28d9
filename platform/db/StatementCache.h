#pragma once
// The statements a connection has prepared, kept by their text so that a statement built again costs
// no new prepare: on PostgreSQL the driver prepares, runs and frees each statement, three round trips
// where one does. A Query takes its statement out while it uses it (two live queries of one text never
// share a result) and gives it back when done. The least recently used go beyond the limit; the
// connection drops them all when it reconnects or a table may have changed shape.
#include <QSqlQuery>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace db::detail {

class StatementCache {
 public:
  static constexpr int kLimite = 128;

  std::optional<QSqlQuery> take(const QString& sql);
  // A statement already kept under the text, or one over the limit, is freed.
  void give(QSqlQuery query);
  void clear() { m_kept.clear(); }
  int size() const { return int(m_kept.size()); }

 private:
  struct Kept {
    QSqlQuery query;
    std::uint64_t uso = 0;
  };
  std::unordered_map<QString, Kept> m_kept;
  std::uint64_t m_relogio = 0;
};

// The statement may change a table's shape: statements prepared before it may no longer fit.
bool mudaForma(const QString& sql);

}  // namespace db::detail
