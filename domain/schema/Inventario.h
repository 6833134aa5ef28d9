#pragma once
// The monthly stock-inventory snapshot: once per month, for the month before the server's
// current date, recorded in Inventario.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

namespace esquema {

// Month key: the month without leading zero followed by the four-digit year (March 2023 -> 32023).
int chaveInventario(int mes, int ano);
// Key of the month before the given date (January goes to December of the year before).
int chaveMesAnterior(const QDate& data);

// Copies every product whose tax code is not a service into Ite_Inventario (the stored procedure
// SP_INVENTARIO of the ERP, same parameters), one product at a time: a product whose row fails is
// written to InventarioProdutoErro and copied again in the reduced form (quantities, prices and
// average cost; final costs 0; the rest empty), so one bad row never stops the month. Runs inside the
// caller's transaction.
void SP_INVENTARIO(db::Connection& c, int ANO, const QString& DSALTERACAO);

enum class ResultadoInventario { Executado, JaFeito };

// Takes the month's snapshot unless it was taken: the marker row and the snapshot are written
// in one transaction, and the marker's unique key keeps a second workstation from taking it again.
// Throws DbError ("Não foi possível completar rotina de inventário! ...") on any other failure,
// leaving neither marker nor snapshot.
ResultadoInventario gerarinventario(db::Connection& c);
ResultadoInventario gerarinventario(db::Connection& c, const QDate& dataServidor);

}  // namespace esquema
