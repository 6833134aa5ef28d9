// The NFS-e readers of every layout and the answer readers of every provider family: the first byte
// names the provider, the rest is what the municipality (or a stored file) holds. A reader answers
// or raises its own exception; it never crashes.
#include "dfe/util/FxErros.h"
#include "nfse/reader/TNFSeR.h"
#include "nfse/retornos/TRetornoNFSe.h"
#include "nfse/retornos/TretCancNFSe.h"
#include "nfse/retornos/TretEnvLote.h"

#include <cstdint>

using namespace quelvar::nfse;

namespace {

template <typename F>
void protegido(F&& f) {
  try {
    f();
  } catch (const EFxException&) {
  }
}

template <typename Leitor>
void lerRetorno(const QString& texto, TnfseProvedor provedor) {
  protegido([&] {
    Leitor r;
    r.Leitor.Arquivo = texto;
    r.Provedor = provedor;
    r.LerXml();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto provedor = static_cast<TnfseProvedor>(data[0] % kQuantidadeProvedores);
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  protegido([&] {
    TNFSe nota;
    TNFSeR r(&nota);
    r.Leitor.Arquivo = texto;
    r.Provedor = provedor;
    r.LerXml();
  });
  lerRetorno<TRetornoNFSe>(texto, provedor);
  lerRetorno<TretEnvLote>(texto, provedor);
  lerRetorno<TretCancNFSe>(texto, provedor);
  return 0;
}
