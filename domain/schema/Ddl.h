#pragma once
// DDL written once for both databases: {money}, {float}, {date}, {datetime}, {blob} and {id}
// (an identity primary key) become the dialect's column types.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace esquema {

QString ddl(const db::Dialect& d, QString texto);
void executarDdl(db::Connection& c, const QStringList& comandos);

// Catalogue look-ups, compared without case as the ERP's collation does.
bool tabelaExiste(db::Connection& c, const QString& tabela);
bool colunaExiste(db::Connection& c, const QString& tabela, const QString& coluna);

// Adds the column when the table lacks it; the definition is in the form of ddl().
// Answers whether it was added.
bool adicionarColunaSeFaltar(db::Connection& c, const QString& tabela, const QString& coluna,
                             const QString& definicao);
// Runs the CREATE TABLE (in the form of ddl()) when the table is missing; answers whether it ran.
bool criarTabelaSeFaltar(db::Connection& c, const QString& tabela, const QString& criacao);

}  // namespace esquema
