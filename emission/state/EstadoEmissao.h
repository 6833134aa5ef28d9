#pragma once
// What one document's building, numbering, signing, sending and saving share: the outcome flags of
// the send, the note's XML in its successive forms, its key and protocol, the status letter and the
// server date. One object per main form (two workstations in one process keep theirs apart); only
// the user-interface thread touches it.
#include <QDateTime>
#include <QString>

class IJanelaEmissao;

struct EstadoEmissao {
  // Outcome of one send: reset at its start, kept after it for the save, the follow-up and the clearing.
  bool notaAutorizada = false;  // accepted or denied (also an NFC-e switched to off-line by the send)
  bool falhaRetorno = false;    // the transmission or its answer failed
  bool notaDenegada = false;    // status 301, 302 or 303
  bool notaPendente = false;    // saved, but the authority's answer is not known: nothing is printed for it
  int totalErrosValidacao = 0;

  // Off-line NFC-e contingency (tpEmis 9).
  bool nfceOffline = false;
  bool offLineAutomatico = false;  // switched on by the send itself: clearing the screen switches it off
  QDateTime dataEntradaContingencia;

  // The note on screen.
  QString xmlNotaGerada;  // as built (an NFC-e's replaced by its signed form); empty when building failed
  QString xmlEnviado;     // as signed and transmitted
  QString xmlAutorizadoNF;  // the note with its protocol; empty when none
  QString caminhoXmlDistribuicao;
  QString chaveAcessoNF;
  QString codigoNumericoNF, digitoVerificadorNF;
  QString protocoloNF;
  QString dataHoraRecebimento;
  QString statusLancto;
  int numeroLoteRPS = 0;      // the service note's batch number, drawn with its number
  QString dataServidorTexto;  // dd/mm/yyyy

  IJanelaEmissao* janela = nullptr;  // the emission window while a note is sent

  // The flags of one send back to their start.
  void iniciarEnvio();
  // The texts of the note on screen cleared (after a handled or stored note).
  void limparNota();
  // The screen is cleared: the denial mark goes, and an off-line mode the send switched on ends.
  void cancelarTela();
  // "MM-YYYY" of the server date: the month folder of every file the emission writes.
  QString pastaDoMes() const;
};
