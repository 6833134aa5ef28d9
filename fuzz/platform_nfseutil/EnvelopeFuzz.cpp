// The municipality's SOAP answers as the NFS-e stand-in reads them: the message out of its envelope,
// its fields and return messages, or the reader's own error; never a crash.
#include "platform/nfseutil/RespostaNFSe.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString envelope = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const QString mensagem = nfseutil::mensagemDoEnvelope(envelope);
    nfseutil::raiz(mensagem);
    nfseutil::campo(mensagem, QStringLiteral("Protocolo"));
    nfseutil::campo(mensagem, QStringLiteral("Numero"), QStringLiteral("InfNfse"));
    nfseutil::mensagensDeRetorno(mensagem);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
