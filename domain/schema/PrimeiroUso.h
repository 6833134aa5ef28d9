#pragma once
// First run of an empty database: the first administrator (name and password asked of the user,
// never built in) and the optional demonstration data.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace esquema {

// Rights codes the program tests; the first administrator gets every kind of access to each.
QStringList direitosDoAdministrador();

bool existeUsuario(db::Connection& c);

// Stores the user with the password in the form the login checks (cifrarSenha is the login's
// password transform). Refuses an empty name or password, a name over 30 characters, and a
// database that already has a user (std::invalid_argument with the message for the user).
// Answers the administrator's person code.
int criarPrimeiroAdministrador(db::Connection& c, const QString& nome, const QString& senha,
                               const std::function<QString(const QString&)>& cifrarSenha);

// The job "VENDEDOR" (created when the database has none): its code.
int cargoVendedor(db::Connection& c);
// The employee becomes a salesman: without the sample company nobody else sells yet, and the
// customer registry saves no customer without one.
void tornarVendedor(db::Connection& c, int cdPessoa);

// A sample company in the homologation environment with a few products and customers, marked
// as sample data. Refuses a database that already has products (std::invalid_argument).
void criarDadosDemonstracao(db::Connection& c);
// The sample company also renders a service (code 6, "MANUTENCAO DE COMPUTADOR", item 14.01, ISS at 5 %,
// the CNAE codes a service note offers) under that municipal registration; after criarDadosDemonstracao.
void criarServicoDemonstracao(db::Connection& c, const QString& inscricaoMunicipal);

}  // namespace esquema
