// Journey: a shop leaves the demonstration in the program's own window. The folder is made by scripts/run's
// steps with the demonstration's authority started on it; at the login, by keys, the shop sets its A1 file
// and password, its CSC, the production environment and its service addresses (here an authority double
// of its own on loopback, mutual TLS, trusting only the shop's authority). The demonstration's authority is
// then stopped, and the next login issues an NFC-e that the shop's authority authorises in production.
#include "journeys/JornadaComCertificado.h"

#include "https/HttpsTestServer.h"
#include "https/TestPki.h"
#include "sefaz/SefazSimulada.h"

#include "platform/db/Query.h"

#include <QFile>
#include <QProcess>

#include <memory>

namespace {

using namespace jornada;
using quelvar::testsupport::HttpsTestServer;
using quelvar::testsupport::SefazSimulada;
using quelvar::testsupport::TestPki;

const QString kJanelaFiscal = QStringLiteral("Certificado, CSC e serviços da estação");
const QString kCscPropria = QStringLiteral("LOJAPROPRIA0123456789");
const QString kDestinatarioConsumidor = QStringLiteral("Identificação do destinatário");

class SaidaDemonstracaoJornada : public JornadaComCertificado {
protected:
  void TearDown() override {
    m_programa.reset();
    pararDemonstracao();
  }

  QString registroDemonstracao() const {
    QFile f(QDir(m_dados).filePath(QStringLiteral("sefaz-simulada.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // The demonstration's authority as scripts/run starts it on a new folder.
  void iniciarDemonstracao() {
    m_demonstracao = std::make_unique<QProcess>();
    m_demonstracao->setStandardOutputFile(QDir(m_dados).filePath(QStringLiteral("sefaz-simulada.log")));
    m_demonstracao->setProcessChannelMode(QProcess::MergedChannels);
    m_demonstracao->start(QStringLiteral(QUELVAR_SEFAZ_SIMULADA), {m_dados});
    ASSERT_TRUE(m_demonstracao->waitForStarted(kLimiteMs));
    const QDeadlineTimer prazo(kLimiteMs);
    while (!prazo.hasExpired() && !registroDemonstracao().contains(QStringLiteral("SEFAZ simulada em"))) QThread::msleep(50);
    ASSERT_TRUE(registroDemonstracao().contains(QStringLiteral("SEFAZ simulada em"))) << registroDemonstracao().toStdString();
  }
  void pararDemonstracao() {
    if (!m_demonstracao) return;
    m_demonstracao->kill();
    m_demonstracao->waitForFinished(kLimiteMs);
    m_demonstracao.reset();
  }

  // The shop's own authority in production, and the files the shop brings: its A1, the addresses of its
  // services and the authority it trusts, outside the data folder.
  void prepararLoja() {
    const TestPki::Issued servidor = m_pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    m_certificado = m_pki.issueClient({});
    SefazSimulada::Opcoes opcoes;
    opcoes.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
    opcoes.caPem = m_pki.caPem();
    opcoes.tpAmb = 1;
    opcoes.idCsc = QStringLiteral("2");
    opcoes.csc = kCscPropria;
    m_sefaz = std::make_unique<SefazSimulada>(opcoes);
    m_https = std::make_unique<HttpsTestServer>(HttpsTestServer::Options{servidor.certPem, servidor.keyPem, m_pki.caPem(), true});
    m_https->setHandler([this](const HttpsTestServer::Request &r) { return m_sefaz->responder(r); });
    TestPki::write(arquivoDaLoja(QStringLiteral("empresa.pfx")), m_certificado.pfx);
    TestPki::write(arquivoDaLoja(QStringLiteral("autoridades-loja.pem")), m_pki.caPem());
    QString ini;
    for (const char *secao : {"NFe_SP_P", "NFCe_SP_P"}) {
      ini += QStringLiteral("[%1]\n").arg(QLatin1String(secao));
      for (const char *servico : {"NfeStatusServico_4.00", "NfeAutorizacao_4.00", "NfeRetAutorizacao_4.00",
                                  "NfeConsultaProtocolo_4.00", "RecepcaoEvento_1.00", "NfeInutilizacao_4.00"})
        ini += QLatin1String(servico) + QLatin1Char('=') + m_https->url() + QLatin1Char('\n');
    }
    ini += QStringLiteral("URL-QRCode=https://www.nfce.fazenda.sp.gov.br/qrcode\n"
                          "URL-ConsultaNFCe=https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n");
    TestPki::write(arquivoDaLoja(QStringLiteral("servicos-loja.ini")), ini.toUtf8());
  }
  QString arquivoDaLoja(const QString &nome) const { return m_pasta.filePath(nome); }

  void digitarEm(const QString &campo, const QString &texto) {
    tabularAte(*m_programa, kJanelaFiscal, campo);
    m_programa->teclas(kJanelaFiscal, texto);
  }

  TestPki m_pki;
  TestPki::Issued m_certificado;
  std::unique_ptr<SefazSimulada> m_sefaz;
  std::unique_ptr<HttpsTestServer> m_https;
  std::unique_ptr<QProcess> m_demonstracao;
  std::unique_ptr<Programa> m_programa;
};

TEST_P(SaidaDemonstracaoJornada, TheShopSetsItsOwnCertificateCscAndServicesAndIssuesInProduction) {
  passosDoScriptsRun(m_dados);
  if (HasFatalFailure()) return;
  iniciarDemonstracao();
  if (HasFatalFailure()) return;
  prepararLoja();
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  ASSERT_TRUE(QFile::exists(QDir(m_dados).filePath(QStringLiteral("Demonstracao.ini"))));

  // The user and password first: the window is only for a user of the station; a wrong password is told.
  const auto abrir = [&p] {
    p.tecla(kLogin, QStringLiteral("Shift+F10"));
    for (int i = 0; i < 4; ++i) p.tecla(kLogin, QStringLiteral("Down"));  // the last entry of the menu
    p.tecla(kLogin, QStringLiteral("Return"));
  };
  p.teclas(kLogin, QStringLiteral("admin"));
  p.tecla(kLogin, QStringLiteral("Tab"));
  p.teclas(kLogin, QStringLiteral("errada"));
  abrir();
  const QJsonObject recusa = p.esperarJanela(QStringLiteral("Aviso"));
  EXPECT_EQ(recusa[QStringLiteral("texto")].toString(), QStringLiteral("Digite o usuário e a senha antes de configurar a estação."));
  p.tecla(QStringLiteral("Aviso"), QStringLiteral("Return"));
  ASSERT_TRUE(esperarFoco(p, kLogin, QStringLiteral("EditSenha")));
  p.teclas(kLogin, QStringLiteral("abc123"));  // over the selected wrong one
  abrir();
  p.esperarJanela(kJanelaFiscal);
  EXPECT_EQ(p.texto(kJanelaFiscal, QStringLiteral("lblDemonstracao")).left(38), QStringLiteral("Esta estação está em demonstração. Ao "));
  digitarEm(QStringLiteral("edtArquivoPFX"), arquivoDaLoja(QStringLiteral("empresa.pfx")));
  digitarEm(QStringLiteral("edtSenhaPFX"), QStringLiteral("1234"));
  digitarEm(QStringLiteral("edtIdCSC"), QStringLiteral("2"));
  digitarEm(QStringLiteral("edtCSC"), kCscPropria);
  tabularAte(p, kJanelaFiscal, QStringLiteral("cbxAmbiente"));
  p.tecla(kJanelaFiscal, QStringLiteral("Up"));  // "1 - Produção"
  digitarEm(QStringLiteral("edtArquivoServicos"), arquivoDaLoja(QStringLiteral("servicos-loja.ini")));
  digitarEm(QStringLiteral("edtArquivoCAs"), arquivoDaLoja(QStringLiteral("autoridades-loja.pem")));
  p.tecla(kJanelaFiscal, QStringLiteral("F2"));
  const QJsonObject gravada = p.esperarJanela(QStringLiteral("Aviso"));
  EXPECT_EQ(gravada[QStringLiteral("texto")].toString(), QStringLiteral("Configuração gravada. A estação deixou a demonstração."));
  p.tecla(QStringLiteral("Aviso"), QStringLiteral("Return"));
  ASSERT_TRUE(esperarFoco(p, kLogin, QStringLiteral("EditSenha")));

  // Nothing of the demonstration is left to lean on: its authority is gone before the login.
  pararDemonstracao();
  EXPECT_FALSE(QFile::exists(QDir(m_dados).filePath(QStringLiteral("Demonstracao.ini"))));
  EXPECT_FALSE(QFile::exists(QDir(m_dados).filePath(QStringLiteral("Certificados/a1.pfx"))));
  const QByteArray instalacao = [&] {
    QFile f(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  EXPECT_FALSE(instalacao.contains(kCscPropria.toUtf8()));
  EXPECT_FALSE(instalacao.contains("=1234"));

  p.tecla(kLogin, QStringLiteral("Return"));
  const QString janela = ate(p, vendaPronta)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));  // the shop's CSC: the counter tab
  EXPECT_EQ(p.texto(janela, QStringLiteral("statStbPrincipal2")), QStringLiteral("LOJA EXEMPLO"));
  EXPECT_TRUE(p.texto(janela, QStringLiteral("statStbPrincipal1")).startsWith(QStringLiteral("NF-e/NFC-e/NFS-e: 1-Produção | ")));

  p.teclas(janela, QStringLiteral("1"));  // the rice, 27,90
  p.tecla(janela, QStringLiteral("Return"));
  p.esperarJanela(kDestinatarioConsumidor);
  p.tecla(kDestinatarioConsumidor, QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 27,90")));
  p.tecla(janela, QStringLiteral("F2"));
  informarDinheiro(p, {});
  if (HasFatalFailure()) return;
  p.tecla(kPagamento, QStringLiteral("F2"));
  ASSERT_FALSE(ate(p, [this](const QJsonObject &o) { return !m_sefaz->notas().isEmpty() && vendaPronta(o); }, true).isEmpty())
      << m_avisos.join(QStringLiteral(" | ")).toStdString();

  // Where it landed: the shop's authority holds it authorised in production, signed with the shop's
  // certificate over mutual TLS; the sale row holds its protocol; the demonstration's authority saw none.
  const QList<SefazSimulada::Nota> notas = m_sefaz->notas();
  ASSERT_EQ(notas.size(), 1);
  EXPECT_EQ(notas[0].cStat, 100) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(notas[0].chave.mid(20, 2), QStringLiteral("65"));
  EXPECT_TRUE(notas[0].xml.contains("<tpAmb>1</tpAmb>"));
  for (const auto &r : m_https->received()) EXPECT_TRUE(r.clientSubject.contains(QStringLiteral("EMPRESA TESTE LTDA")));
  EXPECT_FALSE(registroDemonstracao().contains(QStringLiteral("\nnota ")));
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT NRPROTOCOLO FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), notas[0].chave).exec();
  ASSERT_TRUE(lancto.next());
  EXPECT_EQ(lancto.text(QStringLiteral("NRPROTOCOLO")), notas[0].nProt);
}

INSTANTIATE_TEST_SUITE_P(SQLite, SaidaDemonstracaoJornada, ::testing::Values(db::Driver::SQLite));

} // namespace
