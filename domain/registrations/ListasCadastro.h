#pragma once
// The pick lists of the customer registry that come from the employees and equipment: salesmen,
// contract technicians and equipment. Job names compare in upper case, as the ERP's own database
// does (its collation ignores letter case). Failures reach the caller as DbError.
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

struct ItemLista {
  QString nome;
  int codigo = 0;
};

// Employees whose job is "Vendedor" or "ATENDENTE", by name; only active ones when asked.
QList<ItemLista> vendedoresDoCadastro(db::Connection& c, bool somenteAtivos);
// Active employees whose job is "VENDEDOR", "CAIXA", "MECANICO" or "TÉCNICO", by name.
QList<ItemLista> tecnicosDoContrato(db::Connection& c);
// Every equipment (Objeto) by model.
QList<ItemLista> equipamentosDoContrato(db::Connection& c);
