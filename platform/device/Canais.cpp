/*
 * Provides the serial, device-file, TCP and plain-file channels, and picks the channel for a
 * parsed address. CanalFd owns one descriptor and moves bytes through escreverFd and lerFd; its
 * two derived classes supply m_nome and set m_fd in abrir(). The serial channel forwards to
 * PortaSerial, and the file channel wraps a QFile. A caller gets a channel from criarCanal and
 * must call abrir() first, since escrever() throws on a channel that is not open.
 */
#include "platform/device/CanalDispositivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/device/CanaisFd.h"
#include "platform/device/CanalCups.h"
#include "platform/device/PortaSerial.h"

namespace dispositivo {

namespace {

// Limits the time without progress, not the whole job: accepted bytes restart the count, so a long
// job may well take more than 10 s.
constexpr int kSemProgressoMs = 10000;
// Applies to each address tried, so a host with three silent addresses can hold abrir() for about
// 9 s after the name is resolved.
constexpr int kConexaoMs = 3000;

class CanalSerial : public CanalDispositivo {
 public:
  // Port and speed come from the caller; the rest keeps the defaults of ConfiguracaoSerial: 8 data
  // bits, no parity, 1 stop bit, no handshake.
  CanalSerial(QString porta, int velocidade) { m_cfg.porta = porta, m_cfg.velocidade = velocidade; }
  void abrir() override { m_porta.abrir(m_cfg); }
  void escrever(const QByteArray& d) override { m_porta.escrever(d); }
  QByteArray ler(int maximo, int ms) override { return m_porta.ler(maximo, ms); }
  void fechar() override { m_porta.fechar(); }
  bool aberto() const override { return m_porta.aberta(); }
  bool respondeStatus() const override { return true; }

 private:
  ConfiguracaoSerial m_cfg;
  PortaSerial m_porta;
};

// A descriptor the channel owns: a printer device or a socket.
class CanalFd : public CanalDispositivo {
 public:
  ~CanalFd() override { CanalFd::fechar(); }
  void escrever(const QByteArray& d) override {
    exigirAberto();
    escreverFd(m_fd, d, m_nome, kSemProgressoMs);
  }
  QByteArray ler(int maximo, int ms) override {
    exigirAberto();
    return lerFd(m_fd, maximo, ms, m_nome);
  }
  void fechar() override {
    if (m_fd >= 0) ::close(m_fd);
    // The -1 marks the channel closed and makes a second fechar() harmless, which the destructor
    // and both abrir() methods count on.
    m_fd = -1;
  }
  bool aberto() const override { return m_fd >= 0; }
  bool respondeStatus() const override { return true; }

 protected:
  void exigirAberto() const {
    if (m_fd < 0) throw ErroDispositivo(QStringLiteral("A impressora em %1 não está aberta.").arg(m_nome));
  }
  int m_fd = -1;
  QString m_nome;
};

class CanalArquivoDispositivo : public CanalFd {
 public:
  explicit CanalArquivoDispositivo(QString caminho) { m_nome = caminho; }
  bool silencioEhDesligada() const override { return false; }
  void abrir() override {
    fechar();
    const QByteArray c = QFile::encodeName(m_nome);
    // O_NONBLOCK lets escreverFd keep its own time limit instead of hanging in a write; O_CLOEXEC
    // keeps the descriptor out of programs started later.
    m_fd = ::open(c.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Permission to write alone is enough to print. Reads then fail, and lerFd turns that into an
    // empty answer.
    if (m_fd < 0 && errno == EACCES) m_fd = ::open(c.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) throw ErroDispositivo(QStringLiteral("Não foi possível abrir a impressora em %1: %2").arg(m_nome, motivoSistema()));
  }
};

class CanalTcp : public CanalFd {
 public:
  CanalTcp(QString host, int porta) : m_host(std::move(host)), m_porta(porta) {
    m_nome = QStringLiteral("%1:%2").arg(m_host).arg(m_porta);
  }
  void abrir() override {
    // Besides releasing the old socket, this resets m_fd to -1; the loop below tries addresses
    // only while m_fd is negative.
    fechar();
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    // The temporary byte arrays live until the call ends, so their pointers are valid for it.
    // Failures come back in r with codes of their own, hence gai_strerror rather than errno.
    const int r = ::getaddrinfo(m_host.toUtf8().constData(), QByteArray::number(m_porta).constData(), &dica, &lista);
    if (r != 0) throw ErroDispositivo(QStringLiteral("Endereço da impressora desconhecido: %1 (%2)").arg(m_nome, QString::fromLocal8Bit(gai_strerror(r))));
    QString falha;
    // Addresses are tried in the resolver's order until one connects; falha ends up with the
    // reason of the last attempt.
    for (addrinfo* a = lista; a && m_fd < 0; a = a->ai_next) falha = conectar(a);
    ::freeaddrinfo(lista);
    if (m_fd < 0) throw ErroDispositivo(QStringLiteral("Não foi possível conectar à impressora em %1: %2").arg(m_nome, falha));
  }

 private:
  // Returns an empty text and sets m_fd on success, or closes its socket and returns the reason.
  // The socket is nonblocking, so connect normally answers EINPROGRESS and the poll sets the time
  // limit.
  QString conectar(const addrinfo* a) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) return motivoSistema();
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      // Taken before close, which may change errno.
      const QString m = motivoSistema();
      ::close(fd);
      return m;
    }
    pollfd p{fd, POLLOUT, 0};
    int erro = 0;
    socklen_t tam = sizeof erro;
    // Becoming writable only means the attempt has ended; SO_ERROR tells how, 0 for connected or a
    // code such as ECONNREFUSED.
    if (::poll(&p, 1, kConexaoMs) <= 0) erro = ETIMEDOUT;
    else ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tam);
    if (erro != 0) {
      ::close(fd);
      // motivoSistema() reads errno, so the code is stored there after close has had its chance to
      // overwrite it.
      errno = erro;
      return motivoSistema();
    }
    m_fd = fd;
    return {};
  }
  QString m_host;
  int m_porta;
};

// The virtual printer: every job is appended to a plain file the operator can read.
class CanalArquivo : public CanalDispositivo {
 public:
  explicit CanalArquivo(QString caminho) : m_arquivo(caminho) {}
  void abrir() override {
    // Opening for append creates a missing file but not its folder.
    QDir().mkpath(QFileInfo(m_arquivo.fileName()).absolutePath());
    // A QFile refuses to be opened twice, so an open channel is left as it is.
    if (!m_arquivo.isOpen() && !m_arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
      throw ErroDispositivo(QStringLiteral("Não foi possível abrir o arquivo da impressora %1: %2")
                                .arg(m_arquivo.fileName(), m_arquivo.errorString()));
  }
  void escrever(const QByteArray& d) override {
    if (!m_arquivo.isOpen()) throw ErroDispositivo(QStringLiteral("O arquivo da impressora não está aberto."));
    // QFile buffers, so a full disk may show up only at flush; flushing also makes the text
    // readable at once.
    if (m_arquivo.write(d) != d.size() || !m_arquivo.flush())
      throw ErroDispositivo(QStringLiteral("Erro ao gravar o arquivo da impressora %1: %2")
                                .arg(m_arquivo.fileName(), m_arquivo.errorString()));
  }
  QByteArray ler(int, int) override { return {}; }
  void fechar() override { m_arquivo.close(); }
  bool aberto() const override { return m_arquivo.isOpen(); }
  bool respondeStatus() const override { return false; }

 private:
  QFile m_arquivo;
};

}  // namespace

// e.porta matters for Tcp alone and velocidade for Serial alone. Arquivo leaves the switch to
// reach the final return.
std::unique_ptr<CanalDispositivo> criarCanal(const EnderecoPorta& e, int velocidade) {
  switch (e.tipo) {
    case TipoPorta::Serial: return std::make_unique<CanalSerial>(e.caminho, velocidade);
    case TipoPorta::Dispositivo: return std::make_unique<CanalArquivoDispositivo>(e.caminho);
    case TipoPorta::Tcp: return std::make_unique<CanalTcp>(e.caminho, e.porta);
    case TipoPorta::Cups: return criarCanalCups(e.caminho);
    case TipoPorta::Arquivo: break;
  }
  return std::make_unique<CanalArquivo>(e.caminho);
}

}  // namespace dispositivo
