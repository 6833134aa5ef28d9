// Journey: a service note on the NF-e tab becomes an NFS-e of the shop's own municipality, on either
// back-end. The shop's A1 certificate sits in its certificates folder, its municipality's address leads
// to the ABRASF 1 double on loopback (client certificate required), and the company issues without a
// provider. From the first start through the login: F5, the service kind (F11), the sample customer,
// one service, F2: the RPS batch is signed, sent and followed until the NFS-e comes, and the double's
// store and the note's rows agree.
#include "journeys/JornadaComCertificado.h"

#include "https/HttpsTestServer.h"
#include "https/TestPki.h"
#include "platform/db/Query.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "prefeitura/LojaDeServico.h"
#include "prefeitura/PrefeituraSimulada.h"

#include <algorithm>

namespace {

using namespace jornada;
using quelvar::testsupport::HttpsTestServer;
using quelvar::testsupport::PrefeituraSimulada;
using quelvar::testsupport::TestPki;

const QString kSchemasAbrasf1 = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/1.00");

class ServicoNFSeJornada : public JornadaComCertificado {
public:
  // The double, the shop's folder, the first access; while the login waits the shop's data for
  // service notes is set as its registry leaves it; the login: the main window's title, empty when it
  // never came.
  QString entrarNaLoja();
  void conferirNota();

  TestPki m_pki;
  std::unique_ptr<Programa> m_programa;
  std::unique_ptr<PrefeituraSimulada> m_prefeitura;
  std::unique_ptr<HttpsTestServer> m_https;
};

QString ServicoNFSeJornada::entrarNaLoja() {
  const TestPki::Issued servidor = m_pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
  const TestPki::Issued cliente = m_pki.issueClient({});
  ConfiguracaoNFSeUtil::instancia().pastaSchemas = kSchemasAbrasf1;
  m_prefeitura = std::make_unique<PrefeituraSimulada>(
      PrefeituraSimulada::Opcoes{NFSe_Util_Interface::esquemaDoLote(), m_pki.caPem(), true, true});
  m_prefeitura->setConsultasEmProcessamento(1);
  m_https = std::make_unique<HttpsTestServer>(HttpsTestServer::Options{servidor.certPem, servidor.keyPem, m_pki.caPem(), true});
  m_https->setHandler([this](const HttpsTestServer::Request &r) { return m_prefeitura->responder(r); });
  if (!quelvar::testsupport::prepararLojaDeServico(m_dados, m_pki, cliente, m_https->url())) return {};
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  quelvar::testsupport::cadastrarServico(m_dados, bancoDoPrograma(GetParam(), *m_banco, m_dados));
  return entrar(p, vendaPronta)[QStringLiteral("titulo")].toString();
}

void ServicoNFSeJornada::conferirNota() {
  const QString avisos = m_avisos.join(QStringLiteral(" | "));
  EXPECT_TRUE(m_prefeitura->erros().isEmpty()) << m_prefeitura->erros().join(u'\n').toStdString();
  const QList<PrefeituraSimulada::Rps> notas = m_prefeitura->rps();
  ASSERT_EQ(notas.size(), 1) << avisos.toStdString();
  const PrefeituraSimulada::Rps &nota = notas.first();
  EXPECT_EQ(nota.cnpj, QStringLiteral("11222333000181"));
  EXPECT_FALSE(nota.numeroNfse.isEmpty());
  EXPECT_FALSE(nota.codigoVerificacao.isEmpty());
  EXPECT_TRUE(nota.xml.contains(QStringLiteral("MARIA DA SILVA"))) << nota.xml.left(400).toStdString();
  EXPECT_TRUE(nota.xml.contains(QStringLiteral("<ItemListaServico>1401</ItemListaServico>"))) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains(QStringLiteral("<InscricaoMunicipal>123456</InscricaoMunicipal>")));
  for (const auto &r : m_https->received()) EXPECT_TRUE(r.clientSubject.contains(QStringLiteral("EMPRESA TESTE LTDA")));
  EXPECT_TRUE(std::any_of(m_vistas.cbegin(), m_vistas.cend(), [](const QString &t) {
    return t.startsWith(QStringLiteral("Monitoração do status da NFS-e número: "));
  })) << QStringList(m_vistas.values()).join(u'|').toStdString();

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  // The header keeps the verification code as its protocol; the issued-XML row is keyed by the NFS-e number.
  db::Query lancto(c, QStringLiteral("SELECT dsLancamento, NRPROTOCOLO FROM Lancto WHERE dsLancamento = :n"));
  lancto.bind(QStringLiteral("n"), nota.numero).exec();
  ASSERT_TRUE(lancto.next()) << "no header for RPS " << nota.numero.toStdString() << "; " << avisos.toStdString();
  EXPECT_EQ(lancto.text(QStringLiteral("NRPROTOCOLO")), nota.codigoVerificacao) << avisos.toStdString();
  db::Query itens(c, QStringLiteral("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = :n"));
  itens.bind(QStringLiteral("n"), nota.numero).exec();
  EXPECT_EQ(itens.scalar().toInt(), 1);
  db::Query xml(c, QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE chaveacesso = :nfse"));
  xml.bind(QStringLiteral("nfse"), nota.numeroNfse).exec();
  ASSERT_TRUE(xml.next());
  EXPECT_TRUE(xml.text(QStringLiteral("arquivo")).contains(QStringLiteral("<CodigoVerificacao>") + nota.codigoVerificacao));
}

TEST_P(ServicoNFSeJornada, ServiceNoteIsIssuedByTheMunicipalityAndSaved) {
  const QString janela = entrarNaLoja();
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  p.tecla(janela, QStringLiteral("F5"));
  p.esperarJanela(kCabecalho);
  p.tecla(kCabecalho, QStringLiteral("F11"));  // the service kind
  EXPECT_EQ(p.esperarJanela(kCabecalho)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCdDestinatario"));
  p.teclas(kCabecalho, QStringLiteral("*"));
  p.digitarEm(kBusca, QStringLiteral("MARIA"));
  p.esperarJanela(kCabecalho);
  p.tecla(kCabecalho, QStringLiteral("F2"));
  EXPECT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));
  p.teclas(janela, quelvar::testsupport::kCodigoDoServico);
  p.tecla(janela, QStringLiteral("Return"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("MANUTENCAO DE COMPUTADOR")));
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtQtd"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtQtd"));
  p.tecla(janela, QStringLiteral("Tab"));  // leaving the quantity adds the line
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("150,00"))) << QJsonDocument(p.janelas()).toJson().toStdString();
  p.tecla(janela, QStringLiteral("F2"));
  // The emission window follows the batch until the NFS-e comes, and closes once the note is saved.
  ASSERT_FALSE(ate(p, [&](const QJsonObject &o) {
                 return !m_prefeitura->corpos(QStringLiteral("ConsultarLoteRpsEnvio")).isEmpty() && vendaPronta(o) &&
                        p.janelas().size() == 1;
               }, true).isEmpty());
  conferirNota();
}

} // namespace

QUELVAR_BOTH_DATABASES(ServicoNFSeJornada);
