// Arbitrary text to the pt-BR number readers. A value read must come back from its own text.
#include "platform/core/Currency.h"
#include "platform/core/NumeroBr.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void ler(const QString &texto) {
  if (const auto c = Currency::fromString(texto)) {
    if (Currency::fromString(c->toString(4, true)) != c || Currency::fromString(c->toString(4, false)) != c)
      std::abort();
    (void)c->toXml(4);
  }
  (void)Currency::fromXml(texto);
  if (const auto v = lerNumeroBr(texto)) {
    if (!normalizarNumeroBr(texto)) std::abort();
    (void)formatarNumeroBr(*v, 4, true);
  }
  (void)lerNumeroBr(texto, 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  const char *texto = reinterpret_cast<const char *>(data);
  ler(QString::fromUtf8(texto, qsizetype(size)));
  ler(QString::fromLatin1(texto, qsizetype(size)));
  return 0;
}
