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

struct Pki {
    TestPki pki;
    TestPki::Issued server = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    TestPki::Issued otherHost = pki.issueServer({QStringLiteral("outro.example")}, {});
    TestPki::Issued selfSigned = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")}, true);
    TestPki::Issued client = pki.issueClient({});
    QTemporaryDir dir;
    QString caFile = TestPki::write(dir.filePath(QStringLiteral("ca.pem")), pki.caPem());
};

Pki& pki()
{
    static Pki instance;
    return instance;
}

HttpsTestServer::Options serverWith(const TestPki::Issued& cert)
{
    return {cert.certPem, cert.keyPem, pki().pki.caPem(), true};
}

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
    server.enqueue({200, answer, "application/soap+xml; charset=utf-8", 0});
    http::HttpsRequest request;
    request.url = server.url(QStringLiteral("/ws/NFeAutorizacao4"));
    request.body = QStringLiteral("<x>Ótimo — çã</x>").toUtf8();
    request.contentType = "application/soap+xml; charset=utf-8";
    request.headers = {{"SOAPAction", "\"urn:teste\""}};
    http::HttpsClient client;
    const http::HttpsResponse response = client.execute(request, clientOptions());
    EXPECT_EQ(response.transportError, 0) << response.errorText.toStdString();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, answer);
    const QList<HttpsTestServer::Request> seen = server.received();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, QByteArray("POST"));
    EXPECT_EQ(seen[0].path, QByteArray("/ws/NFeAutorizacao4"));
    EXPECT_EQ(seen[0].body, request.body);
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
    request.url = server.url(QStringLiteral("/x"), QStringLiteral("localhost"));
    http::HttpsClient client;
    const http::HttpsResponse response = client.execute(request, clientOptions());
    EXPECT_EQ(response.transportError, 0);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, QByteArray("<fault/>"));
    EXPECT_EQ(server.received().value(0).method, QByteArray("GET"));
}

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
    options.timeoutMs = 300;
    http::HttpsRequest request;
    request.url = server.url();
    request.body = "<x/>";
    http::HttpsClient client;
    const http::HttpsResponse late = client.execute(request, options);
    EXPECT_EQ(late.transportError, CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(late.body.isEmpty());

    request.url = QStringLiteral("http://127.0.0.1:%1/ws").arg(server.port());
    const http::HttpsResponse plain = client.execute(request, clientOptions());
    EXPECT_EQ(plain.transportError, CURLE_UNSUPPORTED_PROTOCOL);
}
