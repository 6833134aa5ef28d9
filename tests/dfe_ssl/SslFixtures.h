#pragma once

#include "dfe/ssl/TDFeSSL.h"

#include "testsupport/TempoLimite.h"
#include "testsupport/https/TestPki.h"

#include <QTemporaryDir>

// One test PKI per test program (key generation is slow) with the certificates the facade tests use.
struct SslPki {
    quelvar::testsupport::TestPki pki;
    quelvar::testsupport::TestPki::Issued a1 = pki.issueClient({});
    quelvar::testsupport::TestPki::Issued server =
        pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    QTemporaryDir dir;
    QString caFile = quelvar::testsupport::TestPki::write(dir.filePath(QStringLiteral("ca.pem")), pki.caPem());
    QString a1File = quelvar::testsupport::TestPki::write(dir.filePath(QStringLiteral("a1.pfx")), a1.pfx);
};

inline SslPki& sslPki()
{
    static SslPki instance;
    return instance;
}

// A facade on this platform's back-ends with the shared A1 certificate.
inline void configurar(TDFeSSL& ssl)
{
    ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    ssl.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl.SetArquivoPFX(sslPki().a1File);
    ssl.SetSenha("1234");
    ssl.ArquivoCAs = sslPki().caFile;
    ssl.SSLType = TSSLType::LT_TLSv1_2;
    ssl.TimeOut = quelvar::testsupport::kTempoResposta;
}
