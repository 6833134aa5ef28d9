// The stored NFS-e XML the issued-note list reads, by each of its three readers: a row or the
// reader's own error, never a crash.
#include "documents/nfse/NFSeEmitidas.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString xml = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (LeitorNFSe leitor : {LeitorNFSe::ListaAbrasf2, LeitorNFSe::Nfse, LeitorNFSe::ListaAbrasf1}) {
    try {
      lerNFSeEmitida(xml, leitor).numeros();
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
