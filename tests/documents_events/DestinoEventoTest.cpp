// The authority code and environment each event goes with, by state and emission mode.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "documents/events/BackendEventos.h"
#include "documents/events/DestinoEvento.h"
#include "dfe/services/FxServicosEmbutidos.h"
#include "dfe/validators/ChaveAcesso.h"
#include "platform_nfeutil/InstalacaoUtil.h"

#include <QFile>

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

namespace quelvar::testsupport {
namespace {

// A key of the sample issuer in Bahia, of that model.
QString chaveBahia(const char* modelo, int n) {
  const QString base = QStringLiteral("292612") + QStringLiteral("11222333000181") + QLatin1String(modelo) + QStringLiteral("001") +
                       QString::number(n).rightJustified(9, QLatin1Char('0')) + QStringLiteral("112345678");
  int dv = 0;
  DigitoChaveAcesso(base, dv);
  return base + QString::number(dv);
}

// A Bahia shop's cancellations through the closed component reach the service the table names: its
// NFC-e the SVRS service, its NF-e in SVC-RS contingency the SVC-RS service; never the state's own.
TEST(DestinoEvento, BahiaNfceGoesToSvrsAndContingencyToSvcRsAtTheirDoubles) {
  Instalacao i;  // the state's own double
  Emissao svrs(true), svcRs(true);
  // The published address table itself, each authority's host served by its own double.
  QByteArray tabela = TextoTabelaEmbutida(QStringLiteral("FxNFeServicos"));
  tabela.replace("https://hnfe.sefaz.ba.gov.br", i.e.server->url().toUtf8());
  tabela.replace("https://nfce-homologacao.svrs.rs.gov.br", svrs.server->url().toUtf8());
  tabela.replace("https://nfe.svrs.rs.gov.br", svcRs.server->url().toUtf8());
  QFile f(ConfiguracaoNFeUtil::instancia().arquivoServicos);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(tabela);
  f.close();
  ConfiguracaoEventos cfg;
  cfg.ufWebService = cfg.vEstado = QStringLiteral("BA");
  cfg.certificado = pki().cliente.serial;
  cfg.cUF = 29;
  cfg.cnpjEmitente = QStringLiteral("11222333000181");
  struct Caso {
    int ambienteEmissao;
    bool nfce;
    const char* modelo;
    SefazSimulada* destino;
  };
  for (const Caso& c : {Caso{2, true, "65", &svrs.sefaz}, Caso{7, false, "55", &svcRs.sefaz}}) {
    cfg.ambienteEmissao = c.ambienteEmissao;
    const RespostaEvento r = backendComponenteFechado(cfg)->cancelar(c.nfce, chaveBahia(c.modelo, 7), QStringLiteral("129260000000007"),
                                                                     QStringLiteral("NOTA EMITIDA COM VALOR ERRADO"));
    EXPECT_GT(r.cStat, 100) << c.ambienteEmissao << " " << r.mensagem.toStdString();  // the double's own answer
    EXPECT_LT(r.cStat, 1000) << r.mensagem.toStdString();
    EXPECT_EQ(c.destino->servicosChamados(), QStringList{QStringLiteral("envEvento")}) << c.ambienteEmissao;
  }
  EXPECT_TRUE(i.e.sefaz.servicosChamados().isEmpty());
}

}  // namespace
}  // namespace quelvar::testsupport
