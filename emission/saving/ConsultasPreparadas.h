#pragma once
// The statements of one save, each prepared once: a writer that runs a statement per row asks here
// for it by its text and gets the same query back, which keeps its prepared form between runs.
#include <QString>

#include <map>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

class ConsultasPreparadas {
 public:
  explicit ConsultasPreparadas(db::Connection& c) : m_c(c) {}
  db::Query& operator()(const QString& sql) {
    auto it = m_consultas.find(sql);
    if (it == m_consultas.end()) it = m_consultas.emplace(sql, m_c.query(sql)).first;
    return it->second;
  }

 private:
  db::Connection& m_c;
  std::map<QString, db::Query> m_consultas;
};
