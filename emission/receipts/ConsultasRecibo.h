#pragma once
// The look-ups the slips make in the shop's database.
#include <QString>

namespace db {
class Connection;
}

// The person's name; empty when the code is not a number or names nobody.
QString NomeDaPessoa(db::Connection& c, const QString& codigo);
