#pragma once
// The sale receipt and the customer-return slip of the continue command in the running program:
// the receipt in 40 columns on the receipt printer or as the A4 receipt report, the return on the
// receipt printer and as the 80-column report as the station's switches ask, and the duplicates.
#include <QString>

#include "emission/followup/PassosContinuacao.h"
#include "emission/receipts/ReciboVenda.h"

class EstacaoImpressao;
struct EstadoPrincipal;
struct TConfiguracaoPrincipal;
namespace db {
class Connection;
}

// The receipt's values as the continue command gives them (bank slip, deposit and observation empty).
ReciboVenda reciboDaContinuacao(const ReciboContinuacao& r);
// Asks 40 columns or A4 and prints there; database errors reach the caller.
void imprimirReciboVendaNoPrograma(EstacaoImpressao& e, db::Connection& c, const ReciboVenda& r, const QString& pastaDoPrograma);
// The return as the station's switches ask: the 80-column report (previewed, printed from there)
// first, then the slip on the receipt printer.
void imprimirDevolucaoNoPrograma(EstacaoImpressao& e, db::Connection& c, const TConfiguracaoPrincipal& cfg, const EstadoPrincipal& estado,
                                 const DevolucaoContinuacao& d);
// The sale's open instalments as duplicates, previewed; nothing when none is open.
void imprimirDuplicatasNoPrograma(db::Connection& c, const EstadoPrincipal& estado);
