// The card modules' answer files and the pending-card journal, as a module or a crash may leave
// them: read to their fields or refused, never a crash.
#include "payment/tef/CodecTEF.h"
#include "payment/tef/DiarioCartoesTEF.h"
#include "fuzz/FuzzArquivo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString arquivo = fuzz::gravarEntrada(data, size, QStringLiteral("IntPos.001"));
  try {
    const QStringList linhas = tef::lerLinhasTEF(arquivo);
    tef::decodificar(linhas, tef::tabelaRespostaVenda());
    tef::decodificar(linhas, tef::tabelaRespostaCancelamento());
    tef::identificacaoDaResposta(linhas);
    tef::respostaRecusada(linhas);
  } catch (const tef::ErroTEF&) {
  }
  lerCamposTEF(arquivo);
  DiarioCartoesTEF(arquivo).pendentes();
  return 0;
}
