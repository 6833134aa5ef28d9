#pragma once
// One NF-e or NFC-e from the confirmed sale to the authority and back, run inside the emission
// window's modal loop. One transaction holds the number from its drawing to the outcome: it is
// committed when the note was authorised, denied, kept off-line or left pending (it may have reached
// the authority), and rolled back only when nothing of it can stand there, so the number is used
// again. A pending note is never re-keyed: the re-sending or a consultation settles it later.
#include <QString>

#include <functional>

#include "emission/sending/PassosEmissao.h"

namespace db {
class Connection;
}
struct ConfiguracaoEmissao;
struct EstadoEmissao;
class IJanelaEmissao;

struct AmbienteEnvio {
  db::Connection* conexao = nullptr;
  EstadoEmissao* estado = nullptr;
  ConfiguracaoEmissao* cfg = nullptr;
  IJanelaEmissao* janela = nullptr;  // may be null
  QString pastaDoPrograma;
  bool isNFC = false;
  QString vEstado;
  QString* numeroDaNota = nullptr;
  // The one clock of the waits between consultations (milliseconds).
  std::function<void(int)> esperar;
  int consultas = 3;              // consultations of a note whose outcome is unknown
  int intervaloConsultaMs = 3000;
};

class IEnvioServico;

struct PassosDoEnvio {
  INumeracaoEmissao* numeracao = nullptr;
  IGravacaoEmissao* gravacao = nullptr;
  IConstrucaoNota* construcao = nullptr;
  ITransmissorNota* transmissor = nullptr;
  IEnvioServico* servico = nullptr;  // the service-note paths; null where the sale has none
  INotaPapel* notaPapel = nullptr;   // the paper note; null where the sale has none
  IGravacaoImediata* gravacaoImediata = nullptr;  // a note restored from its XML
};

class TEnviaNFe {
 public:
  TEnviaNFe(AmbienteEnvio ambiente, PassosDoEnvio passos) : m_a(std::move(ambiente)), m_p(passos) {}

  // The job: one attempt, the save's second phase for a handled note, the NFC-e's QR-code address and
  // the window's final state. True when the note was handled (the screen may be cleared).
  bool executarEnvio();
  // One attempt; true when the transaction was committed.
  bool processarNota(int indice);

  bool notaPendente() const { return m_pendente; }
  int codigoResposta() const { return m_codigo; }

  static QString mensagemPendente(const QString& numero);

 private:
  enum class Fim { Gravar, Desfazer };
  Fim tratar(RespostaEnvio r);
  Fim consultarAteSaber(const RespostaEnvio& r);
  Fim aceitar(const RespostaEnvio& r, bool denegada);
  Fim recusar(const RespostaEnvio& r);
  Fim guardarSemEnvio(bool contingenciaFSDA);
  Fim entrarOffLine();
  Fim deixarPendente(const QString& xmlAssinado);
  void informar(const QString& t);
  void erro(const QString& t);
  QString servico() const;

  AmbienteEnvio m_a;
  PassosDoEnvio m_p;
  bool m_pendente = false;
  bool m_pularNumero = false;
  int m_codigo = 0;
};
