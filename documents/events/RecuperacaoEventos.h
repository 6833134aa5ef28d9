#pragma once
// Settles this workstation's open rows of the events journal, oldest first, at every login: an event
// whose answer never came is looked up among the note's events at the authority (a voiding, which has
// no consultation, is asked again: a range already voided answers 563); one the authority holds is
// written into the books once; one it never got is closed as refused. A row that cannot be settled now
// waits for the next login.
#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
class BackendEventos;

struct AmbienteRecuperacaoEventos {
  db::Connection* conexao = nullptr;
  BackendEventos* backend = nullptr;
  QString estacao, pastaPrograma;
  QDate dia;         // the server's date: the month folders of the copies
  QString uf;        // the issuer's state, of the voided launches
  int tpEmis = 1;    // of the correction letters' rows
};

// One line per row settled or left waiting, for the operator.
QStringList recuperarEventos(const AmbienteRecuperacaoEventos& a);
// Whether this workstation has open rows (the usual login has none and sets up no back-end).
bool eventosAbertos(db::Connection& c, const QString& estacao);
