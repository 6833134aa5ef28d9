#pragma once

#include <QByteArray>
#include <QString>

// The built-in service-address tables by name ("FxNFeServicos", "FxNFSeServicos"; case ignored);
// empty for a name that has no table.
QByteArray TextoTabelaEmbutida(const QString& nome);
