#pragma once
// What the slip emission form needs from the program around it: the main connection, the program's
// folder (its "Vandrel.ini", its "Imagens" folder, and its "Boletos" folder for the PDFs and the
// remittance files) and the e-mail settings, which the application layer reads from the installation.
#include <QString>

#include "boleto/app/NEGBoleto.h"

namespace db {
class Connection;
}

struct ServicosEmissaoBoleto {
  db::Connection* conexao = nullptr;
  QString pastaDoPrograma;
  ConfiguracaoEmailBoleto email;
  QString telefoneSuporte;  // named in the message about a missing images folder
};
