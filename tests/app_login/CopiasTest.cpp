/*
 * Runs this test binary again as child processes to check how many copies of the program may hold
 * the login open on one machine. CopiaDoPrograma.AbreOLogin doubles as the child's body: Copia
 * starts it with the connection string in an environment variable, it opens the login window and
 * prints one PRONTO line, and the parent reads that line through resultado(). Each result is
 * awaited before the next Copia is created, so the copies arrive in a fixed order.
 */
#include "LoginTestSupport.h"

#include "app/login/TFrmPedeSenha.h"

#include "testsupport/ProcessoFilho.h"

#include <cstdio>
#include <string>

namespace {

using logintest::BancoDoPrograma;

// Answers every box with OK and keeps the last text.
class MensagensGravadas : public ui::MessageService {
public:
  QString ultima;

protected:
  ui::Button showMessage(const ui::MessageRequest &r) override {
    ultima = r.text;
    return ui::Button::Ok;
  }
  std::optional<QString> showInput(const ui::InputRequest &) override { return std::nullopt; }
  int showModal(QDialog &) override { return 0; }
};

// Another copy of the program on this machine: this test binary again, opening the login window on the
// database given and then, when asked, staying alive until killed.
class Copia : public testsupport::ProcessoFilho {
public:
  Copia(const QString &conexao, bool segurar)
      : ProcessoFilho("CopiaDoPrograma.AbreOLogin",
                      {"QUELVAR_FILHO_LOGIN=" + conexao.toStdString(),
                       std::string("QUELVAR_FILHO_SEGURAR=") + (segurar ? "1" : "0")}) {}
  // The copy's "PRONTO <ACEITO|RECUSADO>|<last message>" line.
  std::string resultado() { return esperarPronto(60000); }
};

TEST(CopiaDoPrograma, AbreOLogin) {
  const QString conexao = qEnvironmentVariable("QUELVAR_FILHO_LOGIN");
  if (conexao.isEmpty()) GTEST_SKIP() << "runs only as another copy of the program";
  logintest::garantirAplicacao();
  db::Connection c(conexao);
  c.open();
  MensagensGravadas mensagens;
  ui::MessageService *anterior = ui::setMessages(&mensagens);
  logintest::TelaFalsa tela;
  TConfiguracaoPrincipal cfg;
  DependenciasLogin d;
  d.conexao = &c;
  d.cfg = &cfg;
  d.servicos.tela = &tela;
  d.cifrarSenha = logintest::cifrar;
  d.bloqueioVosk = true;
  bool aceito = false;
  {
    TFrmPedeSenha janela(d);
    aceito = janela.FormCreate();
    EXPECT_EQ(aceito, !tela.fechada);
  }
  ui::setMessages(anterior);
  std::printf("PRONTO %s|%s\n", aceito ? "ACEITO" : "RECUSADO", mensagens.ultima.toStdString().c_str());
  // Output that does not go to a terminal is buffered, so without the flush the line would stay
  // here while the loop below pauses, and the parent would wait in vain.
  std::fflush(stdout);
  if (qEnvironmentVariable("QUELVAR_FILHO_SEGURAR") == QLatin1String("1"))
    for (;;) ::pause();
}

class CopiasTest : public BancoDoPrograma {};

TEST_P(CopiasTest, SecondCopyOnTheSameDatabaseIsRefused) {
  testdb::ScratchDatabase outro(GetParam());
  {
    // The block closes this connection once the schema is in place, before a copy opens the login
    // on the same database.
    db::Connection c(outro.connectionString());
    c.open();
    db::MigrationRunner(c).add(esquema::migracoesDominio()).run();
  }
  Copia primeira(connectionString(), true);
  EXPECT_EQ(primeira.resultado(), "ACEITO|");
  Copia mesmaBase(connectionString(), false);
  EXPECT_EQ(mesmaBase.resultado(), "RECUSADO|Já existe um Quelvar aberto nessa maquina para esta base de dados.");
  Copia outraBase(outro.connectionString(), true);
  EXPECT_EQ(outraBase.resultado(), "ACEITO|");
  // Two copies are now held open, one on each database. This one repeats the second database, yet
  // the answer is the limit of two, so that limit is reported ahead of the same-database refusal.
  Copia terceira(outro.connectionString(), false);
  EXPECT_EQ(terceira.resultado(), "RECUSADO|Não é possível abrir mais de dois Quelvares na mesma máquina.");
  // A copy that crashed leaves no slot behind.
  primeira.matar();
  Copia depoisDaQueda(connectionString(), true);
  EXPECT_EQ(depoisDaQueda.resultado(), "ACEITO|");
}

} // namespace

QUELVAR_BOTH_DATABASES(CopiasTest);
