// The NFC-e's QR-code address: the one the signed note already carries, else built from the
// state's address in the service table, the note's fields and the CSC.
#include <stdexcept>

#include "nfe/component/FxNFe.h"
#include "nfe/model/TNFe.h"
#include "nfe/reader/NFeR.h"
#include "platform/nfeutil/NFeUtil.h"

int NFe_Util_2G_Interface::GeraURLQRCode(const QString& idCSC, const QString& CSC, const QString& /*versao*/,
                                         const QString& xml, QString& url, QString& msgResultado) const {
  // Cleared first so that a failed read leaves no address from an earlier call.
  url.clear();
  TNFe n;
  try {
    TNFeR leitor(n);
    leitor.Arquivo = xml;
    // A false return is turned into an exception, so an unreadable note and a reader that throws
    // both end in 8401.
    if (!leitor.LerXml()) throw std::runtime_error("nota ilegível");
  } catch (const std::exception&) {
    msgResultado = QStringLiteral("8401 - XML da NFC-e não pôde ser lido");
    return 8401;
  }
  // An address already in the note wins, and idCSC and CSC then go unused.
  if (!n.infNFeSupl.qrCode.trimmed().isEmpty()) {
    url = n.infNFeSupl.qrCode.trimmed();
  } else {
    TFxNFe componente;
    auto* g = componente.Configuracoes()->Geral();
    g->SetModeloDF(TpcnModeloDF::moNFCe);
    g->SetIdCSC(idCSC);
    g->SetCSC(CSC);
    g->VersaoQRCode = TpcnVersaoQrCode::veqr200;
    // The Id is "NFe" followed by the key, 47 characters in all; the last 44 are the key alone.
    const QString chave = n.infNFe.ID.right(44);
    url = componente.Regras().GetURLQRCode(n.Ide.cUF, n.Ide.tpAmb, chave, n.Dest.CNPJCPF, n.Ide.dEmi,
                                           n.Total.ICMSTot.vNF, n.Total.ICMSTot.vICMS, n.signature.DigestValue, 4.0);
  }
  // Only the built address can be empty here, since the branch above takes a non-blank one.
  if (url.isEmpty()) {
    msgResultado = QStringLiteral("8402 - Endereço do QR-Code da UF não encontrado");
    return 8402;
  }
  msgResultado = QStringLiteral("8400 - URL do QR-Code gerada com sucesso");
  return 8400;
}
