// The program stops right after a card was approved: the next login must leave the customer uncharged.
#include <QThread>

#include "TefTestSupport.h"
#include "app/login/RecuperacaoTEF.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "testsupport/ProcessoFilho.h"

#include <QTemporaryDir>

#include <csignal>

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

// The copy of the program writing its pending-card journal: killed once the second card's journal is on
// the disk under its temporary name, before it replaces the first.
class DiarioQueMorre : public DiarioCartoesTEF {
 public:
  using DiarioCartoesTEF::DiarioCartoesTEF;
  bool morrer = false;

 protected:
  void antesDeSubstituir() override {
    if (!morrer) return;
    std::printf("PRONTO antes de renomear\n");
    std::fflush(stdout);
    ::raise(SIGKILL);
  }
};

TEST(FilhoDiarioTEF, RegistraEMorreAntesDeRenomear) {
  const QString arquivo = qEnvironmentVariable("QUELVAR_DIARIO_TEF_FILHO");
  if (arquivo.isEmpty()) GTEST_SKIP() << "run by DiarioCartoesTEFMorto";
  DiarioQueMorre d(arquivo);
  d.registrar({QStringLiteral("701"), QStringLiteral("REDE"), QStringLiteral("123456"), QStringLiteral("CRT"),
               QStringLiteral("F1"), QStringLiteral("2500")});
  d.morrer = true;
  d.registrar({QStringLiteral("702"), QStringLiteral("REDE"), QStringLiteral("123457"), QStringLiteral("CRT"),
               QStringLiteral("F2"), QStringLiteral("1000")});
}

TEST(DiarioCartoesTEFMorto, CartaoAprovadoContinuaPendenteQuandoMortoAntesDeRenomear) {
  QTemporaryDir pasta;
  const QString arquivo = DiarioCartoesTEF::arquivoPadrao(pasta.path());
  {
    testsupport::ProcessoFilho filho("FilhoDiarioTEF.RegistraEMorreAntesDeRenomear",
                                     {"QUELVAR_DIARIO_TEF_FILHO=" + arquivo.toStdString()});
    ASSERT_EQ(filho.esperarPronto(quelvar::testsupport::kTempoResposta), "antes de renomear");
  }  // killed as in a crash
  QList<CartaoPendente> pendentes = DiarioCartoesTEF(arquivo).pendentes();
  ASSERT_EQ(pendentes.size(), 1);
  EXPECT_EQ(pendentes.first().identificacao, QStringLiteral("701"));
  EXPECT_EQ(pendentes.first().valorCentavos, QStringLiteral("2500"));
  // The next start writes over what the crash left.
  DiarioCartoesTEF(arquivo).registrar({QStringLiteral("703"), QStringLiteral("REDE"), QStringLiteral("123458"),
                                       QStringLiteral("CRT"), QStringLiteral("F3"), QStringLiteral("500")});
  pendentes = DiarioCartoesTEF(arquivo).pendentes();
  ASSERT_EQ(pendentes.size(), 2);
  EXPECT_EQ(pendentes.last().identificacao, QStringLiteral("703"));
  EXPECT_TRUE(DiarioCartoesTEF(arquivo).riscar(QStringLiteral("701")));
  EXPECT_EQ(DiarioCartoesTEF(arquivo).pendentes().size(), 1);
}

QUELVAR_BOTH_DATABASES(FilhoTEF);
QUELVAR_BOTH_DATABASES(RecuperacaoCartoesTEF);

}  // namespace
