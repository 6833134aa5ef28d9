/*
 * Writes and reads a descriptor with time limits. escreverFd repeats partial writes until all
 * bytes are taken, while lerFd makes a single read after one wait. The descriptor should be
 * nonblocking for the write limit to hold, and it stays the caller's to close.
 */
#include "platform/device/CanaisFd.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/device/ErroDispositivo.h"

namespace dispositivo {

// Call it before anything else can change errno.
QString motivoSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

namespace {

ssize_t escreverUmaVez(int fd, const char* dados, size_t tamanho) {
  // A socket closed by the peer must answer EPIPE, not kill the program with SIGPIPE.
  const ssize_t n = ::send(fd, dados, tamanho, MSG_NOSIGNAL);
  // Device files are not sockets, so send refuses them and write does the work.
  if (n < 0 && errno == ENOTSOCK) return ::write(fd, dados, tamanho);
  return n;
}

}  // namespace

void escreverFd(int fd, const QByteArray& dados, const QString& nome, int semProgressoMs) {
  qsizetype enviados = 0;
  QElapsedTimer relogio;
  relogio.start();
  while (enviados < dados.size()) {
    const ssize_t n = escreverUmaVez(fd, dados.constData() + enviados, static_cast<size_t>(dados.size() - enviados));
    if (n > 0) {
      enviados += n;
      // A slow printer never times out while it keeps taking bytes.
      relogio.restart();
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      throw ErroDispositivo(QStringLiteral("Erro ao enviar para a impressora em %1: %2").arg(nome, motivoSistema()));
    if (relogio.elapsed() > semProgressoMs)
      throw ErroDispositivo(QStringLiteral("A impressora em %1 não aceita dados.").arg(nome));
    // The short wait brings the loop back to check the clock.
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, 50);
  }
}

QByteArray lerFd(int fd, int maximo, int tempoLimiteMs, const QString& nome) {
  pollfd p{fd, POLLIN, 0};
  int r = 0;
  do r = ::poll(&p, 1, tempoLimiteMs);
  while (r < 0 && errno == EINTR);
  if (r <= 0 || !(p.revents & POLLIN)) return {};
  QByteArray b(maximo, Qt::Uninitialized);
  const ssize_t n = ::read(fd, b.data(), static_cast<size_t>(maximo));
  // End of stream and a failed read both give an empty array.
  return n > 0 ? b.left(n) : QByteArray();
}

}  // namespace dispositivo
