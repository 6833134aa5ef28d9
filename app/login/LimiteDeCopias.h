#pragma once
// The login's limit of running copies: at most two copies on a machine, and never two on the same
// database. Built on the instance slots of the general helpers.
#include <QString>

// Empty when this copy may run (it is then recorded in a slot); otherwise the message to show before the
// program ends.
QString aplicarLimiteDeCopias(const QString &banco);
// True when a running copy of this machine records the database in one of the two slots.
bool baseJaEmUsoNestaMaquina(const QString &banco);
// State 0 takes slot 1, state 1 the free one of the two (slot 2 first); false when none could be taken.
bool registrarBancoEmUso(int estado, const QString &banco);
