// What a scale sends on the serial line, read by each brand's rule: a weight or a status, never a crash.
#include "platform/scale/ProtocoloBalanca.h"

#include <cstdint>

using namespace balanca;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray quadro(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (TModeloBalanca m : {TModeloBalanca::balFilizola, TModeloBalanca::balToledo, TModeloBalanca::balToledo2090,
                           TModeloBalanca::balToledo2180, TModeloBalanca::balUrano, TModeloBalanca::balNenhuma})
    interpretarResposta(m, quadro);
  return 0;
}
