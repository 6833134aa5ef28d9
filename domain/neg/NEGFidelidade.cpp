/*
 * Works out from which day a customer's points count and which prizes the current total reaches.
 * The window starts at the latest use or reset of points, or at the joining date when there is
 * neither, and is cut to the factor's expiry days. The prize queries first take the total from
 * TNEGCliente and then pass it to the data layer.
 */
#include "domain/neg/NEGFidelidade.h"

#include "domain/neg/NEGPessoa.h"

namespace {

// Whole days from `de` to midnight of `hoje`, the fraction dropped.
qint64 diasAte(const QDateTime& de, const QDate& hoje) {
  // From 1 June 18:00 to 10 June is 8 days and 6 hours, so 8. A moment earlier today gives 0, as
  // division truncates toward zero.
  return de.msecsTo(QDateTime(hoje, QTime(0, 0))) / (24LL * 3600 * 1000);
}

}  // namespace

QDate TNEGUsoPontos::GetUltimaDataDeUsoDePontos(db::Connection& c, const TCliente& cliente, const QDate& hoje) {
  const QDateTime uso = TDAOUsoPontos::GetUltimaDataDeUsoDePontos(c, cliente);
  const QDateTime reset = TDAOUsoPontos::GetUltimaDataZerouPontos(c, cliente);
  QDateTime d = uso;
  // Takes the later of the two; with no use recorded the reset is taken, even if that is missing
  // too.
  if (!d.isValid() || (reset.isValid() && reset > d)) d = reset;
  const int dias = cliente.fator ? cliente.fator->diasExpiracao : 0;
  if (!d.isValid()) {
    // A customer without a joining date counts 0 days, which starts the window today.
    const qint64 n = cliente.dtFidelizacao.isValid() ? diasAte(cliente.dtFidelizacao, hoje) : 0;
    return n <= dias ? hoje.addDays(-n) : hoje.addDays(-dias);
  }
  // With 30 expiry days and a last use on 1 June, the window on 10 June starts on 1 June; on 20
  // July the use is too old and it starts on 20 June.
  return diasAte(d, hoje) <= dias ? d.date() : hoje.addDays(-dias);
}

void TNEGUsoPontos::RegistraUsoPontosFidelidade(db::Connection& c, const TPremio* Premio, const TCliente& Cliente,
                                                const QString& dsLancamento, const QString& dsStatus,
                                                const QDateTime& agora) {
  if (!Premio) return;
  TDAOUsoPontos::RegistraUsoPontosFidelidade(c, *Premio, Cliente, dsLancamento, dsStatus, agora);
}

Lista<TPremio> TNegPremio::getPremios(db::Connection& c, const TCliente& Cliente, const QDateTime& agora) {
  // The same moment serves for the total and for the prize date, so both refer to one day.
  const int pontos = TNEGCliente::GetTotalPontosClienteFidelidade(c, &Cliente, agora);
  return TDaoPremio::getPremios(c, Cliente, pontos, agora.date());
}

bool TNegPremio::VerificaSeClienteFoiContempladoFidelidade(db::Connection& c, const TCliente& Cliente,
                                                          const QDateTime& agora) {
  return TDaoPremio::VerificaSeClienteFoiContempladoFidelidade(
      c, TNEGCliente::GetTotalPontosClienteFidelidade(c, &Cliente, agora));
}
