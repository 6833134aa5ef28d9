#pragma once
// The issuer's company must be filled in before the login reads the configuration row. A station whose
// first access declined the sample company is told what is missing and offered it again at every login,
// so it is never left without a way in.
namespace db {
class Connection;
}

// True when the company is there (or the sample company was just taken); false leaves the login open.
bool conferirEmpresaEmitente(db::Connection &c);
