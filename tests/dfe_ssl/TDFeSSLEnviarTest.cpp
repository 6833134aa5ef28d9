/*
 * Sends requests through the facade to a local HTTPS server and checks both sides: the text or
 * error the caller gets and what the server recorded. Responses are queued on the server before
 * the call that consumes them. Errors are compared by their text, which starts with an internal
 * code: 0 means that the server answered with a refused status, another value that the exchange
 * itself failed. The remaining tests cover certificate refusal, size limits and the two ways of
 * timing out.
 */
#include "SslFixtures.h"

#include "dfe/ssl/DFeSSLHttp.h"
#include "dfe/util/FxErros.h"
#include "platform/http/HttpsClient.h"
#include "testsupport/https/HttpsTestServer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

namespace {

// The last field is true here and false for the server further down that talks to a client without
// a certificate.
HttpsTestServer::Options servidor(const TestPki::Issued& cert) { return {cert.certPem, cert.keyPem, sslPki().pki.caPem(), true}; }

// Turns a thrown error into its message, so an empty string means success. Exceptions of other
// types pass through and fail the test.
QString erroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFxException& e) {
        return e.Message();
    }
    return {};
}

}  // namespace

TEST(TDFeSSLEnviar, Utf8EndToEndWithTheDefaultMimeTypeAndTheClientCertificate)
{
    HttpsTestServer server(servidor(sslPki().server));
    const QString resposta = QStringLiteral("<retorno>Rejeição: São Paulo — ação</retorno>");
    // The last value is the delay in milliseconds before the answer, used by the timeout test.
    server.enqueue({200, resposta.toUtf8(), "application/soap+xml; charset=utf-8", 0});
    TDFeSSL ssl;
    configurar(ssl);
    const QString envelope = QStringLiteral("<soap12:Envelope><x>Razão Social Ção</x></soap12:Envelope>");
    EXPECT_EQ(ssl.Enviar(envelope, server.url(), QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4")),
              resposta);
    EXPECT_EQ(ssl.HTTPResultCode(), 200);
    const auto recebidos = server.received();
    ASSERT_EQ(recebidos.size(), 1);
    // Compares raw bytes, so an accent sent in another encoding would fail even if it looked right
    // as text.
    EXPECT_EQ(recebidos[0].body, envelope.toUtf8());
    EXPECT_EQ(recebidos[0].headers.value("content-type"), QByteArray("application/soap+xml; charset=utf-8"));
    // The action travels inside double quotes, which are added to the text the caller gave.
    EXPECT_EQ(recebidos[0].headers.value("soapaction"), QByteArray("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\""));
    EXPECT_TRUE(recebidos[0].clientSubject.contains(QStringLiteral("EMPRESA TESTE LTDA")));
}

TEST(TDFeSSLEnviar, EmptyBodyIsAGetAndAuthorizationIsSent)
{
    HttpsTestServer server(servidor(sslPki().server));
    TDFeSSL ssl;
    configurar(ssl);
    // No answer is queued and the result is ignored; the test looks only at the request the server
    // recorded.
    ssl.Enviar(QString(), server.url(), QString(), QStringLiteral("text/xml"), QStringLiteral("Bearer abc"));
    const auto recebidos = server.received();
    ASSERT_EQ(recebidos.size(), 1);
    EXPECT_EQ(recebidos[0].method, QByteArray("GET"));
    EXPECT_EQ(recebidos[0].headers.value("authorization"), QByteArray("Bearer abc"));
}

TEST(TDFeSSLEnviar, OnlyStatus200To202Succeed)
{
    HttpsTestServer server(servidor(sslPki().server));
    TDFeSSL ssl;
    configurar(ssl);
    // 199 is an interim answer to HTTP, after which no final one comes: a failure all the same.
    for (int status : {200, 201, 202, 199, 203, 500}) {
        server.enqueue({status, "<corpo/>", "text/xml", 0});
        const QString erro = erroDe([&] { ssl.Enviar(QStringLiteral("<x/>"), server.url(), QStringLiteral("a")); });
        if (status >= 200 && status <= 202) {
            EXPECT_TRUE(erro.isEmpty()) << status;
        } else if (status == 199) {
            // Only the HTTP line is checked here, as the exchange ends without a final answer and
            // the internal code is left open.
            EXPECT_TRUE(erro.contains(QStringLiteral("\r\nErro HTTP: 199\r\n"))) << erro.toStdString();
        } else {
            EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro Interno: 0\r\nErro HTTP: %1\r\nURL: %2\r\n").arg(status).arg(server.url())))
                << erro.toStdString();
            // The server's body closes the message, so the reason it gave is not lost.
            EXPECT_TRUE(erro.endsWith(QStringLiteral("<corpo/>")));
        }
    }
}

// A connection dropped after the status line is a failed exchange, not a shorter answer; so is an answer
// longer than any authority sends.
TEST(TDFeSSLEnviar, BodyCutShortOrTooLongIsATransportFailure)
{
    HttpsTestServer server(servidor(sslPki().server));
    TDFeSSL ssl;
    configurar(ssl);
    using Corte = HttpsTestServer::Response::Corte;
    // The body is cut once under a declared length and once in chunks, as the client detects the
    // end differently in each.
    for (const Corte corte : {Corte::NoTamanho, Corte::NosBlocos}) {
        HttpsTestServer::Response r{200, "<retorno>" + QByteArray(4000, 'x') + "</retorno>", "application/soap+xml", 0};
        r.corte = corte;
        server.enqueue(r);
        const QString erro = erroDe([&] { ssl.Enviar(QStringLiteral("<x/>"), server.url(), QStringLiteral("a")); });
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro Interno: "))) << erro.toStdString();
        // Status 200 had already arrived, so only a nonzero internal code tells this case from a
        // complete answer.
        EXPECT_FALSE(erro.startsWith(QStringLiteral("Erro Interno: 0\r\n"))) << erro.toStdString();
        EXPECT_NE(ssl.InternalErrorCode(), 0);
    }
    server.enqueue({200, "<ok/>", "application/soap+xml", 0});
    // The same facade works again after the two broken exchanges.
    EXPECT_EQ(ssl.Enviar(QStringLiteral("<x/>"), server.url(), QStringLiteral("a")), QStringLiteral("<ok/>"));

    // The transport's cap, here small: a declared length over it, and a body in chunks that grows past it.
    HttpsTestServer semCliente({sslPki().server.certPem, sslPki().server.keyPem, sslPki().pki.caPem(), false});
    quelvar::http::HttpsClient cliente;
    quelvar::http::HttpsOptions opcoes;
    opcoes.caBundle = sslPki().caFile;
    opcoes.maxBodyBytes = 1000;
    // The first body declares 5000 bytes, over the limit from the start; the second declares no
    // length, so the limit must be applied while it arrives.
    for (const Corte corte : {Corte::Nenhum, Corte::NosBlocos}) {
        HttpsTestServer::Response r{200, QByteArray(5000, 'x'), "application/soap+xml", 0};
        r.corte = corte;
        semCliente.enqueue(r);
        const auto resposta = cliente.execute({"POST", semCliente.url(), "<x/>", "application/soap+xml", {}}, opcoes);
        EXPECT_NE(resposta.transportError, 0);
        EXPECT_TRUE(resposta.errorText.contains(QStringLiteral("limite de 1000 bytes"))) << resposta.errorText.toStdString();
        EXPECT_LE(resposta.body.size(), 1000);
    }
    // 8 << 20 is 8388608 bytes, or 8 MiB.
    EXPECT_EQ(kTamanhoMaximoResposta, 8 << 20);
}

TEST(TDFeSSLEnviar, UntrustedServerAndWrongHostAreRefused)
{
    // This certificate has the right names and differs from the shared one by the last flag; the
    // next has the wrong host name and no address. Each therefore breaks one check alone.
    const TestPki::Issued proprio = sslPki().pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")}, true);
    const TestPki::Issued outroNome = sslPki().pki.issueServer({QStringLiteral("outro.example")}, {});
    for (const TestPki::Issued* cert : {&proprio, &outroNome}) {
        HttpsTestServer server(servidor(*cert));
        TDFeSSL ssl;
        configurar(ssl);
        const QString erro = erroDe([&] { ssl.Enviar(QStringLiteral("<x/>"), server.url(), QStringLiteral("a")); });
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro Interno: "))) << erro.toStdString();
        EXPECT_FALSE(erro.startsWith(QStringLiteral("Erro Interno: 0\r\n")));
        // The refusal comes during the handshake, so the request and its data do not leave the
        // client.
        EXPECT_TRUE(server.received().isEmpty());
    }
}

TEST(TDFeSSLEnviar, TimeOutDirectAndByThread)
{
    HttpsTestServer server(servidor(sslPki().server));
    TDFeSSL ssl;
    configurar(ssl);
    ssl.TimeOut = 500;
    server.enqueue({200, "<tarde/>", "text/xml", 3000});
    const QString direto = erroDe([&] { ssl.Enviar(QStringLiteral("<x/>"), server.url(), QStringLiteral("a")); });
    // 28 is libcurl's code for an operation that timed out, here 500 ms against an answer delayed
    // by 3000.
    EXPECT_TRUE(direto.startsWith(QStringLiteral("Erro Interno: 28\r\n"))) << direto.toStdString();

    // In this mode the wait is counted in whole seconds, so 1500 gives one second, and the message
    // is a fixed text without a code.
    ssl.TimeOutPorThread = true;
    ssl.TimeOut = 1500;  // one whole second
    server.enqueue({200, "<tarde/>", "text/xml", 4000});
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(erroDe([&] { ssl.Enviar(QStringLiteral("<x/>"), server.url(), QStringLiteral("a")); }),
              QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    EXPECT_LT(relogio.elapsed(), 4000);  // before the server answers

    // Restores a long limit; the next request would otherwise still run under the short one.
    ssl.TimeOut = kTempoResposta;
    server.enqueue({200, "<pronto/>", "text/xml", 0});
    EXPECT_EQ(ssl.Enviar(QStringLiteral("<x/>"), server.url(), QStringLiteral("a")), QStringLiteral("<pronto/>"));
    server.enqueue({500, "<falha/>", "text/xml", 0});
    // An error raised in the sending thread reaches the caller with a prefix, the original message
    // following intact.
    EXPECT_TRUE(erroDe([&] { ssl.Enviar(QStringLiteral("<x/>"), server.url(), QStringLiteral("a")); })
                    .startsWith(QStringLiteral("Erro na thread de envio: Erro Interno: 0\r\nErro HTTP: 500")));
}

TEST(TDFeSSLEnviar, CertificateFailureComesBeforeAnyTraffic)
{
    HttpsTestServer server(servidor(sslPki().server));
    TDFeSSL ssl;
    configurar(ssl);
    // Setting the wrong password does not fail by itself; the certificate is opened only when the
    // request needs it.
    ssl.SetSenha("errada");
    EXPECT_FALSE(erroDe([&] { ssl.Enviar(QStringLiteral("<x/>"), server.url(), QStringLiteral("a")); }).isEmpty());
    EXPECT_TRUE(server.received().isEmpty());
    // Together with the empty request list, this shows that not even a broken handshake reached
    // the server.
    EXPECT_EQ(server.failedHandshakes(), 0);
}
