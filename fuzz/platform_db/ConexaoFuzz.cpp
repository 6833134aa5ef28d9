// Arbitrary text as a connection string. DbError is the answer to a malformed one; a string read
// must read back the same from its canonical text.
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
  db::ConnectionString cs;
  try {
    cs = db::ConnectionString::parse(texto);
  } catch (const db::DbError &) {
    return 0;
  }
  (void)cs.port();
  (void)cs.password();
  db::ConnectionString de_novo;
  try {
    de_novo = db::ConnectionString::parse(cs.toString());
  } catch (const db::DbError &) {
    std::abort();
  }
  if (!(de_novo == cs)) std::abort();
  return 0;
}
