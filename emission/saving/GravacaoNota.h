#pragma once
// The save of an issued note in two transactions on the main connection. Phase 1 draws the number,
// advances the counter and writes the sale header; phase 2, once the note was accepted (or needs no
// authority), writes the rest of the sale in one transaction: a failing step rolls back every row of
// its own, leaves the header and the issued note as they are, writes the two failure files and tells
// the operator the note and the reason.
//
// The sending job runs phase 1 itself inside the write transaction it holds open while the note is
// built and sent: sortearNumero(), avancarNumero(), salvarTabLancto(), then commit or roll back; after
// the commit it calls salvarNotaFiscal_Fase2().
#include <QString>

#include "emission/saving/ContextoGravacao.h"
#include "emission/saving/NumeracaoNotas.h"
#include "platform/db/Connection.h"

class GravacaoNota {
 public:
  GravacaoNota(db::Connection& conexao, ContextoGravacao contexto);

  // Inside the caller's db::Transaction with db::Lock::Write. The number goes into numeroDaNota of
  // the sale (and the batch and call-ticket numbers with it); empty on failure, reason in ultimoErro().
  QString sortearNumero();
  void avancarNumero();  // throws DbError
  // The call ticket the last draw took; 0 when it took none.
  int senhaSorteada() const { return m_senha; }
  // Inserts the header; answers the status letter, also kept in the emission state. Throws DbError.
  QString salvarTabLancto(double comissao, const QString& cancelado);
  // The stock phase 2 will move, as the journal keeps it with the signed note (textoDoEstoque).
  QString estoqueDaNota();
  // The receivables phase 2 will write (with the cheques received and the
  // other cards' launches), kept likewise (textoDoFinanceiro); empty
  // when they cannot be kept.
  QString financeiroDaNota();
  // The links to the sale's pre-sales, comandas, orders and coupons phase 2 will write, kept likewise
  // (textoDasOrigens).
  QString origensDaNota();
  // The rest phase 2 writes besides them (returns, customer credit, reference, carrier, consignment, credit
  // write-off, loyalty, audit rows), kept likewise (textoDoComplemento).
  QString complementoDaNota();
  // The note's commission, each item's set (before any transaction is opened).
  double calcularComissaoItens();

  // Phase 1 committed at once: the status letter, or empty (after its message) when nothing was saved.
  QString salvarNotaFiscal_Fase1(const QString& cancelado);
  // Phase 2: true when committed. cancelado "S" for a denied note or a cancelled coupon.
  bool salvarNotaFiscal_Fase2(const QString& cancelado);
  // Both phases in one transaction, for a note that goes to no authority (on paper, restored from
  // its XML): true when all was committed; otherwise nothing stays, whatever failed or dropped
  // half-way (a lost database connection included), and the operator was told why.
  bool salvarInteira(const QString& cancelado);
  // Removes the header of phase 1 after a failed sending, on the caller's transaction; a service
  // note's number is given back only while it is the last drawn. Empty number: the note on screen.
  void Deletar_NF(const QString& numeroLancamento, int codigoPessoa);

  const QString& ultimoErro() const { return m_erro; }
  // The step text of the last failed phase 2; empty when it committed.
  const QString& etapaQueFalhou() const { return m_etapaFalha; }

 private:
  NotaNumerada notaNumerada() const;
  bool notaNaoSalvaNoBanco();
  db::Connection& m_c;
  ContextoGravacao m_ctx;
  QString m_erro, m_etapaFalha;
  int m_senha = 0;
};

// The sale's items numbered 1, 2, 3 ... in list order (after cancelled items left gaps).
void renumerarItens(EstadoPrincipal& estado);
