/*
 * Builds the test fixture of the service suites. One process-wide set of certificates backs the
 * client, the HTTPS server and the authority double, so all three trust the same CA. The Emissao
 * constructor picks the route: with https the server hands each request to the double, otherwise
 * the component's transmission hook calls it directly. Either way the double keeps its state
 * between calls, so a test can send a note and then ask about it.
 */
#include "AmbienteServicos.h"

#include "dfe/validators/ChaveAcesso.h"
#include "https/SampleNotes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quelvar::testsupport {

Pki &pki()
{
    // Built on the first call and kept until the process ends, so the certificates are issued once
    // and the CA file in its temporary folder stays readable for later fixtures.
    static Pki p;
    return p;
}

SefazSimulada::Opcoes opcoes()
{
    SefazSimulada::Opcoes o;
    o.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
    // The double checks signatures against this CA; with another one it refuses notes signed by
    // pki().cliente.
    o.caPem = pki().pki.caPem();
    // The services' tests send hand-made sample notes, not whole notes of a shop.
    o.regrasPublicadas = false;
    return o;
}

// The component set up like an installation, its service addresses redirected by the override file; a
// generous time limit, as a test that wants a time-out sets its own short one.
void configurar(TFxNFe &nfe, const QString &pasta, const QString &url)
{
    TConfiguracoesNFe *c = nfe.Configuracoes();
    c->Geral()->SetSSLLib(TSSLLib::libWinCrypt);
    c->Certificados()->SetDadosPFX(pki().cliente.pfx);
    c->Certificados()->SetSenha("1234");
    c->Arquivos()->SetPathSalvar(pasta);
    c->Arquivos()->SetPathSchemas(QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4"));
    c->WebServices()->SetUF(QStringLiteral("SP"));
    c->WebServices()->Ambiente = TpcnTipoAmbiente::taHomologacao;
    c->WebServices()->SetTimeOut(kTempoResposta);
    nfe.SSL()->ArquivoCAs = pki().ca;
    // The file must be complete before its path is handed over below. It shares the folder with
    // the saved documents, so an unfiltered listing of that folder includes it.
    const QString enderecos = QDir(pasta).filePath(QStringLiteral("enderecos.ini"));
    QFile f(enderecos);
    f.open(QIODevice::WriteOnly);
    f.write(("[NFe_SP_H]\nNfeStatusServico_4.00=" + url + "\nNfeConsultaCadastro_4.00=" + url + "\nNfeAutorizacao_4.00=" + url + "\nNfeInutilizacao_4.00=" + url + "\nRecepcaoEvento_1.00=" + url + "\nNfeConsultaProtocolo_4.00=" + url + "\nNfeRetAutorizacao_4.00=" + url + "\n[NFe_AN_H]\nNFeDistribuicaoDFe_1.01=" + url + "\n").toUtf8());
    f.close();
    c->Arquivos()->SetIniServicos(enderecos);
}

HttpsTestServer::Options servidor() { return {pki().servidor.certPem, pki().servidor.keyPem, pki().pki.caPem(), true}; }

// A stateful exchange with the authority double on the component's transmission hook.
void ligarSefaz(TFxNFe &nfe, SefazSimulada &sefaz)
{
    // The double is held by reference and must outlive every transmission. Only the body is passed
    // on, so on this route the double has no path or client certificate to look at.
    nfe.OnTransmit = [&sefaz](const QString &dados, const QString &, const QString &, const QString &, QString &resposta,
                              int &http, int &) {
        HttpsTestServer::Request p;
        p.body = dados.toUtf8();
        const HttpsTestServer::Response r = sefaz.responder(p);
        http = r.status;
        resposta = QString::fromUtf8(r.body);
    };
}

QString chave(int n)
{
    // 25 fixed digits, 9 for the number and 9 more make 43, and the check digit makes 44. For n =
    // 7 the number part is 000000007; above 999999999 the key would grow too long.
    const QString base = QStringLiteral("3524011122233300018155001") + QString::number(n).rightJustified(9, QLatin1Char('0')) +
                         QStringLiteral("112345678");
    int dv = 0;
    DigitoChaveAcesso(base, dv);
    return base + QString::number(dv);
}

QString notaComDestinatario(const QByteArray &nfe)
{
    return QString::fromUtf8(nfe).replace(
        QStringLiteral("</emit>"),
        QStringLiteral("</emit><dest><CPF>11144477735</CPF><xNome>CONSUMIDOR</xNome><enderDest><xLgr>RUA UM</xLgr>"
                       "<nro>1</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
                       "<cPais>1058</cPais><xPais>BRASIL</xPais></enderDest><indIEDest>9</indIEDest></dest>"));
}

Emissao::Emissao(bool https)
{
    if (https) {
        // The server comes first because configurar needs its url. The handler captures this, so
        // the fixture must stay where it was built.
        server = std::make_unique<HttpsTestServer>(servidor());
        server->setHandler([this](const HttpsTestServer::Request &p) { return sefaz.responder(p); });
        configurar(nfe, dir.path(), server->url());
    } else {
        configurar(nfe, dir.path(), QStringLiteral("https://127.0.0.1:1/ws"));
        ligarSefaz(nfe, sefaz);
    }
    ws.Retorno.Aguardar = [](int) {};
    // EXPECT rather than ASSERT, which returns from the function and so cannot be used in a
    // constructor.
    EXPECT_TRUE(notas.LoadFromString(notaComDestinatario(sampleNFe(1))));
}

EmissaoComponente::EmissaoComponente() : Emissao(true) { nfe.WebServices()->Retorno.Aguardar = [](int) {}; }

// Every request went through HTTPS, signed in with the client certificate.
void conferirHttps(const Emissao &e, int pedidos)
{
    // A fixture on the hook has no server, so this stops before the null pointer is used.
    ASSERT_TRUE(e.server);
    const QList<HttpsTestServer::Request> recebidos = e.server->received();
    ASSERT_EQ(recebidos.size(), pedidos);
    for (const HttpsTestServer::Request &r : recebidos)
        EXPECT_TRUE(r.clientSubject.contains(QStringLiteral("EMPRESA TESTE LTDA")));
    EXPECT_EQ(e.server->failedHandshakes(), 0);
}

}  // namespace quelvar::testsupport
