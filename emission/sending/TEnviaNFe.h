#pragma once
// One NF-e or NFC-e from the confirmed sale to the authority and back, run inside the emission
// window's modal loop. No transaction is held across the exchange: the number is drawn and its journal
// row committed first; the header and the signed note are committed (row "enviando") before the note
// leaves; the answer is a commit of its own ("autorizado", "denegado"), then the save's second phase
// ("gravado"). A refused note gives its number back (or leaves it to be voided); a pending note is
// never re-keyed: the journal's recovery consults it later. Before each note the journal's rows of
// this workstation are settled, and a number that cannot be stops its series.
#include <QString>

#include <functional>

#include "emission/saving/DiarioEmissao.h"
#include "emission/sending/PassosEmissao.h"
#include "emission/sending/RecuperacaoEmissao.h"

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
  QString estacao;  // the journal's owner of the rows; empty: this computer and program folder
  // The crash mirror of the sale removed: the authority holds its note, so it is never offered again.
  std::function<void()> limparEspelho;
};

class IEnvioServico;
class IRegistrosDiario;

struct PassosDoEnvio {
  INumeracaoEmissao* numeracao = nullptr;
  IGravacaoEmissao* gravacao = nullptr;
  IConstrucaoNota* construcao = nullptr;
  ITransmissorNota* transmissor = nullptr;
  IEnvioServico* servico = nullptr;  // the service-note paths; null where the sale has none
  INotaPapel* notaPapel = nullptr;   // the paper note; null where the sale has none
  IGravacaoImediata* gravacaoImediata = nullptr;  // a note restored from its XML
  IRegistrosDiario* registros = nullptr;  // what settling a journal row writes
};

class TEnviaNFe {
 public:
  TEnviaNFe(AmbienteEnvio ambiente, PassosDoEnvio passos) : m_a(std::move(ambiente)), m_p(passos) {}

  // The job: one attempt, the save's second phase for a handled note, the NFC-e's QR-code address and
  // the window's final state. True when the note was handled (the screen may be cleared).
  bool executarEnvio();
  // One attempt; true when the note was handled (accepted, kept off-line or left pending).
  bool processarNota(int indice);
  // This workstation's journal rows settled now (the login's run, and before every note).
  ResultadoRecuperacao recuperar();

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
  Fim outraChave(const RespostaEnvio& r);
  bool reservarNumero();
  bool registrarEnvio(Currency comissao, bool semEnvio);
  void desfazerNumero(const QString& motivo);
  void erroDeBanco(const QString& etapa, const std::exception& e);
  DiarioEmissao diario() const;
  AmbienteRecuperacao ambienteRecuperacao(DiarioEmissao& d, EstadoEmissao& rascunho);
  QString modelo() const { return m_a.isNFC ? QStringLiteral("65") : QStringLiteral("55"); }
  void informar(const QString& t);
  void erro(const QString& t);
  QString servico() const;

  AmbienteEnvio m_a;
  PassosDoEnvio m_p;
  bool m_pendente = false;
  bool m_numeroGasto = false;
  qint64 m_idDiario = 0;
  QString m_serie;
  int m_codigo = 0;
};
