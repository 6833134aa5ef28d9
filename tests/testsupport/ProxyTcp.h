#pragma once
// A loopback TCP proxy in front of a server (the test's PostgreSQL): every connection made to
// `porta()` is carried to the server byte for byte on a thread of its own, until `cortar()` drops
// every connection open at that moment, as a broken network or a restarted server would. New
// connections are carried again afterwards, so a client that reconnects gets through.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace quelvar::testsupport {

class ProxyTcp {
 public:
  ProxyTcp(const QString& hostDestino, int portaDestino) : m_destino(portaDestino) {
    m_ipDestino = hostDestino == QLatin1String("localhost") ? QByteArray("127.0.0.1") : hostDestino.toLatin1();
    m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    const int sim = 1;
    ::setsockopt(m_escuta, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_escuta, 16) != 0) return;
    socklen_t n = sizeof a;
    ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &n);
    m_porta = ntohs(a.sin_port);
    m_aceitar = std::thread([this] { aceitar(); });
  }
  ~ProxyTcp() {
    m_fim = true;
    ::shutdown(m_escuta, SHUT_RDWR);
    if (m_aceitar.joinable()) m_aceitar.join();
    cortar();
    for (std::thread& t : m_pares) t.join();
    ::close(m_escuta);
  }
  ProxyTcp(const ProxyTcp&) = delete;
  ProxyTcp& operator=(const ProxyTcp&) = delete;

  int porta() const { return m_porta; }

  // Every connection open now is dropped on both sides.
  void cortar() {
    std::lock_guard<std::mutex> l(m_mutex);
    for (int s : m_abertos) ::shutdown(s, SHUT_RDWR);
  }

 private:
  void aceitar() {
    for (;;) {
      const int cliente = ::accept(m_escuta, nullptr, nullptr);
      if (cliente < 0 || m_fim) {
        if (cliente >= 0) ::close(cliente);
        return;
      }
      const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(quint16(m_destino));
      ::inet_pton(AF_INET, m_ipDestino.constData(), &a.sin_addr);
      if (::connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(servidor);
        ::close(cliente);
        continue;
      }
      std::lock_guard<std::mutex> l(m_mutex);
      m_abertos.push_back(cliente);
      m_abertos.push_back(servidor);
      m_pares.emplace_back([this, cliente, servidor] { carregar(cliente, servidor); });
    }
  }
  void carregar(int a, int b) {
    pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buffer[16384];
    for (bool aberto = true; aberto;) {
      if (::poll(p, 2, 1000) < 0) break;
      for (int i = 0; i < 2 && aberto; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
        aberto = n > 0 && ::send(p[1 - i].fd, buffer, size_t(n), MSG_NOSIGNAL) == n;
      }
      if (m_fim) break;
    }
    std::lock_guard<std::mutex> l(m_mutex);
    ::shutdown(a, SHUT_RDWR);
    ::shutdown(b, SHUT_RDWR);
    ::close(a);
    ::close(b);
    std::erase(m_abertos, a);
    std::erase(m_abertos, b);
  }

  QByteArray m_ipDestino;
  int m_destino = 0;
  int m_escuta = -1;
  int m_porta = 0;
  std::atomic<bool> m_fim{false};
  std::mutex m_mutex;
  std::vector<int> m_abertos;
  std::vector<std::thread> m_pares;
  std::thread m_aceitar;
};

}  // namespace quelvar::testsupport
