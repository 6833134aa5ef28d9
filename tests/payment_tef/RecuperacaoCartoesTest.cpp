// The program stops right after a card was approved: the next login must leave the customer uncharged.
#include <QThread>

#include "TefTestSupport.h"
#include "app/login/RecuperacaoTEF.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "testsupport/ProcessoFilho.h"

namespace {

using teftest::R;

// The copy of the program: sells a card on the folders it is given, says so, and waits to be killed.
class FilhoTEF : public testdominio::BancoMigrado {};

TEST_P(FilhoTEF, VendeEMorre) {
  const QString unidadeC = qEnvironmentVariable("QUELVAR_TEF_FILHO");
  if (unidadeC.isEmpty()) GTEST_SKIP() << "run by RecuperacaoCartoesTEF";
  static int argc = 1;
  static char nome[] = "filho";
  static char *argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);
  if (contar("SELECT COUNT(*) FROM Sequencial WHERE cdCodigo = 1") == 0) exec("INSERT INTO Sequencial (cdCodigo) VALUES (1)");
  exec("UPDATE Sequencial SET nrTef = 700 WHERE cdCodigo = 1");
  TPagamentoEmCartao parte(nullptr);
  teftest::EsperaRoteirizada espera;
  TPagamentoEmCartaoTEF::Ambiente a;
  a.cfg = teftest::configuracaoDeTeste();
  a.unidadeC = unidadeC;
  TPagamentoEmCartaoTEF tef(parte, conn(), espera, a);
  QString id, op, cli;
  int linhas = 0;
  ASSERT_TRUE(tef.requisitarTEF("1523", R("25,00"), id));
  ASSERT_TRUE(tef.pagamentoAutorizado(id, op, cli, linhas, 1, QString()));
  std::printf("PRONTO %s\n", id.toLatin1().constData());
  std::fflush(stdout);
  for (;;) QThread::sleep(1);
}

class RecuperacaoCartoesTEF : public teftest::TefBase {};

TEST_P(RecuperacaoCartoesTEF, ProgramKilledAfterApprovalLeavesNothingChargedAfterTheNextLogin) {
  std::string id;
  {
    testsupport::ProcessoFilho filho("Db/FilhoTEF.VendeEMorre/SQLite",
                                     {"QUELVAR_TEF_FILHO=" + unidadeC.toStdString()});
    id = filho.esperarPronto(quelvar::testsupport::kTempoResposta);
    ASSERT_EQ(id, "701");
  }  // killed as in a crash
  EXPECT_EQ(simulador->estado("701"), "pendente");
  ASSERT_EQ(DiarioCartoesTEF(DiarioCartoesTEF::arquivoPadrao(unidadeC)).pendentes().size(), 1);

  ui::testing::ScriptedMessageService roteiro;
  TConfiguracaoPrincipal config;
  config.tipo_TEF = false;
  EsperaComTimer espera;
  // The module's answers get the program's own time: a hundredth of it is a few ms on a loaded machine.
  RecuperacaoTEF::Ambiente amb{[&](int ms) { return espera.esperar(ms, QString()); }, [](const QString &) {},
                               [](const QString &) {}};
  RecuperacaoTEF(conn(), config, amb, unidadeC).executar();
  roteiro.verify();
  EXPECT_EQ(simulador->estado("701"), "desfeita");
  EXPECT_TRUE(simulador->cobradas().isEmpty());
  EXPECT_TRUE(DiarioCartoesTEF(DiarioCartoesTEF::arquivoPadrao(unidadeC)).pendentes().isEmpty());
}

QUELVAR_BOTH_DATABASES(FilhoTEF);
QUELVAR_BOTH_DATABASES(RecuperacaoCartoesTEF);

}  // namespace
