#pragma once
// The emission's view of the NFS-e component: one RPS sent synchronously, and what became of it. A send
// that may have reached the municipality is never reported as not sent, so the caller never gives the
// RPS number to another note while the municipality may have issued it.
#include "nfse/model/TNFSe.h"

#include <QString>

#include <functional>

namespace quelvar::nfse {
class TFxNFSe;
class NotaFiscal;
}

enum class ResultadoEnvioNFSe {
  NaoEnviado, // refused before anything left the machine
  Recusado,   // the municipality answered with messages and no protocol
  Pendente,   // the request left, but no NFS-e came back (protocol kept when there is one)
  Emitido     // the NFS-e came back
};

struct EnvioNFSe {
  ResultadoEnvioNFSe resultado = ResultadoEnvioNFSe::NaoEnviado;
  QString mensagem;
  QString protocolo, lote;
  QString numero, codigoVerificacao, link;
  QString xmlRps, xmlNFSe, arquivoNFSe;
};

class IComponenteNFSe {
public:
  virtual ~IComponenteNFSe() = default;
  // Clears the component's list, fills one RPS, sends it in batch `lote` and waits for the outcome.
  virtual EnvioNFSe EnviarSincrono(const std::function<void(quelvar::nfse::TNFSe &)> &preencherRps,
                                   const QString &lote) = 0;
  // A pending RPS (its XML as sent) asked for by number and series: Emitido with the NFS-e, or Pendente.
  virtual EnvioNFSe ConsultarRps(const QString &xmlRps, const QString &numero, const QString &serie) = 0;
};

class ComponenteNFSe : public IComponenteNFSe {
public:
  explicit ComponenteNFSe(quelvar::nfse::TFxNFSe &componente) : m_nfse(componente) {}
  EnvioNFSe EnviarSincrono(const std::function<void(quelvar::nfse::TNFSe &)> &preencherRps,
                           const QString &lote) override;
  EnvioNFSe ConsultarRps(const QString &xmlRps, const QString &numero, const QString &serie) override;

private:
  static void emitida(const quelvar::nfse::NotaFiscal &nota, EnvioNFSe &r);
  quelvar::nfse::TFxNFSe &m_nfse;
};
