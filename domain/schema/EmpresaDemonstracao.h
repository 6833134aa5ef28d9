#pragma once
// The sample company, and on a data folder the demonstration's set-up marked ("Demonstracao.ini") the
// security code and certificate its local authority accepts and, where a local municipality serves it too,
// the service the company renders there. A real station has no such file: nothing here reaches an authority.
#include <QString>

namespace db {
class Connection;
}

// The sample company filled in, inside one write transaction, with the folder's demonstration settings.
// Refuses a database that already has products (std::invalid_argument).
void preencherEmpresaDemonstracao(db::Connection &c);

// The station is in the demonstration while its security code is the one the folder's mark names; a shop
// that sets its own code has left it.
bool estacaoEmDemonstracao(const QString &cscDaEstacao);

// The serial of the certificate the demonstration's authority issued at its last start (it issues one anew
// each time); empty outside the demonstration.
QString serieCertificadoDemonstracao(const QString &cscDaEstacao);

// What the main window's status bar says in the demonstration.
QString textoEstacaoDemonstracao();
