// The postal-code service's answer line: read into the record or left alone, never a crash.
#include "app/cep/BuscarEnderecoPorCEP.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(kRespostaCEPMaxima)) return 0;  // the look-up never reads more
  TEnderecoCEP e;
  lerRespostaCEP(QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), e);
  return 0;
}
