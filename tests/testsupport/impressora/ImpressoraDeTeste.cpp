/*
 * Plays a receipt printer on a loopback TCP port or a pseudo-terminal, so that a program can print
 * to it and a test can look at the bytes. A background thread runs servirFd, directly for the
 * terminal or once per accepted connection through servirTcp; it stores what arrives, wakes
 * esperar and answers status questions. m_mutex guards the stored bytes shared with the test's
 * thread. The pipe in m_parada ends the thread's waits when parar is called.
 */
#include "testsupport/impressora/ImpressoraDeTeste.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

ImpressoraDeTeste::~ImpressoraDeTeste() { parar(); }

// The order matters: wake the thread, wait for it to end, then close the descriptors it was using.
// Setting them to -1 makes a second call harmless, as when the destructor follows recusar.
void ImpressoraDeTeste::parar() {
  if (m_parada[1] >= 0) {
    const char c = 'x';
    (void)::write(m_parada[1], &c, 1);
  }
  if (m_thread.joinable()) m_thread.join();
  for (int* fd : {&m_escuta, &m_mestre, &m_parada[0], &m_parada[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void ImpressoraDeTeste::iniciarTcp() {
  if (::pipe(m_parada) != 0) throw std::runtime_error("pipe");
  m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at 0, so the system picks a free one, and getsockname reads back which it
  // was.
  socklen_t t = sizeof a;
  if (::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), t) != 0 || ::listen(m_escuta, 4) != 0)
    throw std::runtime_error("listen");
  ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &t);
  m_porta = QStringLiteral("TCP:127.0.0.1:%1").arg(ntohs(a.sin_port));
  m_thread = std::thread([this] { servirTcp(); });
}

void ImpressoraDeTeste::iniciarPty() {
  if (::pipe(m_parada) != 0) throw std::runtime_error("pipe");
  int escravo = -1;
  char nome[128] = {};
  if (::openpty(&m_mestre, &escravo, nome, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  // Raw mode turns off echo and newline translation, which would otherwise alter the printed
  // bytes.
  termios t{};
  ::tcgetattr(m_mestre, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(m_mestre, TCSANOW, &t);
  ::close(escravo);  // the program opens it by name; the master keeps the line alive
  m_porta = QString::fromLocal8Bit(nome);
  m_thread = std::thread([this] { servirFd(m_mestre); });
}

// Closing the listening socket makes later TCP connections fail, while m_porta keeps the old
// address.
void ImpressoraDeTeste::recusar() {
  parar();
}

void ImpressoraDeTeste::definirFalha(FalhaImpressora f, int bytes) {
  // Set before the fault, since servirFd compares against it once it sees FecharAposBytes.
  m_limiteBytes = bytes;
  m_falha = f;
}

void ImpressoraDeTeste::servirTcp() {
  for (;;) {
    pollfd p[2] = {{m_escuta, POLLIN, 0}, {m_parada[0], POLLIN, 0}};
    // A byte in the stop pipe is never read, so it remains visible to this poll after servirFd has
    // returned because of it.
    if (::poll(p, 2, -1) < 0 || p[1].revents) return;
    const int c = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    ++m_conexoes;
    servirFd(c);
    ::close(c);
  }
}

void ImpressoraDeTeste::responder(int fd, const char* dados, qsizetype n) {
  for (qsizetype i = 0; i + 2 < n; ++i) {
    if (dados[i] != 0x10 || dados[i + 1] != 0x04) continue;
    const FalhaImpressora f = m_falha;
    // 0x16 and 0x12 are the normal answers. Offline adds bit 0x08 to the first, giving 0x1e, and
    // SemPapel adds 0x60 to the second, giving 0x72.
    char r = 0x16;
    if (dados[i + 2] == 1 && f == FalhaImpressora::Offline) r = 0x1e;
    if (dados[i + 2] == 4) r = f == FalhaImpressora::SemPapel ? 0x72 : 0x12;
    (void)::write(fd, &r, 1);
  }
}

void ImpressoraDeTeste::servirFd(int fd) {
  qsizetype nestaConexao = 0;
  for (;;) {
    // A hung printer leaves the data unread and gives no answers. The 20 ms wait lets it notice
    // both a stop and the end of the fault.
    if (m_falha == FalhaImpressora::Travada) {
      pollfd p{m_parada[0], POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) return;
      continue;
    }
    pollfd p[2] = {{fd, POLLIN, 0}, {m_parada[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 || p[1].revents) return;
    char b[4096];
    const ssize_t n = ::read(fd, b, sizeof b);
    if (n <= 0) {
      // The short pause avoids a busy loop until a program opens the terminal again. On TCP, the
      // same result ends this connection.
      if (m_mestre >= 0) {  // a pty answers EIO while nobody has the slave open
        ::poll(nullptr, 0, 10);
        continue;
      }
      return;
    }
    {
      std::lock_guard l(m_mutex);
      m_bytes.append(b, n);
    }
    m_chegou.notify_all();
    nestaConexao += n;
    responder(fd, b, n);
    // The count is per connection and is checked after a whole read has been stored, so more than
    // the limit may be kept.
    if (m_falha == FalhaImpressora::FecharAposBytes && m_mestre < 0 && nestaConexao >= m_limiteBytes) return;
  }
}

QByteArray ImpressoraDeTeste::bytes() const {
  std::lock_guard l(m_mutex);
  return m_bytes;
}

QByteArray ImpressoraDeTeste::impresso() const {
  QByteArray b = bytes();
  // Removes the status questions 1 and 4, leaving what was sent for printing. The explicit length
  // 2 keeps the prefix to those two bytes.
  for (char n : {'\x01', '\x04'}) b.replace(QByteArray("\x10\x04", 2) + n, QByteArray());
  return b;
}

// Waits for a total of n bytes since the last limpar, not for n new ones, and returns false if
// they have not come within ms.
bool ImpressoraDeTeste::esperar(qsizetype n, int ms) const {
  std::unique_lock l(m_mutex);
  return m_chegou.wait_for(l, std::chrono::milliseconds(ms), [&] { return m_bytes.size() >= n; });
}

void ImpressoraDeTeste::limpar() {
  std::lock_guard l(m_mutex);
  m_bytes.clear();
}

}  // namespace testsupport
