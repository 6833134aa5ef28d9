/*
 * Checks how a card transaction left pending is dealt with at login, through files exchanged with
 * a card module. The program writes a request in the Req folder, and the module acknowledges it
 * with an STS file in Resp and may then answer with IntPos.001 there. ModuloFalso plays the module
 * without a thread: it acts when the code under test calls its wait function, so the number of
 * waits stands for elapsed time. With tipo_TEF false the tests follow the administrative request,
 * with true the dial-up module.
 */
#include "LoginTestSupport.h"

#include "app/login/RecuperacaoTEF.h"

#include <QTextStream>

namespace {

using logintest::BancoDoPrograma;
using ui::Button;

// Creates the folder when needed and replaces an existing file. It returns void because
// ASSERT_TRUE needs that, and a failed assertion leaves this function only, not the calling test.
void escrever(const QString &arquivo, const QStringList &linhas) {
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  for (const QString &l : linhas) f.write(l.toLatin1() + "\r\n");
}
QStringList ler(const QString &arquivo) {
  QFile f(arquivo);
  // A file that can't be opened gives an empty list, the same as an empty file; esperar relies on
  // this to see that no request is there.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

// A card module on the exchange folders, driven by the waits of the check.
class ModuloFalso {
public:
  // File names are appended directly to both folders, so they must end with a slash.
  ModuloFalso(QString req, QString resp) : m_req(std::move(req)), m_resp(std::move(resp)) {}
  // One call is one step of the module: it looks for a request, acknowledges it and, for ADM,
  // answers. The milliseconds are added up and not slept.
  bool esperar(int ms) {
    ++esperas;
    milissegundos += ms;
    const QStringList pedido = ler(m_req + "IntPos.001");
    // An STS file still in place holds back the next request, so a second one is taken up only
    // after the program has removed the first receipt.
    if (!pedido.isEmpty() && recibo && !QFile::exists(m_resp + "IntPos.STS")) {
      pedidos << pedido.first();
      // "000-000 = " is ten characters long, so for "000-000 = ADM" the receipt repeats the line
      // with "ADM" after it.
      escrever(m_resp + "IntPos.STS", {"000-000 = " + pedido.first().mid(10)});
      QFile::remove(m_req + "IntPos.001");
      // The receipt is written before the answer, and an empty resposta plays a module that
      // acknowledges but then stays silent.
      if (pedido.first().endsWith("ADM") && !resposta.isEmpty()) escrever(m_resp + "IntPos.001", resposta);
    }
    // False tells the waiting code to stop. With cancelarApos at 2 the first two waits return true
    // and the third returns false.
    return esperas <= cancelarApos;
  }
  RecuperacaoTEF::Ambiente ambiente() {
    // The callbacks are given by position: wait, status text, program to start. They capture this,
    // so the module must outlive the object that receives them.
    return {[this](int ms) { return esperar(ms); }, [this](const QString &t) { status << t; },
            [this](const QString &p) { iniciados << p; }};
  }
  bool recibo = true;
  int cancelarApos = 1000000;
  int esperas = 0, milissegundos = 0;
  QStringList resposta, pedidos, status, iniciados;

private:
  QString m_req, m_resp;
};

class RecuperacaoTEFTest : public BancoDoPrograma {
protected:
  QString req() const { return unidadeC() + "/TEF_DIAL/Req/"; }
  QString resp() const { return unidadeC() + "/TEF_DIAL/Resp/"; }
  void SetUp() override {
    BancoDoPrograma::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    QDir().mkpath(req());
    QDir().mkpath(resp());
  }
  int nrTef() { return conn().query("select nrTef from Sequencial where cdCodigo = 1").scalar().toInt(); }
  // Leaves a pending answer in the Resp folder. The amount is in cents without a separator, so
  // "1234" appears as "R$ 12,34" in the messages; 010-000 carries the network and 012-000 the NSU
  // they show.
  void pendente() {
    escrever(resp() + "IntPos.001", {"000-000 = CRT", "001-000 = 77", "003-000 = 1234", "010-000 = REDE",
                                     "011-000 = 10", "012-000 = 123456", "027-000 = FIM", "999-999 = 0"});
  }
  ui::testing::ScriptedMessageService roteiro;
  TConfiguracaoPrincipal cfg;
};

// The module acknowledges the request but resposta is empty, so the answer never comes. The limit
// of 5 counts waits for the answer and not the one spent on the receipt.
TEST_P(RecuperacaoTEFTest, AdministrativeAnswerWaitHasATimeLimit) {
  cfg.tipo_TEF = false;
  pendente();
  ModuloFalso modulo(req(), resp());
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8(
      "--> A(s) transação(s) TEF <-- \r--> NSU: 123456\r--> Rede: REDE\r--> e Valor R$ 12,34\restá PENDENTE. Favor "
      "realizar o DESFAZIMENTO no menu administrativo."));
  roteiro.expectMessage(Button::Ok).textContains(QString::fromUtf8("não respondeu")).icon(ui::Icon::Warning);
  RecuperacaoTEF r(conn(), cfg, modulo.ambiente(), unidadeC());
  r.definirLimiteResposta(5);
  r.executar();
  roteiro.verify();
  EXPECT_LE(modulo.esperas, 7); // one for the receipt, five for the answer, then it gives up
  EXPECT_EQ(modulo.pedidos, QStringList{"000-000 = ADM"});
  EXPECT_TRUE(QFile::exists(resp() + "IntPos.002")); // the pending answer is kept for the module
  EXPECT_EQ(nrTef(), 1);
}

// No limit is set here; the wait function ends it by returning false, and the operator sees the
// same "não respondeu" message as when the time runs out.
TEST_P(RecuperacaoTEFTest, OperatorMayStopWaiting) {
  cfg.tipo_TEF = false;
  ModuloFalso modulo(req(), resp());
  pendente();
  modulo.cancelarApos = 2;
  roteiro.expectMessage(Button::Ok).textContains("PENDENTE");
  roteiro.expectMessage(Button::Ok).textContains(QString::fromUtf8("não respondeu"));
  RecuperacaoTEF r(conn(), cfg, modulo.ambiente(), unidadeC());
  r.executar();
  EXPECT_EQ(modulo.esperas, 3); // the receipt, one second of the answer, then the cancel
}

// Without a pending file no request is written and no wait takes place, so a normal login is not
// held up.
TEST_P(RecuperacaoTEFTest, NothingPendingEndsTheAdministrativeCheck) {
  cfg.tipo_TEF = false;
  ModuloFalso modulo(req(), resp());
  RecuperacaoTEF(conn(), cfg, modulo.ambiente(), unidadeC()).executar();
  EXPECT_EQ(modulo.esperas, 0);
  EXPECT_FALSE(QFile::exists(req() + "IntPos.001"));
}

TEST_P(RecuperacaoTEFTest, AdministrativeAnswerWithReceiptLinesClearsTheFiles) {
  cfg.tipo_TEF = false;
  // At 9999 the next number would be 10000, which is past the counter's range.
  conn().exec("UPDATE Sequencial SET nrTef = 9999 WHERE cdCodigo = 1");
  pendente();
  roteiro.expectMessage(Button::Ok).textContains("PENDENTE");
  ModuloFalso modulo(req(), resp());
  // The text in 030-000 is expected among the status texts. After this answer both files in Resp
  // must be gone, otherwise the next login would find a pending transaction again.
  modulo.resposta = {"000-000 = ADM", "009-000 = 0", "028-000 = 02", "030-000 = TRANSACAO OK", "999-999 = 0"};
  RecuperacaoTEF r(conn(), cfg, modulo.ambiente(), unidadeC());
  r.executar();
  EXPECT_FALSE(QFile::exists(resp() + "IntPos.001"));
  EXPECT_FALSE(QFile::exists(resp() + "IntPos.STS"));
  EXPECT_TRUE(modulo.status.contains("TRANSACAO OK"));
  EXPECT_EQ(nrTef(), 1); // request 10000 wraps the counter
}

// With no receipt at all the check gives up after seven waits and reports an inactive module, a
// different message from that of a module which acknowledged but did not answer.
TEST_P(RecuperacaoTEFTest, ModuleThatIsNotActive) {
  cfg.tipo_TEF = false;
  ModuloFalso modulo(req(), resp());
  modulo.recibo = false;
  pendente();
  roteiro.expectMessage(Button::Ok).textContains("PENDENTE");
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("TEF não está ativo!"));
  RecuperacaoTEF(conn(), cfg, modulo.ambiente(), unidadeC()).executar();
  EXPECT_EQ(modulo.esperas, 7);
}

// The module is first asked whether it is active (ATV) and then told to undo the transaction
// (NCN). It acknowledges both, so the program isn't started, and the pending file is removed once
// the cancellation is done.
TEST_P(RecuperacaoTEFTest, DialUpPendingTransactionIsCancelled) {
  cfg.tipo_TEF = true;
  escrever(unidadeC() + "/TEF_DIAL/TEF_DIAL.EXE", {"exe"});
  pendente();
  ModuloFalso modulo(req(), resp());
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8(
      "--> CANCELADA A TRANSAÇÃO <-- \r--> Doc. Nº: 123456\r--> Rede: REDE\r--> Valor R$ 12,34"));
  RecuperacaoTEF(conn(), cfg, modulo.ambiente(), unidadeC()).executar();
  roteiro.verify();
  EXPECT_EQ(modulo.pedidos, (QStringList{"000-000 = ATV", "000-000 = NCN"}));
  EXPECT_FALSE(QFile::exists(resp() + "IntPos.001"));
  EXPECT_TRUE(modulo.iniciados.isEmpty());
}

// Seven waits pass without a receipt, then the executable is started once. The unanswered request
// is removed, so the module doesn't find a stale one when it comes up.
TEST_P(RecuperacaoTEFTest, SilentDialUpModuleIsStartedAndNothingPendingIsLeft) {
  cfg.tipo_TEF = true;
  escrever(unidadeC() + "/TEF_DIAL/TEF_DIAL.EXE", {"exe"});
  ModuloFalso modulo(req(), resp());
  modulo.recibo = false;
  RecuperacaoTEF(conn(), cfg, modulo.ambiente(), unidadeC()).executar();
  EXPECT_EQ(modulo.esperas, 7);
  ASSERT_EQ(modulo.iniciados.size(), 1);
  EXPECT_TRUE(modulo.iniciados[0].endsWith("TEF_DIAL/TEF_DIAL.EXE"));
  EXPECT_FALSE(QFile::exists(req() + "IntPos.001"));
}

// Shows the limits of the reader: the identification is cut to ten characters, the type "101" to
// "10", and the quotes around the amount are dropped. With no 010-000 line temRede stays false,
// which tells a missing network from an empty one.
TEST(CamposTEF, FieldsOfAPendingAnswer) {
  QTemporaryDir d;
  const QString a = d.filePath("IntPos.001");
  escrever(a, {"001-000 = 1234567890123", "003-000 = \"1500\"", "012-000 = 1", "012-000 = 2", "011-000 = 101"});
  const CamposTEF c = lerCamposTEF(a);
  EXPECT_EQ(c.identificacao, "1234567890");
  EXPECT_EQ(c.valor, "1500");
  EXPECT_EQ(c.nsu, "2"); // a later line replaces the value
  EXPECT_EQ(c.tipo, "10");
  EXPECT_FALSE(c.temRede);
}

} // namespace

QUELVAR_BOTH_DATABASES(RecuperacaoTEFTest);
