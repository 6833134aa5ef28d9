/*
 * Opens a serial line, configures it through termios and moves bytes with time limits. abrir()
 * stores the descriptor in m_fd only after the settings are applied, so m_fd >= 0 means a
 * configured line. The descriptor is nonblocking: escrever() and lerAte() loop around poll with
 * their own clocks, and ler() leaves the waiting to lerFd. Reading or writing before abrir()
 * throws.
 */
#include "platform/device/PortaSerial.h"

#include "platform/device/CanaisFd.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace dispositivo {

namespace {

QString motivo() { return QString::fromLocal8Bit(std::strerror(errno)); }

// termios takes speed constants, not plain numbers; a speed outside this list throws instead of
// being rounded to a near one.
speed_t velocidadeTermios(int v) {
  switch (v) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: throw ErroSerial(QStringLiteral("Velocidade da porta serial não suportada: %1").arg(v));
  }
}

tcflag_t bitsTermios(int b) {
  switch (b) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: throw ErroSerial(QStringLiteral("Bits de dados inválidos: %1").arg(b));
  }
}

}  // namespace

PortaSerial::~PortaSerial() { fechar(); }

// "COM3" gives /dev/ttyS2 and "ttyUSB0" gives /dev/ttyUSB0. A COM name without a number of at
// least 1 is not converted: "COM0" becomes /dev/COM0.
QString PortaSerial::caminhoDaPorta(const QString& porta) {
  const QString p = porta.trimmed();
  if (p.startsWith(QLatin1Char('/'))) return p;
  if (p.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive)) {
    bool ok = false;
    const int n = p.mid(3).toInt(&ok);
    if (ok && n >= 1) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
  }
  return QStringLiteral("/dev/") + p;
}

void PortaSerial::abrir(const ConfiguracaoSerial& cfg) {
  fechar();
  // Both conversions may throw, so they run before the open, while there is no new descriptor to
  // close.
  const speed_t velocidade = velocidadeTermios(cfg.velocidade);
  const tcflag_t bits = bitsTermios(cfg.bitsDados);
  m_porta = caminhoDaPorta(cfg.porta);
  // O_NONBLOCK also keeps the open from waiting for a carrier signal; O_NOCTTY stops the line from
  // becoming the program's controlling terminal.
  const int fd = ::open(m_porta.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw ErroSerial(QStringLiteral("Não foi possível abrir a porta %1: %2").arg(m_porta, motivo()));
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    // The reason is saved first because close may change errno.
    const QString m = motivo();
    ::close(fd);
    throw ErroSerial(QStringLiteral("A porta %1 não é uma porta serial: %2").arg(m_porta, m));
  }
  ::cfmakeraw(&t);
  // cfmakeraw has set 8 bits, so the size field must be cleared: OR-ing CS7 over CS8 would still
  // leave CS8.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // CLOCAL ignores the modem control lines, and CREAD turns the receiver on.
  t.c_cflag |= bits | CLOCAL | CREAD;
  // PARENB alone means even parity; PARODD turns it into odd.
  if (cfg.paridade != Paridade::Nenhuma) t.c_cflag |= PARENB | (cfg.paridade == Paridade::Impar ? PARODD : 0);
  if (cfg.bitsParada == 2) t.c_cflag |= CSTOPB;
  if (cfg.controle == Controle::RtsCts) t.c_cflag |= CRTSCTS;
  if (cfg.controle == Controle::XonXoff) t.c_iflag |= IXON | IXOFF;
  // With both at 0 a read returns at once even when nothing has arrived, so the waiting is left to
  // poll.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, velocidade);
  ::cfsetospeed(&t, velocidade);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    const QString m = motivo();
    ::close(fd);
    throw ErroSerial(QStringLiteral("Não foi possível configurar a porta %1: %2").arg(m_porta, m));
  }
  m_fd = fd;
  // Discards bytes that came in before the settings applied, so they are not taken for an answer.
  descartarEntrada();
}

void PortaSerial::fechar() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void PortaSerial::escrever(const QByteArray& dados) {
  if (m_fd < 0) throw ErroSerial(QStringLiteral("A porta serial não está aberta."));
  qsizetype enviados = 0;
  QElapsedTimer relogio;
  relogio.start();
  while (enviados < dados.size()) {
    const ssize_t n = ::write(m_fd, dados.constData() + enviados, static_cast<size_t>(dados.size() - enviados));
    if (n > 0) {
      enviados += n;
      relogio.restart();  // a slow line is fine while it takes bytes
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR)
      throw ErroSerial(QStringLiteral("Erro ao escrever na porta %1: %2").arg(m_porta, motivo()));
    // Counts 2 s since the last accepted byte, not since the start.
    if (relogio.elapsed() > 2000) throw ErroSerial(QStringLiteral("A porta %1 não aceita dados.").arg(m_porta));
    pollfd p{m_fd, POLLOUT, 0};
    ::poll(&p, 1, 50);
  }
}

// Running out of time is not an error: the bytes so far are returned, so a caller must check that
// the last one is `fim`.
QByteArray PortaSerial::lerAte(char fim, int tempoLimiteMs) {
  if (m_fd < 0) throw ErroSerial(QStringLiteral("A porta serial não está aberta."));
  QByteArray recebido;
  QElapsedTimer relogio;
  relogio.start();
  for (;;) {
    // The limit covers the whole call: with 1000 ms given and 300 gone, the next poll waits at
    // most 700.
    const qint64 resta = tempoLimiteMs - relogio.elapsed();
    if (resta <= 0) return recebido;
    pollfd p{m_fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(resta));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw ErroSerial(QStringLiteral("Erro ao ler a porta %1: %2").arg(m_porta, motivo()));
    if (r == 0) return recebido;
    if (p.revents & (POLLERR | POLLNVAL)) throw ErroSerial(QStringLiteral("A linha da porta %1 caiu.").arg(m_porta));
    char buffer[256];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) throw ErroSerial(QStringLiteral("Erro ao ler a porta %1: %2").arg(m_porta, motivo()));
    if (n == 0) {
      // With VMIN at 0, a read of 0 bytes may just mean no data; only together with a hang-up does
      // it mean the line is gone.
      if (p.revents & POLLHUP) throw ErroSerial(QStringLiteral("A linha da porta %1 caiu.").arg(m_porta));
      continue;
    }
    for (ssize_t i = 0; i < n; ++i) {
      recebido.append(buffer[i]);
      if (buffer[i] == fim) return recebido;
    }
  }
}

QByteArray PortaSerial::ler(int maximo, int tempoLimiteMs) {
  if (m_fd < 0) throw ErroSerial(QStringLiteral("A porta serial não está aberta."));
  return lerFd(m_fd, maximo, tempoLimiteMs, m_porta);
}

void PortaSerial::descartarEntrada() {
  // TCIFLUSH drops received bytes only; output still waiting to be sent is kept.
  if (m_fd >= 0) ::tcflush(m_fd, TCIFLUSH);
}

}  // namespace dispositivo
