#pragma once
// The follow-up's slip step in the running program: the sale customer's open receivable instalments of
// this sale due in the store credit's range, handed to the slip emission form with the operator, the
// main connection and the slip e-mail settings of the installation ("Instalacao.ini" [Boleto]: Remetente,
// RemetenteAlternativo, CnpjRemetenteAlternativo, Rodape, and Telefone for the images-folder message; the
// relay is the one of [Email]).
#include <QDate>
#include <QString>

#include "boleto/app/ServicosEmissaoBoleto.h"

struct EstadoPrincipal;
namespace db {
class Connection;
}

ServicosEmissaoBoleto servicosBoletoDoPrograma(db::Connection& c, const QString& pastaDoPrograma);

// The customer chosen on the sale screen, else the note recipient's; errors reach the caller.
void emitirBoletosDaVenda(db::Connection& c, const EstadoPrincipal& e, const QString& pastaDoPrograma, const QDate& de,
                          const QDate& ate);
