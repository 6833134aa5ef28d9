#pragma once
// The fiscal back-end an issued-document event goes through: the closed component's stand-in
// (dllEnvio 1) or the NF-e component the login set up (2). Each answer is a value the caller keeps
// (status, message, protocol, XML); a failure the back-end raises comes as an exception with its words.
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class TFxNFe;

struct ConfiguracaoEventos {
  int ambienteEmissao = 2;  // 1 production, 2 homologation, 6 SVC-AN, 7 SVC-RS
  QString ufWebService, vEstado, certificado, proxyHost, proxyUsuario, proxySenha;
  int cUF = 0;              // the issuer's IBGE state code
  QString cnpjEmitente;     // digits only
};

struct RespostaEvento {
  int cStat = 0;
  QString mensagem;         // the component's message (closed) or the batch's reason (NF-e component)
  QString protocolo, dhRegistro, xml;
};

// An event the authority registered for a note (its procEventoNFe).
struct EventoDaNota {
  QString tipo;             // tpEvento: 110111 cancellation, 110110 correction letter ...
  int sequencia = 0, cStat = 0;
  QString protocolo, dhRegistro, xml;
};

// A note's situation at the authority, by its key.
struct SituacaoNota {
  int cStat = 0;            // 100 authorised, 101/135/155 cancelled, 217 unknown, 110/30x denied ...
  QString mensagem, protocoloAutorizacao, protocoloCancelamento, xmlCancelamento;
  std::vector<EventoDaNota> eventos;  // the registered ones, as the consultation lists them
  bool respondeu() const { return cStat > 0 && cStat < 1000; }
  // The registered event of that type and sequence; null when the authority has none.
  const EventoDaNota* evento(const QString& tipo, int sequencia) const;
  // The highest registered sequence of that type; 0 when none.
  int ultimaSequencia(const QString& tipo) const;
};

class BackendEventos {
 public:
  virtual ~BackendEventos() = default;
  virtual bool componenteFechado() const = 0;
  // The cancellation event (110111); on the closed path an already registered one (573, 420) comes
  // back with the registered protocol and XML.
  virtual RespostaEvento cancelar(bool nfce, const QString& chave, const QString& protocolo, const QString& justificativa) = 0;
  virtual SituacaoNota consultar(const QString& chave) = 0;
  virtual RespostaEvento inutilizar(const QString& ano, const QString& modelo, const QString& serie, const QString& inicial,
                                    const QString& final, const QString& justificativa) = 0;
  virtual RespostaEvento cartaCorrecao(const QString& chave, const QString& correcao, int indicadorAcentos, int sequencia) = 0;
};

std::unique_ptr<BackendEventos> backendComponenteFechado(const ConfiguracaoEventos& cfg);
std::unique_ptr<BackendEventos> backendComponenteNFe(TFxNFe& nfe, const ConfiguracaoEventos& cfg);

// The event's date-time on the issuer's state clock: "YYYY-MM-DDTHH:MM:SS-hh:mm".
QString dataHoraDoEvento(const QString& uf, const QDateTime& agora = QDateTime::currentDateTimeUtc());
