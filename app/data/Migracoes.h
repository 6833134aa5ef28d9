#pragma once
// Every schema step of the program, in one list, for the start-up's runner.
// Each folder that owns tables contributes its steps here.
#include <QList>

#include "platform/db/Migration.h"

QList<db::Migration> migracoesDoPrograma();
