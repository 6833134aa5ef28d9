#pragma once

// The component set up like an installation, talking to the authority double over loopback HTTPS with
// the client certificate required, or on its transmission hook.

#include "https/HttpsTestServer.h"
#include "https/TestPki.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/component/WebServicesNFe.h"
#include "sefaz/SefazSimulada.h"
#include "testsupport/TempoLimite.h"

#include <QTemporaryDir>

#include <memory>

namespace quelvar::testsupport {

struct Pki {
    TestPki pki;
    TestPki::Issued servidor = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    TestPki::Issued cliente = pki.issueClient({});
    QTemporaryDir dir;
    QString ca = TestPki::write(dir.filePath(QStringLiteral("ca.pem")), pki.caPem());
};

Pki &pki();
SefazSimulada::Opcoes opcoes();
// Settings of an installation in SP, homologation; every service address is `url` (override file).
void configurar(TFxNFe &nfe, const QString &pasta, const QString &url);
HttpsTestServer::Options servidor();
// A stateful exchange with the authority double on the component's transmission hook.
void ligarSefaz(TFxNFe &nfe, SefazSimulada &sefaz);
// A valid access key of the sample issuer with number n.
QString chave(int n);
// A sample note with a recipient: a model-55 note always has one once the component generates it again.
QString notaComDestinatario(const QByteArray &nfe);

struct Emissao {
    QTemporaryDir dir;
    TFxNFe nfe;
    SefazSimulada sefaz{opcoes()};
    TNotasFiscais notas{&nfe};
    TWebServices ws{&nfe, &notas};
    std::unique_ptr<HttpsTestServer> server;  // gone before the double it calls
    // Over real loopback HTTPS (client certificate required) or on the transmission hook.
    explicit Emissao(bool https = false);
};

// The same installation over real loopback HTTPS, working with the component's own collection (empty
// at the start) and service set.
struct EmissaoComponente : Emissao {
    EmissaoComponente();
    TNotasFiscais &Notas() { return *nfe.NotasFiscais(); }
    TWebServices &Servicos() { return *nfe.WebServices(); }
};

// Every request went through HTTPS, signed in with the client certificate.
void conferirHttps(const Emissao &e, int pedidos);

}  // namespace quelvar::testsupport
