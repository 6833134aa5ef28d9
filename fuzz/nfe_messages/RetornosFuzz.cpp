// Every answer reader of the NF-e services takes the same bytes: whatever the authority (or anyone
// between) sends, a reader answers true or false or raises its own exception, and never crashes.
#include "dfe/util/FxErros.h"
#include "nfe/messages/RetDistDFeInt.h"
#include "nfe/messages/RetEventoNFe.h"
#include "nfe/messages/RetornosNFe.h"

#include <cstdint>

namespace {

template <typename Leitor, typename Ler>
void ler(const QString& texto, Ler ler) {
  Leitor r;
  r.Leitor.Arquivo = texto;
  try {
    (r.*ler)();
  } catch (const EFxException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ler<TRetConsStatServ>(texto, &TRetConsStatServ::LerXml);
  ler<TretEnvNFe>(texto, &TretEnvNFe::LerXml);
  ler<TRetConsReciDFe>(texto, &TRetConsReciDFe::LerXML);
  ler<TRetConsSitNFe>(texto, &TRetConsSitNFe::LerXml);
  ler<TRetInutNFe>(texto, &TRetInutNFe::LerXml);
  ler<TRetConsCad>(texto, &TRetConsCad::LerXML);
  ler<TRetAdmCSCNFCe>(texto, &TRetAdmCSCNFCe::LerXml);
  ler<TRetEventoNFe>(texto, &TRetEventoNFe::LerXml);
  ler<TRetDistDFeInt>(texto, &TRetDistDFeInt::LerXml);
  return 0;
}
