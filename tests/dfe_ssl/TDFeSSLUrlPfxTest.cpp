/*
 * Tests how TDFeSSL obtains its certificate from a URL. The cases start a local HTTPS server,
 * queue the replies it should give, point the facade at it with or without a cache file, and
 * trigger the load through CarregarCertificado or CertCNPJ. The list of received requests then
 * shows whether a download took place. Failures are compared by their full message, which contains
 * the URL. Expiry and file dates are set relative to the current day, so the cache rules can be
 * tested without a fixed clock.
 */
#include "SslFixtures.h"

#include "dfe/util/FxErros.h"
#include "testsupport/https/HttpsTestServer.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

namespace {

// The download server does not ask for a client certificate (there is none yet).
HttpsTestServer::Options servidorPfx() { return {sslPki().server.certPem, sslPki().server.keyPem, {}, false}; }

// The default CNPJ is the one the shared a1 certificate reports in the first test, so a cache
// built with it stands for the same company.
TestPki::Issued certificadoQueVence(int dias, const QString& cnpj = QStringLiteral("11222333000181"))
{
    TestPki::ClientRequest pedido;
    pedido.validToDays = dias;
    pedido.cnpj = cnpj;
    return sslPki().pki.issueClient(pedido);
}

// Returns the address of the object passed in, so ownership stays with the caller. An empty cache
// path makes a test run without a cache file.
TDFeSSL* facadeComUrl(TDFeSSL& ssl, const QString& url, const QString& cache)
{
    configurar(ssl);
    ssl.SetURLPFX(url);
    ssl.SetArquivoPFX(cache);
    return &ssl;
}

// A negative value puts the file in the past. A failed ASSERT leaves only this helper, so the
// calling test goes on after it.
void datarArquivo(const QString& arquivo, int dias)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(dias), QFileDevice::FileModificationTime));
}

// Gives an empty text when nothing is thrown, which then differs from the expected message and
// fails the test. Exceptions other than EFxException pass through to the test framework.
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

TEST(TDFeSSLUrlPfx, DownloadsOverVerifiedHttpsAndKeepsAPrivateCache)
{
    HttpsTestServer server(servidorPfx());
    server.enqueue({200, sslPki().a1.pfx, "application/x-pkcs12", 0});
    QTemporaryDir dir;
    const QString cache = dir.filePath(QStringLiteral("cache/cert.pfx"));
    TDFeSSL ssl;
    facadeComUrl(ssl, server.url(QStringLiteral("/cert.pfx")), cache);
    // A different establishment of the same company: 0002-62 against 0001-81 in the certificate.
    // Both share the first eight digits, 11222333, so the certificate is accepted, and the
    // punctuation does not matter.
    ssl.CNPJEmpresa = QStringLiteral("11.222.333/0002-62");
    EXPECT_EQ(ssl.CertCNPJ(), QStringLiteral("11222333000181"));
    EXPECT_TRUE(server.received().value(0).clientSubject.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(cache));
    EXPECT_EQ(QFileInfo(cache).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), sslPki().a1.pfx);
}

TEST(TDFeSSLUrlPfx, CacheFarFromExpiryIsUsedWithoutDownload)
{
    HttpsTestServer server(servidorPfx());
    QTemporaryDir dir;
    const QString cache = TestPki::write(dir.filePath(QStringLiteral("c.pfx")), certificadoQueVence(16).pfx);
    QFile::setPermissions(cache, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Sixteen days of validity are enough to keep a cache that is three days old. The next test
    // has fifteen days left and does download.
    datarArquivo(cache, -3);
    TDFeSSL ssl;
    facadeComUrl(ssl, server.url(QStringLiteral("/cert.pfx")), cache);
    ssl.CarregarCertificado();
    EXPECT_TRUE(server.received().isEmpty());
}

TEST(TDFeSSLUrlPfx, CacheNearExpiryWrittenYesterdayIsDownloadedAgainAndTheCnpjMustMatch)
{
    HttpsTestServer server(servidorPfx());
    QTemporaryDir dir;
    const QString cache = TestPki::write(dir.filePath(QStringLiteral("c.pfx")), certificadoQueVence(15).pfx);
    datarArquivo(cache, -1);
    // The new certificate is valid for a year but names another CNPJ than the cached one. It must
    // be refused by comparison with the certificate already held.
    server.enqueue({200, certificadoQueVence(365, QStringLiteral("99888777000100")).pfx, "application/x-pkcs12", 0});
    TDFeSSL ssl;
    const QString url = server.url(QStringLiteral("/cert.pfx"));
    facadeComUrl(ssl, url, cache);
    EXPECT_EQ(erroDe([&] { ssl.CarregarCertificado(); }),
              QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(url));
    EXPECT_EQ(server.received().size(), 1);
}

TEST(TDFeSSLUrlPfx, CertificateOfAnotherCompanyHttpErrorsAndPlainHttpAreRefused)
{
    HttpsTestServer server(servidorPfx());
    const QString url = server.url(QStringLiteral("/cert.pfx"));
    {
        server.enqueue({200, sslPki().a1.pfx, "application/x-pkcs12", 0});
        TDFeSSL ssl;
        facadeComUrl(ssl, url, QString());
        ssl.CNPJEmpresa = QStringLiteral("99888777000100");
        EXPECT_EQ(erroDe([&] { ssl.CarregarCertificado(); }),
                  QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ da empresa").arg(url));
    }
    {
        server.enqueue({404, "nada", "text/plain", 0});
        TDFeSSL ssl;
        facadeComUrl(ssl, url, QString());
        EXPECT_EQ(erroDe([&] { ssl.CarregarCertificado(); }), QStringLiteral("Http erro 404, baixando Certificado de %1").arg(url));
        // A failed download must not switch the facade away from the HTTP source.
        EXPECT_TRUE(ssl.UseCertificateHTTP);
    }
    {
        server.enqueue({200, "lixo", "application/x-pkcs12", 0});
        TDFeSSL ssl;
        facadeComUrl(ssl, url, QString());
        EXPECT_EQ(erroDe([&] { ssl.CarregarCertificado(); }), QStringLiteral("Certificado obtido de %1 é inválido").arg(url));
    }
    {
        TDFeSSL ssl;
        // Only the scheme is wrong here: the port is the one the server listens on. No reply is
        // queued, because the address is to be refused for not being HTTPS.
        const QString http = QStringLiteral("http://127.0.0.1:%1/cert.pfx").arg(server.port());
        facadeComUrl(ssl, http, QString());
        EXPECT_EQ(erroDe([&] { ssl.CarregarCertificado(); }),
                  QStringLiteral("Certificado só pode ser obtido por HTTPS: %1").arg(http));
    }
}
