#pragma once
// Small look-ups on the shared database. Each takes the connection to use (the data module's main
// connection `Conexao` unless stated); database failures reach the caller as db::DbError.

#include "platform/db/Connection.h"

#include <QString>

// `nmEmpresa` of the configuration row; empty when there is no row.
QString NomeEmpresaConfiguracao(db::Connection &conexao);
// `livraria` of the configuration row as a flag; false when there is no row.
bool ConfiguracaoLivraria(db::Connection &conexao);
// The name of the database that the connection string reaches, on a connection of its own:
// the database name on PostgreSQL, the database file on SQLite.
QString NomeDoBancoConectado(const QString &connectionString);
// The next cash-register number no workstation has opened a coupon with (1 on an empty table).
int ProximoCaixaLivre(db::Connection &conexao);
// True when the customer already has a model-55 note in the server's current month: issued ('C') by
// issue date, or received ('D') by entry date.
bool ClienteTemNFeNoMes(db::Connection &conexao, int cdPessoa);
