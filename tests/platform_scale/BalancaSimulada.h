/*
 * Plays the scale in tests without hardware. The constructor opens the master side and starts a
 * thread that records the bytes received and answers from the script, while the test changes the
 * script and reads the results from its own thread; a mutex guards the script and the record.
 */
#pragma once
// A scale on the far end of a pseudo-terminal: the code under test opens the slave side as its
// serial port; each ENQ it sends is answered with the next scripted frame (the last one repeats).
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

namespace testbalanca {

class BalancaSimulada {
 public:
  // On failure the port name stays empty and no thread starts, so callers must check porta()
  // first.
  BalancaSimulada() {
    m_mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_mestre < 0 || ::grantpt(m_mestre) != 0 || ::unlockpt(m_mestre) != 0) return;
    m_porta = QString::fromLocal8Bit(::ptsname(m_mestre));
    m_rodando = true;
    m_thread = std::thread([this] { atender(); });
  }
  ~BalancaSimulada() {
    // Stop, join, then close: the thread must not poll a descriptor already closed.
    m_rodando = false;
    if (m_thread.joinable()) m_thread.join();
    if (m_mestre >= 0) ::close(m_mestre);
  }
  BalancaSimulada(const BalancaSimulada&) = delete;
  BalancaSimulada& operator=(const BalancaSimulada&) = delete;

  const QString& porta() const { return m_porta; }
  void responder(const QList<QByteArray>& respostas) {
    std::lock_guard<std::mutex> g(m_trava);
    m_respostas = respostas;
  }
  // With an empty script requests are still counted but get no answer.
  void calar() { responder({}); }
  int pedidos() const { return m_pedidos; }
  QByteArray recebido() const {
    std::lock_guard<std::mutex> g(m_trava);
    return m_recebido;
  }

 private:
  void atender() {
    while (m_rodando) {
      pollfd p{m_mestre, POLLIN, 0};
      // The 20 ms limit lets the loop notice m_rodando turning false.
      if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) {
        if (p.revents & POLLHUP) ::usleep(20000);  // nobody on the slave side yet
        continue;
      }
      char c[64];
      const ssize_t n = ::read(m_mestre, c, sizeof c);
      if (n <= 0) {
        ::usleep(20000);
        continue;
      }
      for (ssize_t i = 0; i < n; ++i) {
        QByteArray resposta;
        {
          std::lock_guard<std::mutex> g(m_trava);
          m_recebido.append(c[i]);
          if (c[i] != 0x05) continue;
          ++m_pedidos;
          if (m_respostas.isEmpty()) continue;
          // Frames A, B answer four requests as A, B, B, B.
          resposta = m_respostas.size() > 1 ? m_respostas.takeFirst() : m_respostas.first();
        }
        if (::write(m_mestre, resposta.constData(), static_cast<size_t>(resposta.size())) < 0) continue;
      }
    }
  }

  int m_mestre = -1;
  QString m_porta;
  std::atomic<bool> m_rodando{false};
  std::atomic<int> m_pedidos{0};
  mutable std::mutex m_trava;
  QList<QByteArray> m_respostas;
  QByteArray m_recebido;
  std::thread m_thread;
};

}  // namespace testbalanca
