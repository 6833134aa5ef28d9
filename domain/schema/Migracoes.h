#pragma once
// Schema steps of the domain: the ERP's tables, the program's own upgrade of an older ERP
// database and the reference rows of a first run. Versions 1001 to 1999 belong here.
#include "platform/db/Migration.h"

#include <QList>

namespace esquema {

QList<db::Migration> migracoesTabelasErp();
QList<db::Migration> migracoesAtualizacao();
QList<db::Migration> migracoesDadosReferencia();
QList<db::Migration> migracoesItensVenda();  // versions 1040-1059
QList<db::Migration> migracoesTributos();  // versions 1070-1079
QList<db::Migration> migracoesCadastros();
QList<db::Migration> migracoesDialogosItem();  // versions 1320-1339

// Every step above, in version order.
QList<db::Migration> migracoesDominio();

// Brings an ERP database up to what the program needs: adds the missing columns and tables
// and the unique monthly marker of the inventory. Idempotent; runs inside the caller's step.
void atualizarEsquema(db::Connection& c);

}  // namespace esquema
