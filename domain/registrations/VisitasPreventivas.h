#pragma once
// The preventive visits of a service contract, opened as calls in Chamado: the dates of the plan
// and the calls of one press of the button, all in one transaction (a failure leaves no call).
#include "domain/registrations/Cliente.h"
#include "platform/db/Connection.h"

#include <QList>

// Quarterly plan for customer types 2 and 3 (the first days of March, June, September and
// December after today); otherwise the period spread over the visits, each on the first day of a
// later month, never after the end.
QList<QDate> planoVisitas(int tipoCliente, const QDate& hoje, const ContratoCliente& contrato);

// The questions the opening asks; the window answers them.
class PerguntasVisitas {
 public:
  virtual ~PerguntasVisitas() = default;
  virtual bool cadastrarMesmoAssim(const QString& nomeCliente) = 0;  // it has open calls
  virtual bool estenderAoTipo(int quantidade) = 0;                  // same-type customers
};

struct PedidoVisitas {
  int cliente = 0;
  QString nome;
  int tipoCliente = 0;
  ContratoCliente contrato;
};

// Answers the number of calls written; throws DbError (nothing written then).
int abrirChamadosPreventivos(db::Connection& c, const PedidoVisitas& pedido, const QDate& hoje,
                             PerguntasVisitas& perguntas);
