#pragma once
// The authority's services the recipient's manifest uses: the distribution of the documents addressed
// to the company (always through the NF-e component), and the manifest event and the download by key
// through the login's back-end (the closed component's stand-in, or the NF-e component). A failure
// the component raises (a status other than 137/138, a refused batch, the transport) comes as an
// exception carrying the authority's reason.
#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

#include "platform/core/Currency.h"

class TFxNFe;

struct ConfiguracaoManifesto {
  int tpAmb = 2;
  int cUF = 0;
  QString vEstado;  // the company's state: the event's time on its clock
  QString cnpj;  // the company's, digits only
  QString certificado, proxyHost, proxyUsuario, proxySenha;
};

// One document of a distribution answer; an event document has no key and is not listed.
struct DocumentoDistribuido {
  QString chave, emitente, cnpjCpf;
  QDate emissao;
  std::int64_t nsu = 0;
  Currency valor;
  bool saida = false;
  QString situacao;  // "Autorizada", "Denegada", "Cancelada" or empty
};

struct RespostaDistribuicao {
  int cStat = 0;
  std::int64_t ultNSU = 0, maxNSU = 0;
  QList<DocumentoDistribuido> documentos;
  QString xml, retornoWS, empresa;
};

struct RespostaManifesto {
  int cStat = 0;
  QString texto, retornoWS;
};

struct RespostaDownload {
  int cStat = 0;
  QString texto, retornoWS, xmlNota;  // the full authorised note, when the answer had one
};

class ServicosManifesto {
 public:
  virtual ~ServicosManifesto() = default;
  virtual bool componenteFechado() const = 0;
  virtual RespostaDistribuicao consultar(const QString& ultNSU) = 0;
  // The event by the window's index: 0 confirmation, 1 ciência, 2 unknown operation, 3 not performed.
  virtual RespostaManifesto manifestar(const QString& chave, int indice, const QString& justificativa) = 0;
  virtual RespostaDownload baixar(const QString& chave) = 0;
};

std::unique_ptr<ServicosManifesto> manifestoPeloComponenteNFe(TFxNFe& nfe, const ConfiguracaoManifesto& cfg);
std::unique_ptr<ServicosManifesto> manifestoPeloComponenteFechado(TFxNFe& nfe, const ConfiguracaoManifesto& cfg);
