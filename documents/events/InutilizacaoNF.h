#pragma once
// The voiding of a range of NF-e or NFC-e numbers: the request through the back-end, then every voided
// number recorded in one transaction (a new launch, or an existing one that never went out stripped of
// its cash, items with their stock reversed, and instalments), then the audit row. A database failure
// after the authority voided is said and leaves the window filled.
#include <QDate>
#include <QString>

#include <functional>

#include "documents/events/BackendEventos.h"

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
};

// The number as recorded: at least 3 digits for model 65, 7 otherwise.
QString numeroInutilizado(const QString& modelo, int numero);

// True when the authority voided the range (the window is then cleared).
bool InutilizarNF(const AmbienteInutilizacao& a, const PedidoInutilizacao& p);
// The rows of the voided range, in one transaction of its own; throws db::DbError.
void gravarInutilizacao(db::Connection& c, const PedidoInutilizacao& p, const QDate& dia, const QString& uf);

// The range voided at the authority and recorded, with no window: the protocol, or empty with the reason.
struct ResultadoInutilizacao {
  QString protocolo, motivo;
  bool inutilizada() const { return !protocolo.isEmpty(); }
};
ResultadoInutilizacao inutilizarSemJanela(BackendEventos& b, db::Connection& c, const PedidoInutilizacao& p, const QDate& dia,
                                          const QString& uf);
