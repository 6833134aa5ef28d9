#pragma once
// The ERP's stored procedures and functions the program calls, as functions with the same
// parameters and result columns. Each answers an executed query positioned before its first row.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>

namespace esquema {

// The first product found by bar code (TIPO 1), reference (2; dictionary code when the company
// key equals chaveCliente46) or product code (3), of one of the comma-separated item types,
// active only when ATIVO is "S".
db::Query VND_Consultar_Produto_Quelvar(db::Connection& c, const QString& CDPRODUTO, int TIPO,
                                        const QString& DSTIPOITEM, const QString& ATIVO,
                                        const QString& chaveCliente46 = QString());

// The lines of one pre-sale for import; listarTodas "N"/"A": pre-sales not yet printed, "S": with an
// object; Ordenacao 0 code, 1 name, 2 reference, 3 shelf, 4 item row (anything else: 4).
db::Query VND_ORCAMENTO_NFE(db::Connection& c, const QString& N_ORCAMENTO, const QString& listarTodas,
                            int Ordenacao = 4);

// How many units of a composite product its components' stock allows (0 without components).
int getEstoqueProdutoComposto(db::Connection& c, int codigoProduto, int comReservas);

// The parts of a comma-separated list, blanks trimmed, empty parts dropped.
QStringList split(const QString& lista);

}  // namespace esquema
