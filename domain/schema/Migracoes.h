#pragma once
// Schema steps of the domain: the ERP's tables, the program's own upgrade of an older ERP
// database and the reference rows of a first run. Versions 1001 to 2999 belong here.
#include "platform/db/Migration.h"

#include <QList>

namespace esquema {

QList<db::Migration> migracoesTabelasErp();
QList<db::Migration> migracoesAtualizacao();
QList<db::Migration> migracoesDadosReferencia();
QList<db::Migration> migracoesItensVenda();  // versions 1040-1059
QList<db::Migration> migracoesTributos();  // versions 1070-1079
QList<db::Migration> migracoesCadastros();
QList<db::Migration> migracoesCabecalho();  // versions 1300-1319
QList<db::Migration> migracoesDialogosItem();  // versions 1320-1339
QList<db::Migration> migracoesNota();  // versions 1340-1369
QList<db::Migration> migracoesPagamento();  // versions 1370-1399
QList<db::Migration> migracoesRecibos();  // versions 1400-1409, 2150
QList<db::Migration> migracoesItensNota();  // versions 1440-1444
QList<db::Migration> migracoesFinanceiro();  // versions 1450-1469
QList<db::Migration> migracoesEnvio();  // versions 1470-1479
QList<db::Migration> migracoesCaixa();  // versions 1510-1519
QList<db::Migration> migracoesImportacoes();  // versions 1480-1489
QList<db::Migration> migracoesDocumentos();  // versions 2300-2349, 2460-2479, 2660
QList<db::Migration> migracoesDiarioEmissao();  // versions 2000-2049, 2500, 2600, 2610, 2620, 2630: the emission journal; 2640: the events journal
QList<db::Migration> migracoesEventos();  // versions 2250-2259
QList<db::Migration> migracoesBoleto();  // versions 2400-2419, 2650, 2680: bank-slip accounts, slips
QList<db::Migration> migracoesTiposLancamento();  // versions 2430-2439: the sales' entry type

// Every step above, in version order.
QList<db::Migration> migracoesDominio();

// Brings an ERP database up to what the program needs: adds the missing columns and tables
// and the unique monthly marker of the inventory. Idempotent; runs inside the caller's step.
void atualizarEsquema(db::Connection& c);

}  // namespace esquema
