#include "LoginTestSupport.h"

#include "app/login/TFrmPedeSenha.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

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
class Copia {
public:
  Copia(const QString &conexao, bool segurar) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("QUELVAR_FILHO_LOGIN=" + conexao.toStdString());
    env.push_back(std::string("QUELVAR_FILHO_SEGURAR=") + (segurar ? "1" : "0"));
    std::vector<char *> envp;
    for (auto &s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe", filtro = "--gtest_filter=CopiaDoPrograma.AbreOLogin";
    char *argv[] = {exe.data(), filtro.data(), nullptr};
    int canal[2];
    if (::pipe(canal) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(canal[1], STDOUT_FILENO);
      ::close(canal[0]);
      ::execve(exe.c_str(), argv, envp.data());
      ::_exit(127);
    }
    ::close(canal[1]);
    m_saida = canal[0];
  }
  ~Copia() {
    matar();
    if (m_saida >= 0) ::close(m_saida);
  }
  // The copy's "PRONTO <ACEITO|RECUSADO>|<last message>" line.
  std::string resultado() {
    std::string tudo;
    char buf[512];
    pollfd p{m_saida, POLLIN, 0};
    while (::poll(&p, 1, 60000) > 0) {
      const ssize_t n = ::read(m_saida, buf, sizeof buf);
      if (n <= 0) break;
      tudo.append(buf, std::size_t(n));
      const auto i = tudo.find("PRONTO ");
      if (i != std::string::npos && tudo.find('\n', i) != std::string::npos)
        return tudo.substr(i + 7, tudo.find('\n', i) - i - 7);
    }
    return "sem resposta: " + tudo;
  }
  void matar() { // as a crash: no clean-up of any kind
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
  }

private:
  pid_t m_pid = -1;
  int m_saida = -1;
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
  std::fflush(stdout);
  if (qEnvironmentVariable("QUELVAR_FILHO_SEGURAR") == QLatin1String("1"))
    for (;;) ::pause();
}

class CopiasTest : public BancoDoPrograma {};

TEST_P(CopiasTest, SecondCopyOnTheSameDatabaseIsRefused) {
  testdb::ScratchDatabase outro(GetParam());
  {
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
  Copia terceira(outro.connectionString(), false);
  EXPECT_EQ(terceira.resultado(), "RECUSADO|Não é possível abrir mais de dois Quelvares na mesma máquina.");
  // A copy that crashed leaves no slot behind.
  primeira.matar();
  Copia depoisDaQueda(connectionString(), true);
  EXPECT_EQ(depoisDaQueda.resultado(), "ACEITO|");
}

} // namespace

QUELVAR_BOTH_DATABASES(CopiasTest);
