/*
 * Runs the HTTPS client against a local TLS server with certificates issued on the spot, and
 * checks what reaches the server as well as what comes back to the caller. One set of certificates
 * is shared by the tests; serverWith and clientOptions turn it into matching options, which a test
 * copies and changes in the field it is about. The later tests go through post and cover reuse of
 * connections: when one may be kept, when a new handshake is due, and that a request is not
 * repeated.
 */
#include "platform/http/HttpsClient.h"

#include "testsupport/TempoLimite.h"
#include "testsupport/https/HttpsTestServer.h"
#include "testsupport/https/TestPki.h"

#include <QTemporaryDir>

#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace quelvar;
using namespace quelvar::testsupport;

namespace {

// Members are initialised in the order they are declared: pki has to come before the certificates
// it issues, and dir before caFile, which is written into it. dir removes the folder when
// destroyed, so caFile is good for as long as this object lives.
struct Pki {
    TestPki pki;
    TestPki::Issued server = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    TestPki::Issued otherHost = pki.issueServer({QStringLiteral("outro.example")}, {});
    TestPki::Issued selfSigned = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")}, true);
    TestPki::Issued client = pki.issueClient({});
    TestPki::Issued otherClient = pki.issueClient({QStringLiteral("OUTRA LOJA LTDA"), QStringLiteral("44555666000199")});
    QTemporaryDir dir;
    QString caFile = TestPki::write(dir.filePath(QStringLiteral("ca.pem")), pki.caPem());
};

Pki& pki()
{
    // Built on first use and kept until the program ends, so keys are generated once and the
    // pointers the tests take into it stay valid.
    static Pki instance;
    return instance;
}

HttpsTestServer::Options serverWith(const TestPki::Issued& cert)
{
    // Filled by position, so the order of the fields in Options matters here. The authority handed
    // over is the one that issued the client certificates, which lets the server check them.
    return {cert.certPem, cert.keyPem, pki().pki.caPem(), true};
}

// Reads the certificate again on each call. Two calls therefore give equal but separate objects,
// and a connection can be shared between them only if the client compares contents.
http::HttpsOptions clientOptions()
{
    http::HttpsOptions options;
    options.clientCertificate = crypto::Certificate::fromPkcs12(pki().client.pfx, "1234");
    options.caBundle = pki().caFile;
    options.tls = http::TlsVersion::Tls1_2;
    options.timeoutMs = kTempoResposta;
    return options;
}

}  // namespace

TEST(HttpsClient, MutualTlsPostKeepsUtf8BytesBothWays)
{
    HttpsTestServer server(serverWith(pki().server));
    const QByteArray answer = QStringLiteral("<r>Autorizado o uso da NF-e: ação, São Paulo</r>").toUtf8();
    // The last field is the delay in milliseconds before the answer, zero here and 3000 in the
    // timeout test.
    server.enqueue({200, answer, "application/soap+xml; charset=utf-8", 0});
    // No method is set, and the server must still see a POST: that is the default.
    http::HttpsRequest request;
    request.url = server.url(QStringLiteral("/ws/NFeAutorizacao4"));
    request.body = QStringLiteral("<x>Ótimo — çã</x>").toUtf8();
    request.contentType = "application/soap+xml; charset=utf-8";
    request.headers = {{"SOAPAction", "\"urn:teste\""}};
    http::HttpsClient client;
    const http::HttpsResponse response = client.execute(request, clientOptions());
    // transportError tells whether an exchange took place, status what the server said; a caller
    // needs both.
    EXPECT_EQ(response.transportError, 0) << response.errorText.toStdString();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, answer);
    const QList<HttpsTestServer::Request> seen = server.received();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, QByteArray("POST"));
    EXPECT_EQ(seen[0].path, QByteArray("/ws/NFeAutorizacao4"));
    EXPECT_EQ(seen[0].body, request.body);
    // The server double keeps header names in lower case, hence "soapaction" for the SOAPAction
    // that was sent.
    EXPECT_EQ(seen[0].headers.value("content-type"), QByteArray("application/soap+xml; charset=utf-8"));
    EXPECT_EQ(seen[0].headers.value("soapaction"), QByteArray("\"urn:teste\""));
    EXPECT_TRUE(seen[0].clientSubject.contains(QStringLiteral("EMPRESA TESTE LTDA:11222333000181")));
}

TEST(HttpsClient, StatusAndBodyOfFailedAnswersReachTheCaller)
{
    HttpsTestServer server(serverWith(pki().server));
    server.enqueue({500, "<fault/>", "text/xml", 0});
    http::HttpsRequest request;
    request.method = "GET";
    // Goes by host name where the other tests use the default address; the server certificate is
    // issued for both.
    request.url = server.url(QStringLiteral("/x"), QStringLiteral("localhost"));
    http::HttpsClient client;
    const http::HttpsResponse response = client.execute(request, clientOptions());
    // A 500 is a completed exchange, so it is no transport error and the body with the fault is
    // handed on.
    EXPECT_EQ(response.transportError, 0);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, QByteArray("<fault/>"));
    EXPECT_EQ(server.received().value(0).method, QByteArray("GET"));
}

// Both servers fail the client's own check during the handshake. Status 0 and an empty list on the
// server show that the request body had not left by then.
TEST(HttpsClient, RefusesServersThatCannotBeTrusted)
{
    const struct {
        const TestPki::Issued* cert;
        const char* why;
    } cases[] = {{&pki().selfSigned, "certificate not issued by the trusted CA"},
                 {&pki().otherHost, "certificate for another host name"}};
    for (const auto& c : cases) {
        HttpsTestServer server(serverWith(*c.cert));
        http::HttpsRequest request;
        request.url = server.url();
        request.body = "<x/>";
        http::HttpsClient client;
        const http::HttpsResponse response = client.execute(request, clientOptions());
        EXPECT_NE(response.transportError, 0) << c.why;
        EXPECT_EQ(response.status, 0) << c.why;
        EXPECT_TRUE(server.received().isEmpty()) << c.why;
    }
}

TEST(HttpsClient, ServerRefusesAClientWithoutCertificate)
{
    HttpsTestServer server(serverWith(pki().server));
    http::HttpsOptions options = clientOptions();
    // Under TLS 1.2, set in clientOptions, the server finishes its check of the client before
    // application data flows, so the refusal comes ahead of the request.
    options.clientCertificate = crypto::Certificate();
    http::HttpsRequest request;
    request.url = server.url();
    request.body = "<x/>";
    http::HttpsClient client;
    const http::HttpsResponse response = client.execute(request, options);
    EXPECT_NE(response.transportError, 0);
    EXPECT_TRUE(server.received().isEmpty());
}

TEST(HttpsClient, TimeOutAndPlainHttpAreFailures)
{
    HttpsTestServer server(serverWith(pki().server));
    server.enqueue({200, "<late/>", "text/xml", 3000});
    http::HttpsOptions options = clientOptions();
    // A tenth of the server's delay of 3000 ms, wide enough apart for a slow machine not to blur
    // the result.
    options.timeoutMs = 300;
    http::HttpsRequest request;
    request.url = server.url();
    request.body = "<x/>";
    http::HttpsClient client;
    const http::HttpsResponse late = client.execute(request, options);
    EXPECT_EQ(late.transportError, CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(late.body.isEmpty());

    // The port is open and the client would reach it; the failure must come from the scheme alone,
    // which the client does not allow.
    request.url = QStringLiteral("http://127.0.0.1:%1/ws").arg(server.port());
    const http::HttpsResponse plain = client.execute(request, clientOptions());
    EXPECT_EQ(plain.transportError, CURLE_UNSUPPORTED_PROTOCOL);
}

namespace {

// Makes a new HttpsClient for each request. Whatever the tests below find reused is therefore kept
// outside the client object.
http::HttpsResponse post(const HttpsTestServer& server, const http::HttpsOptions& options, const QByteArray& body)
{
    http::HttpsRequest request;
    request.url = server.url();
    request.body = body;
    request.contentType = "application/soap+xml; charset=utf-8";
    http::HttpsClient client;
    return client.execute(request, options);
}

}  // namespace

TEST(HttpsClient, NotesInARowShareOneHandshakeAndAClosedConnectionIsOpenedAgain)
{
    HttpsTestServer server(serverWith(pki().server));
    for (const QByteArray& body : {QByteArray("<n1/>"), QByteArray("<n2/>"), QByteArray("<n3/>")}) {
        const http::HttpsResponse r = post(server, clientOptions(), body);
        EXPECT_EQ(r.transportError, 0) << r.errorText.toStdString();
        EXPECT_EQ(r.status, 200);
    }
    // Three posts from three clients, one handshake: the connection outlived the client that
    // opened it.
    EXPECT_EQ(server.handshakes(), 1);
    // The server closes its idle connections: the next note opens one, verified again, and goes once.
    server.closeIdleConnections();
    const http::HttpsResponse again = post(server, clientOptions(), "<n4/>");
    EXPECT_EQ(again.transportError, 0) << again.errorText.toStdString();
    EXPECT_EQ(server.handshakes(), 2);
    const QList<HttpsTestServer::Request> seen = server.received();
    ASSERT_EQ(seen.size(), 4);
    // Bodies arrive in the order sent, n1 to n4, with i = 3 standing for the one after the
    // reconnection. The certificate is seen on both connections.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].body, QByteArray("<n") + QByteArray::number(i + 1) + "/>");
        EXPECT_TRUE(seen[i].clientSubject.contains(QStringLiteral("11222333000181")));
    }
    EXPECT_EQ(server.failedHandshakes(), 0);
}

TEST(HttpsClient, ARequestThatWentOutOnAKeptConnectionIsNeverSentTwice)
{
    // The server may have taken a note whose answer never came: sending it again on a new connection
    // would hand the authority the same note twice. It is a failure after the request went out.
    HttpsTestServer server(serverWith(pki().server));
    // A default response is an ordinary 200. It lets the first post open the connection that the
    // second will find already kept.
    server.enqueue({});
    HttpsTestServer::Response lost;
    lost.corte = HttpsTestServer::Response::Corte::SemResposta;
    server.enqueue(lost);
    EXPECT_EQ(post(server, clientOptions(), "<n1/>").status, 200);
    const http::HttpsResponse r = post(server, clientOptions(), "<n2/>");
    EXPECT_NE(r.transportError, 0);
    EXPECT_EQ(r.status, 0);
    // Tells the caller that the outcome is unknown, unlike a failure before sending, after which a
    // new attempt could not duplicate anything.
    EXPECT_TRUE(r.requestSent);
    // One entry for n1 and one for n2; a silent retry would make it three.
    EXPECT_EQ(server.received().size(), 2);
    // The broken connection must not be picked up again: the next post opens another and is
    // answered.
    const http::HttpsResponse next = post(server, clientOptions(), "<n3/>");
    EXPECT_EQ(next.transportError, 0) << next.errorText.toStdString();
    ASSERT_EQ(server.received().size(), 3);
    EXPECT_EQ(server.received()[2].body, QByteArray("<n3/>"));
}

TEST(HttpsClient, AKeptConnectionServesOnlyTheTermsItWasVerifiedUnder)
{
    TestPki otherAuthority(QStringLiteral("AC OUTRA"));
    QTemporaryDir dir;
    // A copy of the shared authority in a file of its own, because this test overwrites it at the
    // end and the shared caFile must stay as it is for the others.
    const QString roots = TestPki::write(dir.filePath(QStringLiteral("raizes.pem")), pki().pki.caPem());
    const QString otherRoots = TestPki::write(dir.filePath(QStringLiteral("outras.pem")), otherAuthority.caPem());
    HttpsTestServer server(serverWith(pki().server));
    http::HttpsOptions kept = clientOptions();
    kept.caBundle = roots;
    ASSERT_EQ(post(server, kept, "<n/>").status, 200);
    ASSERT_EQ(server.handshakes(), 1);

    // Each variant differs from kept in one field, so a new handshake can be put down to that
    // field.
    http::HttpsOptions otherCertificate = kept;
    otherCertificate.clientCertificate = crypto::Certificate::fromPkcs12(pki().otherClient.pfx, "1234");
    http::HttpsOptions otherVersion = kept;
    otherVersion.tls = http::TlsVersion::Tls1_3;
    http::HttpsOptions untrusted = kept;
    untrusted.caBundle = otherRoots;
    const struct {
        const char* why;
        const http::HttpsOptions* options;
        bool sent;
        const char* subject;
    } cases[] = {{"another client certificate", &otherCertificate, true, "44555666000199"},
                 {"another TLS version", &otherVersion, true, "11222333000181"},
                 {"roots that do not hold the server's authority", &untrusted, false, ""}};
    for (const auto& c : cases) {
        // Counts are taken again in each round, since earlier rounds have added to them and the
        // checks look at the increase.
        const int before = server.handshakes();
        const qsizetype received = server.received().size();
        const http::HttpsResponse r = post(server, *c.options, "<n/>");
        EXPECT_EQ(r.transportError == 0, c.sent) << c.why;
        EXPECT_EQ(server.received().size(), received + (c.sent ? 1 : 0)) << c.why;
        // For the refused case the handshake count is left out: what matters there is that no
        // request arrived.
        if (c.sent) {
            EXPECT_EQ(server.handshakes(), before + 1) << c.why;
            EXPECT_TRUE(server.received().last().clientSubject.contains(QString::fromLatin1(c.subject))) << c.why;
        }
    }
    // The roots file rewritten in place: what was verified under its old contents is not reused.
    TestPki::write(roots, otherAuthority.caPem());
    const qsizetype received = server.received().size();
    // The path is the same as in kept and only the contents changed, so matching by file name
    // would reuse the old connection and let this post through.
    EXPECT_NE(post(server, kept, "<n/>").transportError, 0);
    EXPECT_EQ(server.received().size(), received);
}

// The first server is destroyed at the end of its block, which frees the port while the client
// side may still remember a connection to it. The replacements on that port must be judged by
// their own certificate: the two wrong ones receive nothing, the right one gets its request.
TEST(HttpsClient, AServerBackOnTheSameAddressIsVerifiedBeforeAnythingIsSent)
{
    quint16 port = 0;
    {
        HttpsTestServer first(serverWith(pki().server));
        port = first.port();
        ASSERT_EQ(post(first, clientOptions(), "<n/>").status, 200);
    }
    const struct {
        const TestPki::Issued* cert;
        bool trusted;
    } cases[] = {{&pki().selfSigned, false}, {&pki().otherHost, false}, {&pki().server, true}};
    for (const auto& c : cases) {
        HttpsTestServer::Options options = serverWith(*c.cert);
        options.port = port;
        HttpsTestServer back(options);
        const http::HttpsResponse r = post(back, clientOptions(), "<n/>");
        EXPECT_EQ(r.transportError == 0, c.trusted) << r.errorText.toStdString();
        EXPECT_EQ(back.received().size(), c.trusted ? 1 : 0);
    }
}

TEST(HttpsClient, AServerThatClosesEveryConnectionGetsEachNoteOnce)
{
    HttpsTestServer::Options options = serverWith(pki().server);
    options.keepAlive = false;
    HttpsTestServer server(options);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(post(server, clientOptions(), "<n/>").status, 200);
    EXPECT_EQ(server.received().size(), 3);
    // With keepAlive off nothing can be reused, so handshakes match requests, and three received
    // bodies show that the closing did not cause a resend.
    EXPECT_EQ(server.handshakes(), 3);
}
