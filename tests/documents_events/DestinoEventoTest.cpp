// The authority code and environment each event goes with, by state and emission mode.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "documents/events/BackendEventos.h"
#include "documents/events/DestinoEvento.h"

namespace {

struct Caso {
  EventoFiscal evento;
  bool nfce;
  int ambiente;
  const char* uf;
  const char* estado;
  const char* sigla;
  int ambienteEnviado;
};

TEST(DestinoEvento, EachEventsCodeAndEnvironment) {
  using E = EventoFiscal;
  const Caso casos[] = {
      {E::Cancelamento, true, 2, "BA", "BA", "svrs", 2},     {E::Cancelamento, false, 7, "SP", "SP", "SVC-RS", 1},
      {E::Cancelamento, false, 6, "SP", "SP", "SVC-AN", 1},  {E::Cancelamento, true, 1, "", "SP", "svrs", 1},
      {E::Cancelamento, false, 2, "SP", "PA", "SVRS", 2},    {E::Cancelamento, true, 2, "PE", "PE", "svrs", 2},
      {E::Cancelamento, false, 1, "MG", "MG", "MG", 1},      {E::Inutilizacao, true, 2, "SP", "RN", "svrs", 2},
      {E::Inutilizacao, true, 2, "BA", "BA", "BA", 2},       {E::Inutilizacao, true, 6, "SP", "SP", "SVC-AN", 1},
      {E::CartaCorrecao, false, 2, "", "PA", "SVRS", 2},     {E::CartaCorrecao, false, 2, "PA", "PA", "PA", 2},
  };
  for (const Caso& c : casos) {
    const DestinoEvento d = destinoDoEvento(c.evento, c.nfce, c.ambiente, QString::fromLatin1(c.uf), QString::fromLatin1(c.estado));
    EXPECT_EQ(d.sigla, QString::fromLatin1(c.sigla)) << int(c.evento) << " " << c.uf << " " << c.estado << " " << c.ambiente;
    EXPECT_EQ(d.ambiente, c.ambienteEnviado) << int(c.evento) << " " << c.uf << " " << c.ambiente;
  }
}

// The event's time is the issuer's state clock, not a fixed offset.
TEST(DestinoEvento, EventTimeOnTheIssuersStateClock) {
  const QDateTime utc(QDate(2026, 12, 19), QTime(15, 0), Qt::UTC);
  EXPECT_EQ(dataHoraDoEvento(QStringLiteral("SP"), utc), QStringLiteral("2026-12-19T12:00:00-03:00"));
  EXPECT_EQ(dataHoraDoEvento(QStringLiteral("AM"), utc), QStringLiteral("2026-12-19T11:00:00-04:00"));
  EXPECT_EQ(dataHoraDoEvento(QStringLiteral("AC"), utc), QStringLiteral("2026-12-19T10:00:00-05:00"));
}

}  // namespace
