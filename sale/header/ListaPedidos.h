#pragma once
// The reads of the order list "Lista de pedidos do cliente": the customer's open orders not yet
// invoiced within the dates, and the items of one of them. Values bound; a failing statement raises
// the data layer's error unchanged.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

namespace listapedidos {

struct Pedido {
  QString numero;
  Currency valor;
  QDate data;
};

struct ItemPedido {
  int codigo = 0;
  QString descricao;
  double quantidade = 0, valor = 0, total = 0;
};

struct Filtro {
  int cliente = 0;
  QDate inicio, fim;
  QString numero;          // the number starts with it
  QStringList escolhidos;  // already chosen: left out
};

QList<Pedido> pedidos(db::Connection& c, const Filtro& f);
QList<ItemPedido> itens(db::Connection& c, const QString& numero, int cliente);

}  // namespace listapedidos
