#pragma once
// The data folder and the embedded database hold the users' passwords and the shop's customers: only
// the account that runs the program may read them. Files the program creates are its owner's alone
// (umask 077); the folder is made 0700 and an existing database file with its WAL, shared-memory and
// journal files 0600. A file that cannot be changed is left as it is (a read-only medium).
#include <QString>

namespace db {
class Connection;
}

// At start-up, before anything is written.
void protegerPastaDeDados(const QString& pasta);
// Once the connection is open: an SQLite database and its side files.
void protegerArquivosDoBanco(const db::Connection& c);
