/*
 * Runs the common sequence of a web service call through a small derived service: define address,
 * action and data, build the envelope, send it, handle the answer, log, save and close. Some tests
 * use a real HTTPS server on the local machine with certificates issued for the run; others
 * install a transmit handler and need no server. The handlers on the component decide how a call
 * goes on: the log handler can take over an error, and the transmit error handler can ask for
 * another attempt. The tests rely on the order of steps, which the derived service records.
 */
#include "dfe/webservice/TDFeWebService.h"

#include "dfe/util/FxErros.h"
#include "testsupport/TempoLimite.h"
#include "testsupport/https/HttpsTestServer.h"
#include "testsupport/https/TestPki.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

namespace {

// The order of the members matters, since they are initialised from top to bottom: the
// certificates need the authority declared first, and writing the CA file needs the temporary
// directory. The directory is deleted with this object, so the file path is good only while it
// lives.
struct Pki {
    TestPki pki;
    TestPki::Issued server = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    TestPki::Issued valido = pki.issueClient({});
    // Valid from 30 days ago until yesterday, so it is expired whenever the tests run.
    TestPki::Issued vencido = [this] {
        TestPki::ClientRequest pedido;
        pedido.validFromDays = -30;
        pedido.validToDays = -1;
        return pki.issueClient(pedido);
    }();
    QTemporaryDir dir;
    QString ca = TestPki::write(dir.filePath(QStringLiteral("ca.pem")), pki.caPem());
};

Pki& pki()
{
    // Built on first use and kept until the program ends, so the tests share one authority and
    // issue the certificates once.
    static Pki p;
    return p;
}

// A call of a made-up "status" service against the loopback server.
class StatusTeste : public TDFeWebService {
public:
    // Like the services of layout 4.00: no SOAP header.
    explicit StatusTeste(TFxDFe* dono) : TDFeWebService(dono) { HeaderElement.clear(); }
    // Must be filled in by the test before the call, as the step below simply copies it.
    QString url;
    QString acao = QStringLiteral("http://exemplo/wsdl/Status/op");
    bool falharNaResposta = false;
    // Records which steps ran and in what order. It is not cleared between calls, so a second call
    // on the same object adds to it.
    QStringList passos;
    QString NomeClasse() const override { return QStringLiteral("StatusTeste"); }

protected:
    void DefinirURL() override { URL = url; }
    void DefinirServicoEAction() override
    {
        Servico = QStringLiteral("http://exemplo/wsdl/Status");
        SoapAction = acao;
    }
    void DefinirDadosMsg() override { DadosMsg = QStringLiteral("<consStatServ><xServ>STATUS</xServ></consStatServ>"); }
    bool TratarResposta() override
    {
        // The step is noted and the answer stored before the optional throw, so both can be seen
        // even when the handling fails.
        passos << QStringLiteral("tratar");
        RetWS = RetornoWS;
        if (falharNaResposta)
            throw EFxDFeException(QStringLiteral("resposta ruim"));
        VerificarRetornoVazio();
        return true;
    }
    QString MontarMensagemLog() override { return QStringLiteral("log da resposta"); }
    // This text becomes the first line of the final message; the tests expect the text of the
    // exception after a line break.
    QString MontarMensagemErro(const std::exception&) override { return QStringLiteral("Falha no status"); }
    void EncerrarServico() override { passos << QStringLiteral("encerrar"); }
};

void configurar(TFxDFe& dfe, const TestPki::Issued& cert, const QString& pasta)
{
    dfe.Configuracoes()->Geral()->SetSSLLib(TSSLLib::libWinCrypt);
    dfe.Configuracoes()->Certificados()->SetDadosPFX(cert.pfx);
    dfe.Configuracoes()->Certificados()->SetSenha("1234");
    dfe.Configuracoes()->Arquivos()->SetPathSalvar(pasta);
    // The server certificate comes from the authority made for this run, which the system does not
    // know, so the client has to be given its certificate.
    dfe.SSL()->ArquivoCAs = pki().ca;
    dfe.Configuracoes()->WebServices()->SetTimeOut(kTempoResposta);
}

HttpsTestServer::Options servidor() { return {pki().server.certPem, pki().server.keyPem, pki().pki.caPem(), true}; }

}  // namespace

TEST(TDFeWebService, RunsTheStepsAndSendsTheEnvelope)
{
    // The answer is queued before the call, because the call blocks until it has one.
    HttpsTestServer server(servidor());
    server.enqueue({200, "<retConsStatServ><cStat>107</cStat></retConsStatServ>", "application/soap+xml", 0});
    QTemporaryDir dir;
    TFxDFe dfe;
    configurar(dfe, pki().valido, dir.path());
    QStringList log;
    // The second parameter is left alone, so an error would not count as handled and would still
    // reach the test as an exception.
    dfe.OnGerarLog = [&](const QString& linha, bool&) { log << linha; };
    StatusTeste ws(&dfe);
    ws.url = server.url();
    ws.ArqEnv = QStringLiteral("ped-sta");
    ws.ArqResp = QStringLiteral("sta");
    EXPECT_TRUE(ws.Executar());
    EXPECT_EQ(ws.passos, (QStringList{QStringLiteral("tratar"), QStringLiteral("encerrar")}));
    // Reading with value() gives an empty text when the entry is absent, so a short log fails the
    // comparison instead of crashing.
    EXPECT_EQ(log.value(0), QStringLiteral("Inicio StatusTeste"));
    EXPECT_EQ(log.value(1), QStringLiteral("log da resposta"));
    // There is no Header element, because the service clears its name in the constructor. The
    // declaration is added separately below, as it precedes the envelope.
    const QString corpo =
        QStringLiteral("<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                       "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg xmlns=\"http://exemplo/wsdl/Status\">"
                       "<consStatServ><xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>");
    EXPECT_EQ(ws.EnvelopeSoap, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + corpo);
    // Compares the bytes that arrived with the stored envelope, which shows that the property
    // holds exactly what was sent.
    EXPECT_EQ(server.received().value(0).body, ws.EnvelopeSoap.toUtf8());
    EXPECT_EQ(ws.RetWS, QStringLiteral("<retConsStatServ><cStat>107</cStat></retConsStatServ>"));
    // Geral.Salvar on, WebServices.Salvar off: only the data files.
    QStringList arquivos = QDir(dir.path()).entryList(QDir::Files);
    // Stops here if the count differs, since the next lines index the list. The names come sorted,
    // which puts ped-sta before sta.
    ASSERT_EQ(arquivos.size(), 2);
    EXPECT_TRUE(arquivos[0].endsWith(QStringLiteral("-ped-sta.xml")));
    EXPECT_TRUE(arquivos[1].endsWith(QStringLiteral("-sta.xml")));
}

TEST(TDFeWebService, HeaderAndNoSoapAction)
{
    HttpsTestServer server(servidor());
    QTemporaryDir dir;
    TFxDFe dfe;
    configurar(dfe, pki().valido, dir.path());
    // The state is what fills cUF in the header: RS becomes 43.
    dfe.Configuracoes()->WebServices()->SetUF(QStringLiteral("RS"));
    StatusTeste ws(&dfe);
    ws.url = server.url();
    ws.acao = QStringLiteral("*");
    class ComVersao : public StatusTeste {
    public:
        // Runs after the base constructor has cleared the name, so the header is switched back on
        // for this class.
        explicit ComVersao(TFxDFe* dono) : StatusTeste(dono) { HeaderElement = QStringLiteral("nfeCabecMsg"); }

    protected:
        QString GerarVersaoDadosSoap() override { return QStringLiteral("<versaoDados>3.10</versaoDados>"); }
    } comVersao(&dfe);
    comVersao.url = server.url();
    // An asterisk as action means that no SOAPAction header is sent at all, which the last check
    // confirms on the server side.
    comVersao.acao = QStringLiteral("*");
    EXPECT_TRUE(comVersao.Executar());
    EXPECT_TRUE(comVersao.EnvelopeSoap.contains(
        QStringLiteral("<soap12:Header><nfeCabecMsg xmlns=\"http://exemplo/wsdl/Status\"><cUF>43</cUF><versaoDados>3.10</versaoDados>"
                       "</nfeCabecMsg></soap12:Header>")));
    EXPECT_FALSE(server.received().value(0).headers.contains("soapaction"));
}

TEST(TDFeWebService, ExpiredCertificateBlocksTheCallUnlessTheCheckIsOff)
{
    HttpsTestServer server(servidor());
    QTemporaryDir dir;
    TFxDFe dfe;
    configurar(dfe, pki().vencido, dir.path());
    StatusTeste ws(&dfe);
    ws.url = server.url();
    try {
        ws.Executar();
        // Reached if the call does not throw. It records a failure and leaves the test.
        FAIL();
    } catch (const EFxDFeException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Falha no status\r\nData de Validade do Certificado já expirou: ")))
            << e.what();
    }
    // The validity check comes before any connection: the server saw no request, and the answer
    // step never ran. The closing step still did, so it also runs after an error.
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_EQ(ws.passos, QStringList{QStringLiteral("encerrar")});
    dfe.Configuracoes()->Certificados()->VerificarValidade = false;
    try {
        ws.Executar();
        FAIL();
    } catch (const EFxDFeException& e) {
        // Attempted: the server refuses the expired client certificate.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Falha no status\r\nErro Interno: "))) << e.what();
    }
    // The server counts the refusal on its own thread, after the client has seen it.
    QDeadlineTimer prazo(60000);
    // Polls every 20 ms and stops at the first refusal, so the full minute is spent only when the
    // test is about to fail.
    while (server.failedHandshakes() == 0 && !prazo.hasExpired())
        QThread::msleep(20);
    // Exactly one, from the second call; a second refusal would mean that the first call had
    // connected too.
    EXPECT_EQ(server.failedHandshakes(), 1);
}

TEST(TDFeWebService, RetryHandlerLoopsUntilItStopsAsking)
{
    TFxDFe dfe;
    int tentativas = 0;
    // The handler takes the place of the network, so the address below is never contacted. It
    // reports an internal error on attempts 1 to 3 and success on the fourth, which makes four in
    // total.
    dfe.OnTransmit = [&](const QString&, const QString&, const QString&, const QString&, QString& resposta, int&, int& interno) {
        ++tentativas;
        interno = tentativas < 4 ? 1 : 0;
        resposta = QStringLiteral("<ok/>");
    };
    dfe.OnTransmitError = [&](int, int interno, const QString&, const QString&, const QString&, bool& retentar, bool&) {
        // The error handler must not be called for the successful attempt, whose internal code is
        // 0.
        EXPECT_EQ(interno, 1);
        retentar = true;
    };
    StatusTeste ws(&dfe);
    ws.url = QStringLiteral("https://exemplo");
    EXPECT_TRUE(ws.Executar());
    EXPECT_EQ(tentativas, 4);
}

TEST(TDFeWebService, FailingAnswerStillLogsAndSavesAndTheHandlerMayTakeTheError)
{
    QTemporaryDir dir;
    TFxDFe dfe;
    dfe.Configuracoes()->Arquivos()->SetPathSalvar(dir.path());
    // Besides the data, this also saves the envelope. As only the answer has a file name here,
    // nothing is saved for the request.
    dfe.Configuracoes()->WebServices()->Salvar = true;
    dfe.OnTransmit = [](const QString&, const QString&, const QString&, const QString&, QString& resposta, int&, int&) {
        resposta = QStringLiteral("<r/>");
    };
    QStringList log;
    dfe.OnGerarLog = [&](const QString& linha, bool& tratado) {
        log << linha;
        // Marking the error line as handled makes the call return false instead of throwing. Other
        // lines are left unmarked.
        tratado = linha.startsWith(QStringLiteral("ERRO: "));
    };
    StatusTeste ws(&dfe);
    ws.url = QStringLiteral("https://exemplo");
    ws.ArqResp = QStringLiteral("sta");
    ws.falharNaResposta = true;
    EXPECT_FALSE(ws.Executar());
    // The log of the answer comes before the error, so a failure while handling the answer does
    // not lose it.
    EXPECT_EQ(log.value(1), QStringLiteral("log da resposta"));
    EXPECT_EQ(log.value(2), QStringLiteral("ERRO: Falha no status\r\nresposta ruim"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // answer data and answer envelope
}

TEST(TDFeWebService, BaseStepsReportWhatIsMissing)
{
    TFxDFe dfe;
    // The base class is used directly, with none of its steps replaced. Without a log handler the
    // first undefined step ends the call with an exception.
    TDFeWebService ws(&dfe);
    try {
        ws.Executar();
        FAIL();
    } catch (const EFxDFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("DefinirURL não implementado para: TDFeWebService"));
    }
    QStringList erros;
    dfe.OnGerarLog = [&](const QString& linha, bool& tratado) {
        if (linha.startsWith(QStringLiteral("ERRO: ")))
            erros << linha;
        // With each error taken over, the call goes on to the next step, so a single run collects
        // several messages in order: first the undefined step, then the address it left empty.
        tratado = true;
    };
    dfe.OnTransmit = [](const QString&, const QString&, const QString&, const QString&, QString&, int&, int&) {};
    EXPECT_FALSE(ws.Executar());
    EXPECT_EQ(erros.value(0), QStringLiteral("ERRO: DefinirURL não implementado para: TDFeWebService"));
    EXPECT_EQ(erros.value(1), QStringLiteral("ERRO: URL não definida para: TDFeWebService"));
    // Searched anywhere in the list, because other steps may report errors in between.
    EXPECT_TRUE(erros.contains(QStringLiteral("ERRO: TratarResposta não implementado para: TDFeWebService")));
}
