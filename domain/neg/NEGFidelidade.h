#pragma once
// Loyalty rules: the counting window of a customer's points and the prizes within reach.
#include "domain/dao/DAOFidelidade.h"

#include <QDateTime>

class TNEGUsoPontos {
 public:
  // First day of the counting window: never before the customer joined, the last use or reset of
  // points, nor more than the factor's expiry days before today.
  static QDate GetUltimaDataDeUsoDePontos(db::Connection& c, const TCliente& cliente, const QDate& hoje);
  // Nothing to record without a prize.
  static void RegistraUsoPontosFidelidade(db::Connection& c, const TPremio* Premio, const TCliente& Cliente,
                                          const QString& dsLancamento, const QString& dsStatus,
                                          const QDateTime& agora = QDateTime::currentDateTime());
};

class TNegTipoPremio {
 public:
  static std::unique_ptr<TTipoPremio> GetTipoPremio(db::Connection& c, int idTipo) {
    return TDAOTipoPremio::GetTipoPremio(c, idTipo);
  }
};

class TNegPremio {
 public:
  static Lista<TPremio> getPremios(db::Connection& c, const TCliente& Cliente,
                                   const QDateTime& agora = QDateTime::currentDateTime());
  static bool VerificaSeClienteFoiContempladoFidelidade(db::Connection& c, const TCliente& Cliente,
                                                        const QDateTime& agora = QDateTime::currentDateTime());
};
