#pragma once
// A receipt printer on loopback for the tests: a TCP listener (the 9100 of a network printer) or
// the far side of a pseudo-terminal (a serial printer). It records every byte, answers the
// status questions (DLE EOT 1 and 4) and can fail on purpose: refuse connections, close the
// connection after some bytes, stall (take nothing, answer nothing) or report paper out.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

enum class FalhaImpressora { Nenhuma, SemPapel, Offline, FecharAposBytes, Travada };

class ImpressoraDeTeste {
 public:
  ImpressoraDeTeste() = default;
  ~ImpressoraDeTeste();

  // Starts listening on 127.0.0.1; the port text is "TCP:127.0.0.1:<port>".
  void iniciarTcp();
  // Opens a pseudo-terminal; the port text is the slave's path.
  void iniciarPty();
  // Stops the TCP listener: the next connection is refused.
  void recusar();

  QString porta() const { return m_porta; }
  void definirFalha(FalhaImpressora f, int bytes = 0);

  // What arrived so far, DLE EOT questions included.
  QByteArray bytes() const;
  // What arrived without the status questions.
  QByteArray impresso() const;
  // Waits until at least `n` bytes arrived or the time ran out.
  bool esperar(qsizetype n, int ms) const;
  void limpar();
  int conexoes() const { return m_conexoes; }

 private:
  void servirTcp();
  void servirFd(int fd);
  void responder(int fd, const char* dados, qsizetype n);
  void parar();

  int m_escuta = -1, m_mestre = -1;
  int m_parada[2] = {-1, -1};
  QString m_porta;
  std::thread m_thread;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_chegou;
  QByteArray m_bytes;
  std::atomic<FalhaImpressora> m_falha{FalhaImpressora::Nenhuma};
  std::atomic<int> m_limiteBytes{0};
  std::atomic<int> m_conexoes{0};
};

}  // namespace testsupport
