#pragma once
// A fresh database of each kind with the domain's schema steps applied.
#include "domain/schema/Migracoes.h"
#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

namespace testdominio {

// The domain's schema steps, run once per test program into the model every database copies.
inline const testdb::Modelo& modeloDominio() {
  static const testdb::Modelo m{QStringLiteral("dominio"), [](db::Connection& c) {
                                  db::MigrationRunner r(c);
                                  r.add(esquema::migracoesDominio());
                                  r.run();
                                }};
  return m;
}

class BancoMigrado : public testdb::BothDatabases {
 protected:
  const testdb::Modelo* modelo() const override { return &modeloDominio(); }
  int contar(const QString& sql) { return conn().query(sql).scalar().toInt(); }
  void exec(const QString& sql) { conn().exec(sql); }
};

}  // namespace testdominio
