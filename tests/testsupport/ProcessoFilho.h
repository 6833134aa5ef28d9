#pragma once
// Another copy of the program for the tests: this test binary run again with one test selected and extra
// environment, reporting through a "PRONTO ..." line on its standard output; killed as in a crash.
#include <csignal>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

class ProcessoFilho {
public:
  ProcessoFilho(const std::string &teste, const std::vector<std::string> &ambiente) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), ambiente.begin(), ambiente.end());
    std::vector<char *> envp;
    for (auto &s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe", filtro = "--gtest_filter=" + teste;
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
  ProcessoFilho(const ProcessoFilho &) = delete;
  ProcessoFilho &operator=(const ProcessoFilho &) = delete;
  ~ProcessoFilho() {
    matar();
    if (m_saida >= 0) ::close(m_saida);
  }
  // What follows "PRONTO " on the copy's line, or "sem resposta: ..." when none comes in time.
  std::string esperarPronto(int limiteMs) {
    std::string tudo;
    char buf[512];
    pollfd p{m_saida, POLLIN, 0};
    while (::poll(&p, 1, limiteMs) > 0) {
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

}  // namespace testsupport
