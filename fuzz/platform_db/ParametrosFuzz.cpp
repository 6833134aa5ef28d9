// Arbitrary SQL to the named-parameter translation. The first byte picks which names are lists
// (and of what size); every "?" it writes for a name is counted, and no name is empty.
#include "platform/db/NamedParameters.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > 8192) return 0;
  const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  QHash<QString, int> listas;
  const int n = data[0] & 0x7;
  if (data[0] & 0x8) listas.insert(QStringLiteral("a"), n);
  if (data[0] & 0x10) listas.insert(QStringLiteral("lista"), n);
  if (data[0] & 0x20) listas.insert(QStringLiteral("id"), 0);
  const auto p = db::detail::toPositional(sql, listas);
  if (p.names.size() > p.sql.count(QLatin1Char('?'))) std::abort();
  for (const QString &nome : p.names)
    if (nome.isEmpty()) std::abort();
  return 0;
}
