#pragma once
// The voiding of a range of NF-e or NFC-e numbers: the request journalled and sent through the back-end,
// its answer journalled, then every voided number recorded (a new launch, or an existing one that never
// went out stripped of its cash, items with their stock reversed, and instalments) with the audit row and
// the journal row closed in one transaction. A database failure after the authority voided is said and
// leaves the window filled; the login completes it. A range the authority holds voided (563) is voided.
#include <QDate>
#include <QString>

#include <functional>

#include "documents/events/BackendEventos.h"
#include "documents/events/DiarioEventos.h"

namespace db {
class Connection;
}

struct PedidoInutilizacao {
  QString ano, serie, modelo, inicial, final, justificativa;
};

struct AmbienteInutilizacao {
  db::Connection* conexao = nullptr;
  std::function<BackendEventos*()> backend;
  std::function<QDate()> dataServidor;
  QString vEstado;
  int cdUsuario = 0;
  QString estacao;  // this workstation's name in the events journal
};

// The number as recorded: at least 3 digits for model 65, 7 otherwise.
QString numeroInutilizado(const QString& modelo, int numero);

// True when the authority voided the range (the window is then cleared).
bool InutilizarNF(const AmbienteInutilizacao& a, const PedidoInutilizacao& p);
// The rows of the voided range, in one transaction of its own; throws db::DbError.
void gravarInutilizacao(db::Connection& c, const PedidoInutilizacao& p, const QDate& dia, const QString& uf);
// The same with its audit row and the journal row closed (`diario` > 0), in one transaction.
void gravarInutilizacaoAuditada(db::Connection& c, const PedidoInutilizacao& p, const QDate& dia, const QString& uf,
                                int cdUsuario, qint64 diario);
// A journalled voiding: sent again when its answer never came (the authority answers 563 for a range it
// holds), recorded once accepted. The operator's line; empty when it must wait.
QString concluirInutilizacaoDoDiario(BackendEventos& b, db::Connection& c, DiarioEventos& diario, LinhaEvento l,
                                     const QDate& dia, const QString& uf);

// The range voided at the authority and recorded, with no window: the protocol (empty when the authority
// held it voided already), or the reason it was not.
struct ResultadoInutilizacao {
  QString protocolo, motivo;
  bool feita = false;
  bool inutilizada() const { return feita; }
};
ResultadoInutilizacao inutilizarSemJanela(BackendEventos& b, db::Connection& c, const PedidoInutilizacao& p, const QDate& dia,
                                          const QString& uf);
