#pragma once
// Where the test script's throw-away PostgreSQL server listens (environment
// variables QUELVAR_PG_HOST, _PORT, _USER, _PASSWORD, _DATABASE).
#include <QString>
#include <optional>

namespace testsupport {

struct PgServer {
  QString host;
  int port = 0;
  QString user;
  QString password;
  QString database;
};

inline std::optional<PgServer> pgServerFromEnvironment() {
  const QString host = qEnvironmentVariable("QUELVAR_PG_HOST");
  if (host.isEmpty()) return std::nullopt;
  PgServer s;
  s.host = host;
  s.port = qEnvironmentVariableIntValue("QUELVAR_PG_PORT");
  s.user = qEnvironmentVariable("QUELVAR_PG_USER");
  s.password = qEnvironmentVariable("QUELVAR_PG_PASSWORD");
  s.database = qEnvironmentVariable("QUELVAR_PG_DATABASE");
  return s;
}

// Set by the test script: a missing server is then a failure, never a skip.
inline bool pgServerRequired() { return qEnvironmentVariable("QUELVAR_PG_REQUIRED") == QLatin1String("1"); }

}  // namespace testsupport
