#pragma once
// The workstation's settings file written once, when it is missing: every key the login reads, at the
// value a new installation starts from, and this workstation's cash-register number drawn by the
// login's own rule. A file that exists is never touched; a write that fails raises ErroIni.
#include <QString>

namespace db {
class Connection;
}

// True when the file was written now.
bool criarVandrelIniSeFaltar(db::Connection& c, const QString& pasta);
