#pragma once
// Loyalty: the last use and the last reset of a customer's points, prizes and their kinds, and
// the record of a prize taken on a sale.
#include "domain/model/DOMPessoa.h"
#include "domain/model/DOMPremio.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <memory>

class TDAOUsoPontos {
 public:
  // Date and time of the sale on which the customer last used points; invalid when none.
  static QDateTime GetUltimaDataDeUsoDePontos(db::Connection& c, const TCliente& cliente);
  static QDateTime GetUltimaDataZerouPontos(db::Connection& c, const TCliente& cliente);
  // Inside the caller's transaction (the sale's second save phase). Throws DbError
  // "Erro ao registrar uso de pontos. Motivo: ..." so that the save rolls back.
  static void RegistraUsoPontosFidelidade(db::Connection& c, const TPremio& Premio, const TCliente& Cliente,
                                          const QString& dsLancamento, const QString& dsStatus,
                                          const QDateTime& agora = QDateTime::currentDateTime());
};

class TDAOTipoPremio {
 public:
  static std::unique_ptr<TTipoPremio> GetTipoPremio(db::Connection& c, int idTipo);  // always an object
};

class TDaoPremio {
 public:
  static std::unique_ptr<TPremio> getPremio(db::Connection& c, int idPremio);  // always an object
  // Prizes within reach of the given points on the given day, by id and value.
  static Lista<TPremio> getPremios(db::Connection& c, const TCliente& Cliente, int pontos, const QDate& hoje);
  // Compares with the server's current date and time.
  static bool VerificaSeClienteFoiContempladoFidelidade(db::Connection& c, int pontos);
};
