#pragma once
// Deletion of a customer: refused while it has sales or equipment, else every row of it in one
// transaction (a failure leaves every row in place and reaches the caller as DbError).
#include "platform/db/Connection.h"

enum class ImpedimentoExclusao { Nenhum, Lancamentos, Equipamentos };

ImpedimentoExclusao impedimentoExclusao(db::Connection& c, int codigo);
void excluirCliente(db::Connection& c, int codigo, bool juridica);
