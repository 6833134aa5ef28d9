#pragma once
// Tables of the ERP the start-up and the self-update read, made when an older database lacks them:
// the accountant's row (CONTABILISTA) and the program versions (ProgramasVandrel, with the
// detached signature of each executable in its own column, which the ERP's programs ignore).
// Versions 5101 to 5199 belong here.
#include <QList>

#include "platform/db/Migration.h"

QList<db::Migration> migracoesDoShell();
