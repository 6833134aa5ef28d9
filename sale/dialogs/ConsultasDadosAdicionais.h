#pragma once
// What the additional data reads of the database before it is composed: the additional messages of
// a customer, its products and its state; a person's name; the tax situations of the reference table.
// Database failures propagate.
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
class TCliente;

// The distinct message texts, ordered, of the customer's code ('C'), the products ('P') and the
// customer's address state ('E'); the codes are bound as values.
QStringList GetListaMensagens(db::Connection& c, const TCliente& cliente, const QList<int>& produtos);
// The person's name; empty when there is no such person or the code is no number.
QString nomeDaPessoa(db::Connection& c, const QString& codigo);
QStringList cstsDaTabela(db::Connection& c);
