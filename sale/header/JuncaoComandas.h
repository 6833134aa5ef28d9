#pragma once
// The reads and the merge of the comanda window: the open pre-sale of a comanda at a table, and two
// or more comandas merged into one new pre-sale numbered from the sale counter, in one transaction
// (all or nothing: a failing statement rolls everything back and its error reaches the caller).
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace db {
class Connection;
}

struct ComandaListada {
  QString comanda;
  int mesa = 0;
  int orcamento = 0;
};

namespace comandas {

// The pre-sale of the open comanda at that table whose pre-sale is not yet launched; 0 when none.
int buscarOrcamentoDaComanda(db::Connection& c, int mesa, const QString& comanda);
// The active customer whose name holds "CONSUMIDOR" with the highest code; 1 when none.
int getCodigoConsumidor(db::Connection& c);
// The new pre-sale's number. Each source is closed by `finalizar` (on the same connection, inside
// the transaction) and its table added to `mesas`.
int juntarComandas(db::Connection& c, const QList<ComandaListada>& listadas, std::vector<int>& mesas,
                   const std::function<void(int orcamento)>& finalizar, const QDateTime& agora);

}  // namespace comandas
