/*
 * Lends prepared statements out by text and takes them back. take() removes the entry, so a
 * statement has one user at a time, and give() stamps it with a rising counter that decides which
 * goes first.
 */
#include "platform/db/StatementCache.h"

namespace db::detail {

std::optional<QSqlQuery> StatementCache::take(const QString& sql) {
  const auto it = m_kept.find(sql);
  if (it == m_kept.end()) return std::nullopt;
  QSqlQuery q = std::move(it->second.query);
  m_kept.erase(it);
  return q;
}

void StatementCache::give(QSqlQuery query) {
  const QString sql = query.lastQuery();
  if (sql.isEmpty() || m_kept.count(sql) > 0) return;
  if (m_kept.size() >= size_t(kLimite)) {
    auto velho = m_kept.begin();
    // The smallest uso belongs to the statement given back longest ago.
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
      if (it->second.uso < velho->second.uso) velho = it;
    m_kept.erase(velho);
  }
  // Ends any open read before the statement is stored.
  query.finish();
  m_kept.emplace(sql, Kept{std::move(query), ++m_relogio});
}

bool mudaForma(const QString& sql) {
  qsizetype i = 0;
  while (i < sql.size() && (sql.at(i).isSpace() || sql.at(i) == u'(')) ++i;
  const QStringView resto = QStringView(sql).mid(i);
  for (const QStringView verbo : {u"CREATE", u"ALTER", u"DROP"}) {
    if (!resto.startsWith(verbo, Qt::CaseInsensitive)) continue;
    const qsizetype fim = verbo.size();
    // The verb must be a whole word: "DROP TABLE" counts, "dropped" does not.
    if (resto.size() == fim || !(resto.at(fim).isLetterOrNumber() || resto.at(fim) == u'_')) return true;
  }
  return false;
}

}  // namespace db::detail
