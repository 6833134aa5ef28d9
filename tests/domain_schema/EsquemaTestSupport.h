#pragma once
// A fresh database of each kind with the domain's schema steps applied.
#include "domain/schema/Migracoes.h"
#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

namespace testdominio {

class BancoMigrado : public testdb::BothDatabases {
 protected:
  void SetUp() override {
    testdb::BothDatabases::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db::MigrationRunner r(conn());
    r.add(esquema::migracoesDominio());
    r.run();
  }
  int contar(const QString& sql) { return conn().query(sql).scalar().toInt(); }
  void exec(const QString& sql) { conn().exec(sql); }
};

}  // namespace testdominio
