#include "documents/nfse/CancelamentoProvedorNFSe.h"

#include "nfse/component/OperacoesEnvioNFSe.h"
#include "nfse/component/TFxNFSe.h"

#include <stdexcept>

bool comProvedorNFSe(const QString& provedor) {
  const QString p = provedor.trimmed().toUpper();
  return !p.isEmpty() && p != QLatin1String("NENHUM");
}

CancelarNFSe cancelamentoDaNFSe(const QString& provedor, quelvar::nfse::TFxNFSe* componente, CancelarNFSe proprio) {
  if (!comProvedorNFSe(provedor)) return proprio;
  return [componente](const QString& numero) {
    if (!componente) throw std::runtime_error("componente de NFS-e não configurado no login");
    quelvar::nfse::TFxNFSe& c = *componente;
    // Only the number goes: a note left in the component's list would be cancelled instead.
    c.NotasFiscais().Clear();
    CancelamentoNFSe r;
    try {
      // Code "1": the ABRASF code of an error in the issue.
      if (c.CancelarNFSe(QStringLiteral("1"), numero)) {
        r.codigo = 5000;
        r.xmlResposta = c.WebServices().CancNFSe.RetWS;
        if (const auto* lido = c.WebServices().CancNFSe.RetCancNFSe()) r.protocolo = lido->InfCanc.Protocolo.trimmed();
      } else {
        r.mensagem = c.WebServices().CancNFSe.Msg.trimmed();
        if (r.mensagem.isEmpty()) r.mensagem = QStringLiteral("O provedor não confirmou o cancelamento.");
      }
    } catch (const std::exception& e) {
      // The provider's refusal (or a failed call): its text, nothing cancelled.
      r.codigo = 0;
      r.mensagem = QString::fromUtf8(e.what()).trimmed();
    }
    return r;
  };
}
