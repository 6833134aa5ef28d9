// Journey: a shop whose configuration puts its NF-e in virtual contingency, SVC-AN or SVC-RS. The NF-e
// confirmed by keys goes to the contingency authority, never to the state's: the contingency double holds
// it authorised with the contingency's emission form, start and reason, and the sale's rows carry its
// protocol and the authorised document. Both keep the shop's series and its numbers.
#include "journeys/LojaJornada.h"

#include <QDate>

namespace {

using namespace jornada;

const QString kMonitoracaoSvc = QStringLiteral("Monitoração do status da NF-e");

class ContingenciaSvcJornada : public LojaJornada {
public:
  // The contingency authority, on its own address beside the state's.
  void prepararPasta() override {
    const TestPki::Issued servidor = m_pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    SefazSimulada::Opcoes opcoes;
    opcoes.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
    opcoes.caPem = m_pki.caPem();
    opcoes.csc = quelvar::testsupport::kCscLoja;
    opcoes.verAplic = QStringLiteral("SVC_SIMULADA");
    opcoes.tpAmb = 1;  // the component sends contingency notes to production, whatever the shop's environment
    m_svc = std::make_unique<SefazSimulada>(opcoes);
    m_httpsSvc = std::make_unique<HttpsTestServer>(HttpsTestServer::Options{servidor.certPem, servidor.keyPem, m_pki.caPem(), true});
    m_httpsSvc->setHandler([this](const HttpsTestServer::Request &r) { return m_svc->responder(r); });
    ASSERT_TRUE(quelvar::testsupport::apontarContingencia(m_dados, m_httpsSvc->url()));
  }
  // The emission mode as the shop's configuration holds it.
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.query(QStringLiteral("UPDATE configuracao SET Campo_17 = :modo")).bind(QStringLiteral("modo"), QString::number(m_modo)).exec();
  }

  // From the login on, an NF-e to the sample customer issued in mode `modo` through back-end `integrador`.
  void emitirEmContingencia(int modo, int integrador, int serie) {
    m_modo = modo;
    const QString janela = entrarNaLoja(integrador);
    ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
    const int pedidos = m_sefaz->pedidosRecebidos();
    confirmarNFeAoCliente(janela);
    if (HasFatalFailure()) return;
    pagarNFe(*m_programa);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(ate(*m_programa, [&](const QJsonObject &o) { return vendaPronta(o) && !m_svc->notas().isEmpty(); }, true).isEmpty())
        << m_programa->texto(kMonitoracaoSvc, QStringLiteral("lblInfo")).toStdString() << " / "
        << m_programa->texto(kMonitoracaoSvc, QStringLiteral("memoErro")).toStdString();
    EXPECT_EQ(m_sefaz->pedidosRecebidos(), pedidos) << "the state's authority gets nothing";
    EXPECT_TRUE(m_sefaz->notas().isEmpty());
    conferirNota(*m_svc, *m_httpsSvc, QStringLiteral("55"), 1);
    if (HasFatalFailure()) return;

    const SefazSimulada::Nota nota = m_svc->notas().first();
    EXPECT_EQ(nota.serie, serie);
    EXPECT_EQ(nota.numero, 1);
    EXPECT_EQ(nota.chave.mid(34, 1), QString::number(modo)) << nota.chave.toStdString();
    const QString xml = QString::fromUtf8(nota.xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>%1</tpEmis>").arg(modo))) << xml.left(600).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhCont>%1T00:00:00").arg(QDate::currentDate().toString(Qt::ISODate))))
        << xml.left(900).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<xJust>Internet indisponivel no momento</xJust>")));
  }

  int m_modo = 6;
  std::unique_ptr<SefazSimulada> m_svc;
  std::unique_ptr<HttpsTestServer> m_httpsSvc;
};

// SVC-AN (the shop in SP), through the NF-e component: the shop's series, as the authority requires of a
// taxpayer's program (244).
TEST_P(ContingenciaSvcJornada, SvcAnNFeIsAuthorisedByTheContingencyServiceInTheShopsSeries) { emitirEmContingencia(6, 2, 1); }

// SVC-RS: the shop's series; the component goes to production for it whatever the shop's environment.
TEST_P(ContingenciaSvcJornada, SvcRsNFeIsAuthorisedByTheContingencyService) { emitirEmContingencia(7, 2, 1); }

} // namespace

QUELVAR_BOTH_DATABASES(ContingenciaSvcJornada);
