/*
 * Tests the postal-code look-up against servers running on loopback: an HTTPS one whose
 * certificate comes from a test authority, and a bare socket server that speaks plain HTTP. The
 * look-up cases pass a record and a ServicoCEP aimed at one of these servers, then compare the
 * record and often the requests the server received. A refused or failed look-up is expected to
 * leave the record as it was. The last case tests the percent decoding alone, with no server.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QTemporaryDir>
#include <QUrl>

#include "app/cep/BuscarEnderecoPorCEP.h"
#include "HttpsTestServer.h"
#include "TestPki.h"

namespace {

using quelvar::testsupport::HttpsTestServer;
using quelvar::testsupport::TestPki;

// A one-page plain-HTTP server on loopback that answers every request with the same body.
class ServidorCEP {
 public:
  explicit ServidorCEP(std::string corpo) : m_corpo(std::move(corpo)) {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_socket, 8);
    socklen_t n = sizeof a;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &n);
    // The port was left at 0 for the bind, so the system picked a free one, and getsockname has
    // just read it back.
    m_porta = ntohs(a.sin_port);
    // Started last, when the socket is listening and the port is known.
    m_thread = std::thread([this] { atender(); });
  }
  ~ServidorCEP() {
    // The order matters: the flag is set, then shutting the socket down wakes a thread blocked in
    // accept, whose negative result ends the loop. Joining before that would wait forever.
    m_fim = true;
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    m_thread.join();
  }
  QString endereco() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_porta); }
  // Returns a copy taken under the lock, because the server thread may be appending meanwhile.
  std::vector<std::string> pedidos() {
    std::lock_guard<std::mutex> l(m_mutex);
    return m_pedidos;
  }

 private:
  void atender() {
    while (!m_fim) {
      const int c = ::accept(m_socket, nullptr, nullptr);
      if (c < 0) return;
      std::string pedido;
      char buf[1024];
      // Reads up to the blank line that ends the headers. A peer that closes early leaves a
      // partial or empty text, which is still recorded, so even a connection that sends nothing
      // adds an entry to pedidos().
      while (pedido.find("\r\n\r\n") == std::string::npos) {
        const ssize_t r = ::read(c, buf, sizeof buf);
        if (r <= 0) break;
        pedido.append(buf, static_cast<size_t>(r));
      }
      {
        std::lock_guard<std::mutex> l(m_mutex);
        // Keeps the request line only; without a line end, find gives npos and substr takes the
        // whole text.
        m_pedidos.push_back(pedido.substr(0, pedido.find("\r\n")));
      }
      const std::string resposta = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=iso-8859-1\r\nContent-Length: " +
                                   std::to_string(m_corpo.size()) + "\r\nConnection: close\r\n\r\n" + m_corpo;
      (void)::write(c, resposta.data(), resposta.size());
      ::close(c);
    }
  }
  std::string m_corpo;
  int m_socket = -1;
  int m_porta = 0;
  std::atomic<bool> m_fim{false};
  std::mutex m_mutex;
  std::vector<std::string> m_pedidos;
  std::thread m_thread;
};

// The service over HTTPS on loopback, its certificate issued by a test authority the look-up is told of.
class ServicoHttps {
 public:
  explicit ServicoHttps(const QByteArray& corpo) {
    const TestPki::Issued cert = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    HttpsTestServer::Options o;
    o.certPem = cert.certPem;
    o.keyPem = cert.keyPem;
    o.requireClientCert = false;
    servidor = std::make_unique<HttpsTestServer>(o);
    HttpsTestServer::Response r;
    r.body = corpo;
    r.contentType = "text/html; charset=iso-8859-1";
    servidor->setDefault(r);
    ca = TestPki::write(pasta.filePath(QStringLiteral("ca.pem")), pki.caPem());
  }
  // Settings under which the look-up can verify this server. A test that wants a refusal changes a
  // field of the returned copy.
  ServicoCEP servico() const {
    ServicoCEP s;
    s.endereco = servidor->url(QStringLiteral("/"));
    s.tempoLimiteMs = 60000;
    s.arquivoCA = ca;
    return s;
  }
  // Method and path of each received request in one text, so a single comparison covers the verb,
  // the query string and the number of requests.
  QList<QByteArray> caminhos() const {
    QList<QByteArray> r;
    for (const auto& p : servidor->received()) r << p.method + ' ' + p.path;
    return r;
  }
  TestPki pki;
  // Removes its folder when this object goes, so a ServicoCEP taken from servico() is usable only
  // while the object lives.
  QTemporaryDir pasta;
  QString ca;
  std::unique_ptr<HttpsTestServer> servidor;
};

// %E7 and %E3 are the Latin-1 bytes of ç and ã. The record is expected in upper case, with the
// street type and the street name joined by a blank.
TEST(BuscarEnderecoPorCEP, FillsTheRecordFromTheServiceAnswer) {
  ServicoHttps servico(
      "resultado=1&resultado_txt=sucesso%20-%20cep%20completo&uf=SE&cidade=Aracaju&bairro=Gra%E7as"
      "&tipo_logradouro=Rua&logradouro=Jo%E3o Pessoa");
  TEnderecoCEP e;
  BuscarEnderecoPorCEP(QStringLiteral("49010-020"), e, servico.servico());
  EXPECT_EQ(e.uf, QStringLiteral("SE"));
  EXPECT_EQ(e.cidade, QStringLiteral("ARACAJU"));
  EXPECT_EQ(e.bairro, QStringLiteral("GRAÇAS"));
  EXPECT_EQ(e.logradouro, QStringLiteral("RUA JOÃO PESSOA"));
  EXPECT_EQ(servico.caminhos(), QList<QByteArray>({"GET /web_cep.php?cep=49010020&formato=query_string"}));
}

// The typed text carries characters that have a meaning in a URL. Only 49010 and 020 may remain,
// joined as 49010020, and formato must keep its own value.
TEST(BuscarEnderecoPorCEP, OnlyTheDigitsOfTheCodeReachTheService) {
  ServicoHttps servico("resultado=0&resultado_txt=erro");
  TEnderecoCEP e;
  BuscarEnderecoPorCEP(QStringLiteral("49010&formato=xml#x 020"), e, servico.servico());
  EXPECT_EQ(servico.caminhos(), QList<QByteArray>({"GET /web_cep.php?cep=49010020&formato=query_string"}));
}

// The answer has a state and a city but no street. Even those two must not be taken over, or the
// record would pair SE with a street in Salvador.
TEST(BuscarEnderecoPorCEP, AnswerWithoutStreetLeavesTheRecordAlone) {
  ServicoHttps servico("resultado=2&resultado_txt=sucesso%20-%20cep%20unico&uf=SE&cidade=Itabaiana");
  TEnderecoCEP e{QStringLiteral("BA"), QStringLiteral("SALVADOR"), QStringLiteral("BARRA"), QStringLiteral("RUA A")};
  BuscarEnderecoPorCEP(QStringLiteral("49500000"), e, servico.servico());
  EXPECT_EQ(e.uf, QStringLiteral("BA"));
  EXPECT_EQ(e.cidade, QStringLiteral("SALVADOR"));
  EXPECT_EQ(e.logradouro, QStringLiteral("RUA A"));
}

// Plain http, a certificate the look-up cannot check and an answer past the cap are each refused:
// the record stays as it was.
TEST(BuscarEnderecoPorCEP, PlainHttpAnUncheckedServerAndAnOversizeAnswerAreRefused) {
  // A complete answer: if one of the three blocks below accepted it, uf would turn from BA to SE,
  // so checking that field is enough.
  const std::string resposta = "resultado=1&resultado_txt=ok&uf=SE&cidade=Aracaju&bairro=Centro&tipo_logradouro=Rua&logradouro=A";
  const TEnderecoCEP antes{QStringLiteral("BA"), QStringLiteral("SALVADOR"), QStringLiteral("BARRA"), QStringLiteral("RUA A")};
  {
    // This server would answer properly, so the plain http address is the only reason for the
    // refusal.
    ServidorCEP plano(resposta);
    ServicoCEP s;
    s.endereco = plano.endereco();
    s.tempoLimiteMs = 60000;
    TEnderecoCEP e = antes;
    BuscarEnderecoPorCEP(QStringLiteral("49010020"), e, s);
    EXPECT_EQ(e.uf, QStringLiteral("BA"));
    EXPECT_TRUE(plano.pedidos().empty()) << "nothing is sent in clear";
  }
  {
    ServicoHttps servico(QByteArray::fromStdString(resposta));
    ServicoCEP s = servico.servico();
    s.arquivoCA.clear();  // the test authority is not one of the system's
    TEnderecoCEP e = antes;
    BuscarEnderecoPorCEP(QStringLiteral("49010020"), e, s);
    EXPECT_EQ(e.uf, QStringLiteral("BA"));
  }
  {
    // The valid answer comes first and the blanks after it push the body past the cap by the
    // length of the answer, so accepting a cut-off body would show up in uf.
    ServicoHttps servico(QByteArray::fromStdString(resposta) + QByteArray(kRespostaCEPMaxima, ' '));
    TEnderecoCEP e = antes;
    BuscarEnderecoPorCEP(QStringLiteral("49010020"), e, servico.servico());
    EXPECT_EQ(e.uf, QStringLiteral("BA"));
    // The request did go out, so the refusal came from the answer and not from the connection.
    EXPECT_EQ(servico.caminhos().size(), 1);
  }
}

TEST(BuscarEnderecoPorCEP, UnreachableServiceAndProxyReturnQuietly) {
  int porta = 0;
  {
    // Opened and destroyed at once, only to get a port number on which this server no longer
    // listens.
    ServidorCEP fechado("");
    porta = QUrl(fechado.endereco()).port();
  }
  ServicoCEP s;
  s.endereco = QStringLiteral("https://127.0.0.1:%1").arg(porta);
  s.tempoLimiteMs = 60000;
  s.proxy = QStringLiteral("127.0.0.1");
  s.proxyUsuario = QStringLiteral("u");
  s.proxySenha = QStringLiteral("p");
  TEnderecoCEP e{QStringLiteral("SE"), {}, {}, {}};
  // An exception leaving the call would fail the test, so returning with uf unchanged is all that
  // is asked.
  BuscarEnderecoPorCEP(QStringLiteral("49010020"), e, s);
  EXPECT_EQ(e.uf, QStringLiteral("SE"));
  // An empty code has no digits to look up and must leave the record alone as well.
  BuscarEnderecoPorCEP(QString(), e, s);
  EXPECT_EQ(e.uf, QStringLiteral("SE"));
}

// The six sequences stand for lower-case letters in Latin-1 but come out in upper case. %20 and a
// lone percent sign stay as typed.
TEST(DecodificarPercentuais, TheSixLettersAndEverythingElseKept) {
  EXPECT_EQ(decodificarPercentuais(QStringLiteral("%F4%E1%E7%E9%E3%E2")), QStringLiteral("ÔÁÇÉÃÂ"));
  EXPECT_EQ(decodificarPercentuais(QStringLiteral("A%20B%")), QStringLiteral("A%20B%"));
  EXPECT_EQ(decodificarPercentuais(QStringLiteral("S%E3O")), QStringLiteral("SÃO"));
}

}  // namespace
