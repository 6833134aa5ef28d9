#pragma once
// What the sending job asks of its neighbours, one narrow interface each: the number and the header
// written in the job's short transactions, the save's second phase, the building of the note, and the
// back-end that signs, validates, transmits and consults it.
#include <QString>

#include "platform/core/Currency.h"

struct EstadoEmissao;
class IJanelaEmissao;

// Numbers of the note, read and advanced inside a short transaction of their own (the row stays locked
// until the journal's row is committed with them).
class INumeracaoEmissao {
 public:
  virtual ~INumeracaoEmissao() = default;
  virtual QString getNumeroNotaFiscal() = 0;  // empty when none could be read
  virtual void salvarTabSequecial() = 0;
  // The call ticket drawn with the last number; 0 when none was.
  virtual int senhaPainel() const { return 0; }
};

// The save of the sale around the send.
class IGravacaoEmissao {
 public:
  virtual ~IGravacaoEmissao() = default;
  virtual Currency calcularComissaoItens() = 0;
  // The sale header, inside the open transaction.
  virtual void salvarTabLancto(Currency comissao) = 0;
  // The recipient code the header is written with (with the status letter, how the journal finds it).
  virtual int codigoPessoa() = 0;
  // The stock the second phase will move, kept in the journal with the signed note; empty when none.
  virtual QString estoqueDaNota() { return QString(); }
  // The receivables the second phase will write, kept likewise; empty when none.
  virtual QString financeiroDaNota() { return QString(); }
  // The links to the sale's pre-sales, comandas, orders and coupons it will write, kept likewise.
  virtual QString origensDaNota() { return QString(); }
  // The rest the second phase will write (returns, credits, consignment, loyalty, audit rows), kept likewise.
  virtual QString complementoDaNota() { return QString(); }
  // Second phase, in its own transaction; denegada stores the note as denied.
  virtual bool salvarNotaFiscal_Fase2(bool denegada) = 0;
};

// A note saved in both phases with nothing sent, each phase committed at once: a shop's paper note, or
// a note already issued that was restored from its XML (it keeps its number, key and protocol).
class IGravacaoImediata {
 public:
  virtual ~IGravacaoImediata() = default;
  // False (after the save's own message) when the note was not saved.
  virtual bool salvarNasDuasFases() = 0;
};

// A shop that issues paper product notes: saved at once, and printed on the continuous form.
class INotaPapel : public IGravacaoImediata {
 public:
  // Raises std::runtime_error with the reason when the note cannot be printed.
  virtual void ImprimeNotaVinteItens() = 0;
};

// The note built from the sale into the emission state (xmlNotaGerada, key) or into the NF-e
// component; reads the off-line flag of the state for its form of emission.
class IConstrucaoNota {
 public:
  virtual ~IConstrucaoNota() = default;
  virtual bool notaEletronicaFlexDocs() = 0;
  virtual QString serieDaNota() const = 0;
};

// How one transmission ended.
enum class Desfecho {
  Autorizada,  // 100, 150
  Denegada,    // 110, 301, 302, 303
  Duplicada,   // 204: the number is taken, by this note or by another
  OutraChave,  // 539: the number is taken by a note of another key, named in the answer's text
  Recusada,    // any other answer of the authority: nothing stands there
  NaoEnviada,  // the request never left (no connection)
  Incerta,     // it may have reached the authority: only a consultation tells
};

struct RespostaEnvio {
  Desfecho desfecho = Desfecho::NaoEnviada;
  int codigo = 0;         // the authority's status, or the transmission failure's code
  QString motivo;
  QString protocolo, dhRecbto;
  QString xmlAssinado;    // the note as transmitted
  QString xmlAutorizado;  // nfeProc; empty when none
};

struct RespostaConsulta {
  bool respondeu = false;  // false: the consultation itself failed
  int cStat = 0;
  QString motivo, protocolo, dhRecbto;
  bool digestConfere = false;  // the protocol's digest is this note's
  QString xmlAutorizado;       // nfeProc built from this note and the consulted protocol
};

// One back-end (the closed component, or the NF-e component).
class ITransmissorNota {
 public:
  virtual ~ITransmissorNota() = default;
  // Signs (an NFC-e here, with its QR-code supplement) and validates against the layout; marks
  // and error lines go to the window.
  virtual bool ValidarXML(EstadoEmissao& estado, IJanelaEmissao* janela) = 0;
  // `servico` is the web-service code (the state, "svrs", "SVC-AN", "SVC-RS").
  virtual RespostaEnvio enviar(EstadoEmissao& estado, const QString& servico, bool sincrono) = 0;
  virtual RespostaConsulta consultar(EstadoEmissao& estado, const QString& servico) = 0;
  // Another key than the loaded note's (the one the authority holds for its number): status and protocol.
  virtual RespostaConsulta consultarChave(EstadoEmissao& estado, const QString& servico, const QString& chave) = 0;
  // The note as signed (signing it when the back-end signs only while sending): what an off-line or
  // pending note is kept as.
  virtual QString notaAssinada(EstadoEmissao& estado) = 0;
  // A stored signed note made the one to send, as it is (its digest is printed in its QR code).
  virtual bool carregarNota(EstadoEmissao& estado, const QString& xml) = 0;
};
