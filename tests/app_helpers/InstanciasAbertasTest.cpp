/*
 * Checks how running copies of the program share two numbered slots, using real processes. Copia
 * starts this same binary again with only InstanciaCopia.OcupaUmSlot selected; that child counts
 * the open copies, tries to take its slot, reports through a pipe and then sleeps. The main test
 * compares those reports with what it sees itself, and kills the children to imitate crashes. A
 * child's report must be awaited before its slot is examined.
 */
#include <gtest/gtest.h>

#include "app/helpers/InstanciasAbertas.h"
#include "platform/core/ArquivoIni.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Another copy of the program: this test binary run again, taking a slot and then waiting to be killed.
class Copia {
public:
  Copia(const QString &home, int slot, const QString &banco) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("QUELVAR_HOME=" + home.toStdString());
    env.push_back("QUELVAR_FILHO_SLOT=" + std::to_string(slot));
    env.push_back("QUELVAR_FILHO_BANCO=" + banco.toStdString());
    std::vector<char *> envp;
    // The pointers refer into the strings of env, so env must be complete before this loop:
    // another push_back could move the strings.
    for (auto &s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe", filtro = "--gtest_filter=InstanciaCopia.OcupaUmSlot";
    char *argv[] = {exe.data(), filtro.data(), nullptr};
    int canal[2];
    if (::pipe(canal) != 0) return;
    // The argument and environment arrays are prepared before the fork, which leaves the child
    // only its pipe set-up and execve.
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(canal[1], STDOUT_FILENO);
      ::close(canal[0]);
      ::execve(exe.c_str(), argv, envp.data());
      ::_exit(127);
    }
    ::close(canal[1]);
    // The parent has closed its copy of the writing end, so a child that dies early shows up as
    // end of file instead of a full wait.
    m_saida = canal[0];
  }
  ~Copia() {
    matar();
    if (m_saida >= 0) ::close(m_saida);
  }
  // Waits for the copy's "PRONTO <count> <slot taken>" line.
  std::string esperarPronto() {
    std::string tudo;
    char buf[512];
    pollfd p{m_saida, POLLIN, 0};
    // The 30 seconds apply to each wait for more output, not to the whole call.
    while (::poll(&p, 1, 30000) > 0) {
      const ssize_t n = ::read(m_saida, buf, sizeof buf);
      if (n <= 0) break;
      tudo.append(buf, std::size_t(n));
      // The child also prints the test framework's own lines, and a line may arrive in pieces, so
      // text is gathered until the marker and its line end are both there. "PRONTO 1 1" then
      // returns "1 1", 7 being the marker's length.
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
      // Makes a second call, including the one from the destructor, do nothing. The
      // greater-than-zero test matters because kill with -1 would signal every process it may
      // reach.
      m_pid = -1;
    }
  }

private:
  pid_t m_pid = -1;
  int m_saida = -1;
};

// In an ordinary run the slot variable is unset and this is skipped; it does its work only inside
// a process started by Copia.
TEST(InstanciaCopia, OcupaUmSlot) {
  const QByteArray slot = qgetenv("QUELVAR_FILHO_SLOT");
  if (slot.isEmpty()) GTEST_SKIP() << "run only as the other copy of the instance tests";
  // Counted before taking a slot, so the figure describes the other copies as this one found them.
  const int contagem = ContarInstanciasAbertas();
  const bool ocupou = OcuparSlotDeInstancia(slot.toInt(), qEnvironmentVariable("QUELVAR_FILHO_BANCO"));
  std::printf("PRONTO %d %d\n", contagem, ocupou ? 1 : 0);
  // Standard output is a pipe here and therefore buffered; without the flush the parent would not
  // see the line while the child sleeps.
  std::fflush(stdout);
  ::sleep(120);
}

TEST(InstanciasAbertas, SlotsOfACrashedCopyAreFreed) {
  if (!qgetenv("QUELVAR_FILHO_SLOT").isEmpty()) GTEST_SKIP();
  QTemporaryDir raiz;
  const QString home = raiz.filePath("Quelvar");
  QDir().mkpath(home);
  // Set in this process too, so that it and its children look at the same folder, which is the
  // parent of home.
  qputenv("QUELVAR_HOME", home.toUtf8());
  EXPECT_EQ(PastaDasInstancias(), raiz.path());

  EXPECT_EQ(ContarInstanciasAbertas(), 0); // alone

  Copia a(home, 1, "loja_a");
  EXPECT_EQ(a.esperarPronto(), "1 1"); // it saw this copy, with a free slot, and took slot 1
  EXPECT_EQ(ContarInstanciasAbertas(), 1);
  EXPECT_EQ(BancoEmUsoNoSlot(1), "loja_a");
  EXPECT_EQ(BancoEmUsoNoSlot(2), "");

  Copia b(home, 2, "loja_b");
  EXPECT_EQ(b.esperarPronto(), "1 1");
  EXPECT_EQ(ContarInstanciasAbertas(), 2); // both slots taken

  Copia c(home, 1, "loja_c");
  EXPECT_EQ(c.esperarPronto(), "2 0"); // slot 1 is held: refused
  c.matar();

  a.matar();
  // The crashed copy's name is still in the file, but its slot is free.
  EXPECT_EQ(ArquivoIni(raiz.filePath("quelvar.ini")).lerTexto("BANCO_EM_USO_1", "nome"), "loja_a");
  EXPECT_EQ(BancoEmUsoNoSlot(1), "");
  EXPECT_EQ(ContarInstanciasAbertas(), 1);
  // The slot left by the killed copy can be taken again, and the new name replaces the stale one.
  EXPECT_TRUE(OcuparSlotDeInstancia(1, "minha"));
  EXPECT_EQ(BancoEmUsoNoSlot(1), "minha");

  b.matar();
  EXPECT_EQ(ContarInstanciasAbertas(), 0); // no other copy left
  LiberarSlotDeInstancia();
  // The default "x" would come back if the entry were missing, so an empty result shows that the
  // name was blanked.
  EXPECT_EQ(ArquivoIni(raiz.filePath("Quelvar.ini")).lerTexto("BANCO_EM_USO_1", "nome", "x"), "");
  // The variable outlives the test while the temporary folder does not, so later tests must not
  // inherit it.
  qunsetenv("QUELVAR_HOME");
}

TEST(InstanciasAbertas, ErrorsGiveZero) {
  if (!qgetenv("QUELVAR_FILHO_SLOT").isEmpty()) GTEST_SKIP();
  // Slots 1 and 2 are the ones in use above; 3 is refused and 0 reads as an empty name, without an
  // exception.
  EXPECT_FALSE(OcuparSlotDeInstancia(3, "x"));
  EXPECT_EQ(BancoEmUsoNoSlot(0), "");
}

} // namespace
