/*
 * Gives TEF payment tests a fixture in which the card part talks to a simulated module through
 * files. SetUp brings up the database, the simulator on a temporary folder and three cards. The
 * object under test is built at the first troca() call, so a test that needs another cfg must
 * change it before that. From then on venderCartao() runs a request and its authorisation, while
 * avisos, ultimaMensagem and espera.perguntas keep what the exchange reported or asked.
 */
#pragma once
// A migrated database, exchange folders in a temporary "C:\" with the module simulator on them, and the
// card part driven through the exchange with short intervals.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "domain_schema/EsquemaTestSupport.h"
#include "payment/tef/EsperaTEF.h"
#include "payment/tef/TPagamentoEmCartaoTEF.h"
#include "testsupport/TempoLimite.h"
#include "testsupport/tef/SimuladorTEF.h"

namespace teftest {

// The text must parse as an amount, because the result is dereferenced without a check.
inline Currency R(const char *t) { return *Currency::fromString(QString::fromUtf8(t)); }

// The timer wait of the program; the late-answer question answered from a list (wait on by default).
class EsperaRoteirizada : public EsperaComTimer {
 public:
  // Answers are taken from the front; once the list is used up the base class answers again.
  QList<bool> respostas;
  // Counts the questions passed on to the base class too.
  int perguntas = 0;
  bool continuarEsperando(const QString &t) override {
    ++perguntas;
    return respostas.isEmpty() ? EsperaComTimer::continuarEsperando(t) : respostas.takeFirst();
  }
};

// Checks every 10 ms, for as long as the slowest machine needs; a silent module is told by its silence.
inline ConfiguracaoTEF configuracaoDeTeste() {
  ConfiguracaoTEF c = ConfiguracaoTEF().escalada(100);
  // Number of checks that fills the response limit, rounded down: at 10 ms a check, a limit of
  // 20000 ms would give 2000. It must be worked out after the scaling, which sets the interval.
  const int checagens = quelvar::testsupport::kTempoResposta / c.intervaloStatusMs;
  c.checagensRequisicao = c.checagensConfirmacao = c.checagensConfirmacaoCancelamento = c.checagensBanese = c.checagensAdmBanese = c.checagensAdm =
      c.checagensConfirmacaoAdm = checagens;
  // Whole seconds: a limit under 1000 ms would become 0.
  c.limiteRespostaS = quelvar::testsupport::kTempoResposta / 1000;
  return c;
}

class TefBase : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
      // are static like the application itself.
      static int argc = 1;
      static char nome[] = "test_payment_tef";
      static char *argv[] = {nome, nullptr};
      static QCoreApplication app(argc, argv);
    }
    testdominio::BancoMigrado::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it is checked
    // again before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    unidadeC = pasta.path() + "/C";
    simulador = std::make_unique<testsupport::SimuladorTEF>(unidadeC);
    ASSERT_TRUE(simulador->iniciar());
    if (contar("SELECT COUNT(*) FROM Sequencial WHERE cdCodigo = 1") == 0) exec("INSERT INTO Sequencial (cdCodigo) VALUES (1)");
    cartao("REDECARD", 10, 1);
    cartao("CIELO", 11, 1);
    cartao("BANESECARD", 12, 1);
  }
  void TearDown() override {
    // The card part goes first, while the simulator and the connection it was built on still
    // exist. The simulator may be null when SetUp returned early.
    tef.reset();
    if (simulador) simulador->parar();
    testdominio::BancoMigrado::TearDown();
  }
  // Pessoa is written before Cartao because both rows share cdPessoa. The one rate goes into all
  // four rate columns.
  void cartao(const char *nome, int codigo, int rede, double taxa = 2.5, int prazo = 30) {
    db::Query p(conn(), "INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (:c, :n, 'S')");
    p.bind("c", codigo).bind("n", QString::fromLatin1(nome)).exec();
    db::Query c(conn(), "INSERT INTO Cartao (cdPessoa, nmCartao, cdRede, nrPrazo, nrTaxa, nrTaxa11, nrTaxa12, nrTaxa20) "
                        "VALUES (:c, :n, :r, :p, :t, :t, :t, :t)");
    c.bind("c", codigo).bind("n", QString::fromLatin1(nome)).bind("r", rede).bind("p", prazo).bind("t", taxa).exec();
  }
  TPagamentoEmCartaoTEF &troca() {
    if (!tef) {
      TPagamentoEmCartaoTEF::Ambiente a;
      a.cfg = cfg;
      a.unidadeC = unidadeC;
      a.uf = "SE";
      a.numeroNotaFiscal = "1523";
      // A fixed clock, so dates and times do not depend on when the test runs.
      a.agora = [] { return QDateTime(QDate(2024, 3, 1), QTime(10, 15)); };
      a.aviso = [this](const QString &t, const QString &) { avisos << t; };
      tef = std::make_unique<TPagamentoEmCartaoTEF>(parte, conn(), espera, a);
    }
    return *tef;
  }
  // A sale card through the module: request and answer; its identification.
  QString venderCartao(Currency valor, int parcelas = 1, bool esperaAprovar = true) {
    // Filled by the exchange; op is printed on a mismatch and kept in ultimaMensagem.
    QString id, op, cli;
    int linhas = 0;
    EXPECT_TRUE(troca().requisitarTEF("1523", valor, id));
    EXPECT_EQ(troca().pagamentoAutorizado(id, op, cli, linhas, parcelas, "Crédito Vencimento"), esperaAprovar) << op.toStdString();
    ultimaMensagem = op;
    return id;
  }
  int nrTef() { return contar("SELECT nrTef FROM Sequencial WHERE cdCodigo = 1"); }

  // Members are destroyed in reverse order, so the folder outlives the simulator working in it.
  QTemporaryDir pasta;
  QString unidadeC;
  std::unique_ptr<testsupport::SimuladorTEF> simulador;
  ConfiguracaoTEF cfg = configuracaoDeTeste();
  EsperaRoteirizada espera;
  TPagamentoEmCartao parte{nullptr};
  std::unique_ptr<TPagamentoEmCartaoTEF> tef;
  QStringList avisos;
  QString ultimaMensagem;
};

}  // namespace teftest
