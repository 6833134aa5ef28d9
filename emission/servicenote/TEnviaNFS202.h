#pragma once
// A service note through the NFS-e component, for an issuer with a provider: the RPS number reserved
// under the lock (it stays spent whatever happens next), one RPS filled from the screen and sent
// synchronously, and only an issued NFS-e saved in both phases. The municipality's answer is written
// to its files before the save, and a failed save names the issued NFS-e.
#include <QString>

#include <functional>

#include "emission/nfse/ComponenteNFSe.h"
#include "emission/servicenote/RpsServico.h"
#include "emission/servicenote/TEnviaNFs.h"

struct AmbienteNFS202 {
  EstadoEmissao* estado = nullptr;
  IJanelaEmissao* janela = nullptr;  // may be null
  IGravacaoServico* gravacao = nullptr;
  IComponenteNFSe* componente = nullptr;
  QString pastaDoPrograma;
  QString* numeroDaNota = nullptr;
  std::function<RpsServicoTela()> tela;  // the note on screen
};

class TEnviaNFS202 {
 public:
  explicit TEnviaNFS202(AmbienteNFS202 ambiente) : m_a(std::move(ambiente)) {}
  // The job; true when the NFS-e was issued (an exception after that still counts as issued).
  bool executarEnvio();
  const EnvioNFSe& envio() const { return m_envio; }

 private:
  bool enviarNFSe();
  void gravar(const QString& relativo, const QString& texto) const;
  void falhar(const QString& linha);
  bool gravarPendente(int lote);  // true when both phases saved the sale
  AmbienteNFS202 m_a;
  EnvioNFSe m_envio;
};
