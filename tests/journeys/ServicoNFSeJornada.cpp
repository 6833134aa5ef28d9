// Journey: a service note on the NF-e tab becomes an NFS-e of the shop's own municipality, on either
// back-end. The shop's A1 certificate sits in its certificates folder, its municipality's address leads
// to the ABRASF 1 double on loopback (client certificate required), and the company issues without a
// provider. From the first start through the login: F5, the service kind (F11), the sample customer,
// one service, F2: the RPS batch is signed, sent and followed until the NFS-e comes, and the double's
// store and the note's rows agree. With a provider (ELv2, ABRASF 2.04, its files among the NFS-e
// component's tables) the login's NFS-e component fills, signs and sends the RPS at once, and the note is
// saved once the NFS-e came; through a GINFES municipality (the installed provider file) it sends the
// batch and consults it; through São Paulo (its own layout, the installed provider file) the batch is
// answered at once with the note's key.
// The station's receipt printer (the loopback double) gets the RPS receipt when asked, and its A4 form
// is kept as a PDF named by the NFS-e number. The demonstration of scripts/run issues service notes too:
// its doubles started by the script on the folder its steps made, nothing pointed by the test.
#include "journeys/Demonstracao.h"
#include "journeys/JornadaComCertificado.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "https/HttpsTestServer.h"
#include "https/TestPki.h"
#include "platform/core/ArquivoIni.h"
#include "platform/db/Query.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "prefeitura/LojaDeServico.h"
#include "prefeitura/PrefeituraSimulada.h"
#include "sefaz/LojaDeTeste.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

using namespace jornada;
using quelvar::testsupport::HttpsTestServer;
using quelvar::testsupport::PrefeituraSimulada;
using quelvar::testsupport::TestPki;

const QString kSchemasAbrasf1 = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/1.00");
const QString kSchemasAbrasf2 = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/2.04");
const QString kSchemasGinfes = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/GINFES/3.00");
const QString kSchemasPaulistana = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/SP/1.00");

class ServicoNFSeJornada : public JornadaComCertificado {
public:
  // The double, the shop's folder, the first access; while the login waits the shop's data for
  // service notes is set as its registry leaves it; the login: the main window's title, empty when it
  // never came. `provedor`: the municipality's provider through the NFS-e component, else none.
  // `versaoXml`: the provider file's XML version, when not the one of its layout.
  enum class Provedor { Nenhum, ELv2, Ginfes, Paulistana };
  QString entrarNaLoja(Provedor provedor = Provedor::Nenhum, const QByteArray &versaoXml = {});
  // F5, the service kind with its CNAE, the sample customer, one service, F2; true once the note is
  // saved and the screen cleared.
  bool emitirServico(const QString &janela);
  void conferirNota();
  // The one note of a provider, sent in `envio`: at the double as the shop wrote it, saved with its code.
  void conferirNotaDoProvedor(const QString &envio, PrefeituraSimulada::Rps &nota);
  // The RPS receipt on the printer double and its PDF, read back by pdftotext.
  void conferirReciboRPS();
  void conferirTelaLimpa(const QString &janela);
  // The issued-NFS-e list, open, against the one note issued.
  void conferirLista(const QString &lista);
  // The provider's note issued, then cancelled from the other options (F9, "Cancelar NF, NFC, NFS...":
  // NFS-e, its number, F3, the justification, F2): the double and the sale's rows hold it cancelled.
  void cancelarPeloComponente(Provedor qual);
  // The note 00001 left pending by the municipality: "[F2] &Continuar", its sale saved without the NFS-e
  // (the issued-XML row keyed `chave`).
  void deixarPendente(const QString &janela, db::Connection &c, const QString &chave);
  // The provider's answer cut: the note pending, the program closed; at the next login the consultation
  // `consulta` by the RPS completes it with the NFS-e the municipality issued.
  void pendenteCompletadoNoLogin(Provedor qual, const QString &consulta);
  // The demonstration as scripts/run starts it on a new folder (`ginfes`: its GINFES municipality), the
  // first access with the sample company and the login: the main window's title, empty when it never came.
  QString entrarNaDemonstracao(bool ginfes);
  // scripts/demonstracao started on the folder and waited for until its doubles listen.
  bool iniciarDemonstracao(bool ginfes);
  // The program ended and the script stopped its doubles, as scripts/run leaves them.
  void pararDemonstracao();
  // The RPS in the store of the demonstration's municipality, as it keeps them.
  QJsonArray rpsDaDemonstracao() const;
  // The demonstration's one note: in its municipality's store, and saved with its code.
  void conferirNotaDaDemonstracao();
  void emitirNaDemonstracao(bool ginfes);
  void TearDown() override { pararDemonstracao(); }

  TestPki m_pki;
  testsupport::ImpressoraDeTeste m_impressora;
  QString m_envio;  // the request after which the note is known: the batch answered at once, or its consultation
  std::unique_ptr<Programa> m_programa;
  std::unique_ptr<PrefeituraSimulada> m_prefeitura;
  std::unique_ptr<HttpsTestServer> m_https;
  DemonstracaoDoScript m_demonstracao;
  QString m_arquivoDemonstracao;  // the store of the municipality the sample company issues at
  int m_rpsAntes = 0;             // the RPS it held before this note
};

QString ServicoNFSeJornada::entrarNaLoja(Provedor qual, const QByteArray &versaoXml) {
  const bool provedor = qual != Provedor::Nenhum;
  m_envio = qual == Provedor::ELv2         ? QStringLiteral("EnviarLoteRpsSincronoEnvio")
            : qual == Provedor::Paulistana ? QStringLiteral("PedidoEnvioLoteRPS")
                                           : QStringLiteral("ConsultarLoteRpsEnvio");
  const TestPki::Issued servidor = m_pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
  const TestPki::Issued cliente = m_pki.issueClient({});
  ConfiguracaoNFSeUtil::instancia().pastaSchemas = kSchemasAbrasf1;
  m_prefeitura = std::make_unique<PrefeituraSimulada>(
      qual == Provedor::ELv2 ? PrefeituraSimulada::Opcoes{kSchemasAbrasf2 + QStringLiteral("/nfse_v2-04.xsd"), m_pki.caPem(), true}
      : qual == Provedor::Ginfes
          ? PrefeituraSimulada::Opcoes{kSchemasGinfes + QStringLiteral("/servico_enviar_lote_rps_envio_v03.xsd"), m_pki.caPem(),
                                       true, true, QStringLiteral("http://homologacao.ginfes.com.br")}
      : qual == Provedor::Paulistana
          ? PrefeituraSimulada::Opcoes{kSchemasPaulistana + QStringLiteral("/PedidoEnvioLoteRPS_v01.xsd"), m_pki.caPem(), true,
                                       false, {}, true}
          : PrefeituraSimulada::Opcoes{NFSe_Util_Interface::esquemaDoLote(), m_pki.caPem(), true, true});
  m_prefeitura->setConsultasEmProcessamento(provedor ? 0 : 1);
  m_https = std::make_unique<HttpsTestServer>(HttpsTestServer::Options{servidor.certPem, servidor.keyPem, m_pki.caPem(), true});
  m_https->setHandler([this](const HttpsTestServer::Request &r) { return m_prefeitura->responder(r); });
  if (!quelvar::testsupport::prepararLojaDeServico(m_dados, m_pki, cliente, m_https->url())) return {};
  ligarImpressoraDeRede(m_dados, m_impressora);
  if (qual == Provedor::ELv2 && !quelvar::testsupport::instalarProvedorELv2(m_dados, m_https->url())) return {};
  if (qual == Provedor::Ginfes && !quelvar::testsupport::apontarProvedor(m_dados, QStringLiteral("Ginfes"), m_https->url()))
    return {};
  if (qual == Provedor::Paulistana && !quelvar::testsupport::apontarProvedor(m_dados, QStringLiteral("SP"), m_https->url()))
    return {};
  if (!versaoXml.isEmpty()) {
    QFile ini(QDir(m_dados).filePath(QStringLiteral("FxDFe/Ini/NFSe/ArqINI/ELv2.ini")));
    if (!ini.open(QIODevice::ReadWrite)) return {};
    const QByteArray texto = ini.readAll().replace("VersaoXML=2.00", "VersaoXML=" + versaoXml);
    ini.resize(0);
    ini.write(texto);
  }
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  const QString banco = bancoDoPrograma(GetParam(), *m_banco, m_dados);
  quelvar::testsupport::cadastrarServico(m_dados, banco);
  // The station's receipt printer opens where an NFC-e security code is configured.
  quelvar::testsupport::definirCsc(banco);
  if (qual == Provedor::ELv2) quelvar::testsupport::usarProvedorELv2(banco);
  if (qual == Provedor::Ginfes) quelvar::testsupport::usarProvedorGinfes(banco);
  if (qual == Provedor::Paulistana) quelvar::testsupport::usarProvedorPaulistana(banco);
  return entrar(p, vendaPronta)[QStringLiteral("titulo")].toString();
}

bool ServicoNFSeJornada::emitirServico(const QString &janela) {
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
  if (!focoEm(p, janela, QStringLiteral("EdtCodigo"))) return false;
  p.tecla(janela, QStringLiteral("F5"));
  p.esperarJanela(kCabecalho);
  p.tecla(kCabecalho, QStringLiteral("F11"));  // the service kind, which asks for the CNAE
  const QString cnae = quelvar::testsupport::kTituloCnae;
  EXPECT_EQ(p.esperarJanela(cnae)[QStringLiteral("foco")].toString(), QStringLiteral("cbxCnae"));
  p.tecla(cnae, QStringLiteral("Down"));  // "SUPORTE TECNICO EM INFORMATICA | 6209-1/00"
  p.tecla(cnae, QStringLiteral("Tab"));
  p.tecla(cnae, QStringLiteral("Return"));  // "Exigível"
  EXPECT_EQ(p.esperarJanela(kCabecalho)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCdDestinatario"));
  p.teclas(kCabecalho, QStringLiteral("*"));
  p.digitarEm(kBusca, QStringLiteral("MARIA"));
  p.esperarJanela(kCabecalho);
  p.tecla(kCabecalho, QStringLiteral("F2"));
  EXPECT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));
  p.teclas(janela, quelvar::testsupport::kCodigoDoServico);
  p.tecla(janela, QStringLiteral("Return"));
  if (!p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("MANUTENCAO DE COMPUTADOR"))) return false;
  if (tabularAte(p, janela, QStringLiteral("EdtQtd"))[QStringLiteral("foco")].toString() != QStringLiteral("EdtQtd")) return false;
  p.tecla(janela, QStringLiteral("Tab"));  // leaving the quantity adds the line
  if (!p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("150,00"))) return false;
  p.tecla(janela, QStringLiteral("F2"));
  pagarNFe(p);  // the service note of kind F11 creates receivables too
  if (HasFatalFailure()) return false;
  // The emission window closes once the note is saved and the screen is cleared.
  // A failed emission stops the wait at once, with the window's error lines among the messages.
  bool falhou = false;
  const bool pronto = !ate(p, [&](const QJsonObject &o) {
                         if (o[QStringLiteral("classe")].toString() == QStringLiteral("TFrmAguardaNFe") &&
                             o[QStringLiteral("focoTexto")].toString() == QStringLiteral("[F2] &Continuar")) {
                           m_avisos << QStringLiteral("falha: ") + p.texto(o[QStringLiteral("titulo")].toString(), QStringLiteral("memoErro"));
                           return falhou = true;
                         }
                         const bool enviado =
                             m_prefeitura ? !m_prefeitura->corpos(m_envio).isEmpty() : rpsDaDemonstracao().size() > m_rpsAntes;
                         return enviado && vendaPronta(o) && p.janelas().size() == 1;
                       }, true).isEmpty();
  return pronto && !falhou;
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
  // The approximate-tax line the additional-data window left ticked goes with the service's description.
  EXPECT_TRUE(nota.xml.contains(QStringLiteral("VAL APROX TRIBUTOS"))) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains(QStringLiteral("<ItemListaServico>1401</ItemListaServico><CodigoCnae>6209100</CodigoCnae>")))
      << nota.xml.toStdString();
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

void ServicoNFSeJornada::conferirNotaDoProvedor(const QString &envio, PrefeituraSimulada::Rps &nota) {
  const QString avisos = m_avisos.join(QStringLiteral(" | "));
  EXPECT_TRUE(m_prefeitura->erros().isEmpty()) << m_prefeitura->erros().join(u'\n').toStdString();
  EXPECT_EQ(m_prefeitura->corpos(envio).size(), 1);
  const QList<PrefeituraSimulada::Rps> notas = m_prefeitura->rps();
  ASSERT_EQ(notas.size(), 1) << avisos.toStdString();
  nota = notas.first();
  EXPECT_EQ(nota.numero, QStringLiteral("1"));
  EXPECT_EQ(nota.cnpj, QStringLiteral("11222333000181"));
  EXPECT_TRUE(nota.xml.contains(QStringLiteral("MARIA DA SILVA"))) << nota.xml.toStdString();
  for (const auto &r : m_https->received()) EXPECT_TRUE(r.clientSubject.contains(QStringLiteral("EMPRESA TESTE LTDA")));
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT NRPROTOCOLO FROM Lancto WHERE dsLancamento = '00001' AND dsModelo = 'S'"));
  lancto.exec();
  ASSERT_TRUE(lancto.next()) << avisos.toStdString();
  EXPECT_EQ(lancto.text(QStringLiteral("NRPROTOCOLO")), nota.codigoVerificacao);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = '00001'")).scalar().toInt(), 1);
  db::Query xml(c, QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE dsLancamento = '00001'"));
  xml.exec();
  ASSERT_TRUE(xml.next());
  EXPECT_TRUE(xml.text(QStringLiteral("arquivo")).contains(nota.codigoVerificacao));
}

void ServicoNFSeJornada::conferirReciboRPS() {
  const QString avisos = m_avisos.join(QStringLiteral(" | "));
  ASSERT_EQ(m_prefeitura->rps().size(), 1);
  const PrefeituraSimulada::Rps nota = m_prefeitura->rps().first();
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("Deseja imprimir o RPS provisório na impressora de 48 colunas?"))) << avisos.toStdString();
  const QStringList linhas = testsupport::decodificarEscPos(m_impressora.impresso()).linhas();
  const QString impresso = linhas.join(u'\n');
  EXPECT_TRUE(impresso.contains(QStringLiteral("RPS: ") + nota.numeroNfse + QLatin1Char('/') + nota.numero)) << impresso.toStdString();
  EXPECT_TRUE(impresso.contains(QStringLiteral("Tomador.: MARIA DA SILVA"))) << impresso.toStdString();
  EXPECT_TRUE(impresso.contains(QStringLiteral("MANUTENCAO DE COMPUTADOR - R$ 150,00"))) << impresso.toStdString();
  EXPECT_TRUE(impresso.contains(QStringLiteral("VALOR TOTAL DA NOTA = R$ 150,00"))) << impresso.toStdString();
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("prévia: Recibo Provisório de Serviços"))) << avisos.toStdString();
  QString digitos = nota.numeroNfse;
  digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
  const QString pdf = QDir(m_dados).filePath(QStringLiteral("Nota Fiscal de Servico/Reimpressão/") + digitos + QStringLiteral(".pdf"));
  ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return;
  QProcess leitor;
  leitor.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(leitor.waitForFinished(120000));
  const QString texto = QString::fromUtf8(leitor.readAllStandardOutput());
  EXPECT_TRUE(texto.contains(QStringLiteral("RECIBO PROVISÓRIO DE SERVIÇOS - RPS"))) << texto.toStdString();
  // pdftotext gives one blank where the line has two.
  EXPECT_TRUE(texto.contains(QStringLiteral("MANUTENCAO DE COMPUTADOR Quantidade: 1,00 x R$ 150,00 Valor Total R$ 150,00")))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains(nota.codigoVerificacao)) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("MARIA DA SILVA"))) << texto.toStdString();
}

void ServicoNFSeJornada::deixarPendente(const QString &janela, db::Connection &c, const QString &chave) {
  ASSERT_FALSE(emitirServico(janela));
  Programa &p = *m_programa;
  QString envio;
  for (const auto &v : p.janelas())
    if (v.toObject()[QStringLiteral("classe")].toString() == QStringLiteral("TFrmAguardaNFe"))
      envio = v.toObject()[QStringLiteral("titulo")].toString();
  ASSERT_TRUE(envio.startsWith(QStringLiteral("Monitoração do status da NFS-e número: "))) << envio.toStdString();
  p.tecla(envio, QStringLiteral("F2"));  // "[F2] &Continuar"
  ASSERT_FALSE(ate(p, [&](const QJsonObject &o) { return vendaPronta(o) && p.janelas().size() == 1; }, true).isEmpty());
  const QString avisos = m_avisos.join(QStringLiteral(" | "));
  EXPECT_TRUE(avisos.contains(QStringLiteral("ficou pendente")) && avisos.contains(QStringLiteral("A venda foi gravada")))
      << avisos.toStdString();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = '00001'")).scalar().toInt(), 1);
  db::Query xml(c, QStringLiteral("SELECT COUNT(*) FROM xml_emitidos WHERE dsLancamento = '00001' AND chaveacesso = :chave"));
  xml.bind(QStringLiteral("chave"), chave).exec();
  EXPECT_EQ(xml.scalar().toInt(), 1);
}

void ServicoNFSeJornada::conferirTelaLimpa(const QString &janela) {
  // The cleared NF-e tab keeps nothing of the service note's taxes.
  for (const char *campo : {"EdtSubTotal", "EdtTotal", "EdtBaseCalculoISSQN", "EdtValorISSQN", "EdtvlPIS", "EdtvlCOFINS",
                           "EdtIcmsDevolucao"})
    EXPECT_TRUE(m_programa->esperarTexto(janela, QString::fromLatin1(campo), QStringLiteral("0,00"))) << campo;
}

TEST_P(ServicoNFSeJornada, ServiceNoteIsIssuedByTheMunicipalityAndSaved) {
  const QString janela = entrarNaLoja();
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(emitirServico(janela)) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  conferirNota();
  conferirReciboRPS();
  conferirTelaLimpa(janela);
  // F9, "Consultar NFS-e...": the month's list holds the note.
  Programa &p = *m_programa;
  p.tecla(janela, QStringLiteral("F9"));
  const QString opcoes = QStringLiteral("Outras opções");
  p.esperarJanela(opcoes);
  ASSERT_EQ(tabularAte(p, opcoes, QStringLiteral("btnConsultarNFS"))[QStringLiteral("foco")].toString(), QStringLiteral("btnConsultarNFS"));
  p.tecla(opcoes, QStringLiteral("Space"));
  const QString lista = QStringLiteral("Consulta de NFS-e emitidas pelo sistema");
  EXPECT_EQ(p.esperarJanela(lista)[QStringLiteral("titulo")].toString(), lista) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(p.esperarTexto(lista, QStringLiteral("lblTotal"), QStringLiteral("001")));
  EXPECT_TRUE(p.esperarTexto(lista, QStringLiteral("Label5"), QStringLiteral("https://webiss.exemplo/consulta")));
  conferirLista(lista);
}

// The list's row against the municipality's store and the stored NFS-e, then its filters by keys: the
// number typed in "Número da NFS-e", only cancelled notes, only notes outside the municipality.
void ServicoNFSeJornada::conferirLista(const QString &lista) {
  Programa &p = *m_programa;
  const PrefeituraSimulada::Rps nota = m_prefeitura->rps().value(0);
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query q(c, QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE chaveacesso = :nfse"));
  q.bind(QStringLiteral("nfse"), nota.numeroNfse).exec();
  ASSERT_TRUE(q.next());
  const QString arquivo = q.text(QStringLiteral("arquivo"));
  q.finish();
  const auto campo = [&arquivo](const QString &caminho) {
    QString resto = arquivo;
    for (const QString &nome : caminho.split(u'/')) resto = resto.section(QLatin1Char('<') + nome + QLatin1Char('>'), 1);
    return resto.section(u'<', 0, 0).trimmed();
  };
  const QString emissao = QDate::fromString(campo(QStringLiteral("DataEmissao")).left(10), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
  ASSERT_FALSE(emissao.isEmpty()) << arquivo.toStdString();
  const QStringList esperada{QStringLiteral("%1  /  %2").arg(nota.numero.toInt(), 5, 10, QLatin1Char('0')).arg(nota.numeroNfse),
                             nota.codigoVerificacao, emissao, campo(QStringLiteral("TomadorServico/RazaoSocial")),
                             QStringLiteral("150,00"), nota.numeroNfse};
  EXPECT_TRUE(esperada[3].startsWith(QStringLiteral("MARIA DA SILVA"))) << arquivo.toStdString();
  const auto linha = [&](int n) {
    QStringList r;
    for (int coluna = 0; coluna < 6; ++coluna) r << p.texto(lista, QStringLiteral("SgDados:%1:%2").arg(n).arg(coluna));
    return r.join(u'|').toStdString();
  };
  const std::string vazia = QStringList(6, QString()).join(u'|').toStdString();
  // The first cell settled first: a key is answered before it is delivered, and its reload may come between two cells.
  const auto primeira = [&](bool listada) {
    EXPECT_TRUE(p.esperarTexto(lista, QStringLiteral("SgDados:0:0"), listada ? esperada[0] : QString()));
    return linha(0);
  };
  EXPECT_EQ(primeira(true), esperada.join(u'|').toStdString());
  EXPECT_EQ(linha(1), vazia) << "one note, one row";
  EXPECT_EQ(campo(QStringLiteral("ValorServicos")).toDouble(), 150.0);

  // The number filter: another number lists nothing (the one empty row), the note's own lists it.
  const auto filtrar = [&](const QString &numero) {
    ASSERT_EQ(tabularAte(p, lista, QStringLiteral("edtNumero"))[QStringLiteral("foco")].toString(), QStringLiteral("edtNumero"));
    p.tecla(lista, QStringLiteral("Ctrl+A"));
    if (!numero.isEmpty()) p.teclas(lista, numero);
    p.tecla(lista, QStringLiteral("Return"));
  };
  filtrar(nota.numeroNfse + QStringLiteral("9"));
  if (HasFatalFailure()) return;
  EXPECT_TRUE(p.esperarTexto(lista, QStringLiteral("lblTotal"), QStringLiteral("000")));
  EXPECT_EQ(primeira(false), vazia);
  filtrar(nota.numeroNfse);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(p.esperarTexto(lista, QStringLiteral("lblTotal"), QStringLiteral("001")));
  EXPECT_EQ(primeira(true), esperada.join(u'|').toStdString());

  // Only cancelled notes: the note was not cancelled.
  const auto marcar = [&](const QString &caixa) {
    ASSERT_EQ(tabularAte(p, lista, caixa)[QStringLiteral("foco")].toString(), caixa);
    p.tecla(lista, QStringLiteral("Space"));
  };
  const auto pesquisar = [&] {
    ASSERT_EQ(tabularAte(p, lista, QStringLiteral("BtnPesquisar"))[QStringLiteral("foco")].toString(), QStringLiteral("BtnPesquisar"));
    p.tecla(lista, QStringLiteral("Space"));
  };
  marcar(QStringLiteral("CkCanceladas"));
  pesquisar();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(p.esperarTexto(lista, QStringLiteral("lblTotal"), QStringLiteral("000")));
  EXPECT_EQ(primeira(false), vazia);
  marcar(QStringLiteral("CkCanceladas"));
  pesquisar();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(p.esperarTexto(lista, QStringLiteral("lblTotal"), QStringLiteral("001")));
  EXPECT_EQ(primeira(true), esperada.join(u'|').toStdString());

  // Only notes outside the municipality: the record still counts, its row goes when the taker lives in the
  // company's own municipality.
  const QString daEmpresa = c.query(QStringLiteral("SELECT Codigo_Municipio FROM configuracao")).scalar().toString().trimmed();
  const QString doTomador = campo(QStringLiteral("TomadorServico/Endereco/CodigoMunicipio"));
  ASSERT_FALSE(doTomador.isEmpty()) << arquivo.toStdString();
  marcar(QStringLiteral("CkForaUF"));
  if (HasFatalFailure()) return;
  EXPECT_TRUE(p.esperarTexto(lista, QStringLiteral("lblTotal"), QStringLiteral("001")));
  EXPECT_EQ(primeira(doTomador != daEmpresa), doTomador == daEmpresa ? vazia : esperada.join(u'|').toStdString())
      << doTomador.toStdString() << " / " << daEmpresa.toStdString();
  marcar(QStringLiteral("CkForaUF"));
  if (HasFatalFailure()) return;
  EXPECT_EQ(primeira(true), esperada.join(u'|').toStdString());
}

// The municipality received the batch but answered situation "1": the note is left pending, its sale
// saved as a whole without the NFS-e number. Before the next service note the pending one is asked for
// again: it was issued meanwhile, and its header and issued-XML row are completed.
TEST_P(ServicoNFSeJornada, PendingServiceNoteIsCompletedBeforeTheNextOne) {
  const QString janela = entrarNaLoja();
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  m_prefeitura->setSituacao(QStringLiteral("1"));
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  deixarPendente(janela, c, QString());
  m_prefeitura->setSituacao(QString());
  m_prefeitura->setConsultasEmProcessamento(0);
  ASSERT_TRUE(emitirServico(janela)) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QList<PrefeituraSimulada::Rps> notas = m_prefeitura->rps();
  ASSERT_EQ(notas.size(), 2);
  EXPECT_TRUE(m_avisos.join(u'|').contains(QStringLiteral("A NFS-e pendente do RPS número 00001 foi emitida pelo município: NFS-e número ") +
                                           notas[0].numeroNfse))
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  for (const PrefeituraSimulada::Rps &nota : notas) {
    db::Query lancto(c, QStringLiteral("SELECT NRPROTOCOLO FROM Lancto WHERE dsLancamento = :n"));
    lancto.bind(QStringLiteral("n"), nota.numero).exec();
    ASSERT_TRUE(lancto.next()) << nota.numero.toStdString();
    EXPECT_EQ(lancto.text(QStringLiteral("NRPROTOCOLO")), nota.codigoVerificacao);
    db::Query xml(c, QStringLiteral("SELECT COUNT(*) FROM xml_emitidos WHERE dsLancamento = :n AND chaveacesso = :nfse"));
    xml.bind(QStringLiteral("n"), nota.numero).bind(QStringLiteral("nfse"), nota.numeroNfse).exec();
    EXPECT_EQ(xml.scalar().toInt(), 1) << nota.numero.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(QDir(m_dados).filePath(QStringLiteral("Nota Fiscal de Servico/Pendente/00001.txt"))));
}

// Through the provider the answer to the batch comes cut: the note is pending, its sale saved. The
// program stops; at the next login the component asks for the RPS, which the municipality had issued.
TEST_P(ServicoNFSeJornada, PendingNoteThroughTheProviderIsCompletedAtTheNextLogin) {
  pendenteCompletadoNoLogin(Provedor::ELv2, QStringLiteral("ConsultarNfseRpsEnvio"));
}

// The same through São Paulo: its answer cut, the note pending; at the next login the consultation by the
// RPS brings the note São Paulo issued.
TEST_P(ServicoNFSeJornada, PendingNoteThroughSaoPauloIsCompletedAtTheNextLogin) {
  pendenteCompletadoNoLogin(Provedor::Paulistana, QStringLiteral("PedidoConsultaNFe"));
}

void ServicoNFSeJornada::pendenteCompletadoNoLogin(Provedor qual, const QString &consulta) {
  const QString janela = entrarNaLoja(qual);
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  m_prefeitura->falhar(PrefeituraSimulada::Falha::RespostaTruncada);
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  deixarPendente(janela, c, QStringLiteral("00001"));
  m_programa.reset();  // closed with the note pending
  m_programa = std::make_unique<Programa>(m_dados);
  ASSERT_FALSE(login(*m_programa, &m_avisos).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(m_prefeitura->corpos(consulta).isEmpty());
  EXPECT_TRUE(m_prefeitura->erros().isEmpty()) << m_prefeitura->erros().join(u'\n').toStdString();
  ASSERT_EQ(m_prefeitura->rps().size(), 1);
  const PrefeituraSimulada::Rps nota = m_prefeitura->rps().first();
  EXPECT_TRUE(m_avisos.join(u'|').contains(QStringLiteral("A NFS-e pendente do RPS número 00001 foi emitida pelo município: NFS-e número ") +
                                           nota.numeroNfse))
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(c.query(QStringLiteral("SELECT NRPROTOCOLO FROM Lancto WHERE dsLancamento = '00001' AND dsModelo = 'S'")).scalar().toString(),
            nota.codigoVerificacao);
  EXPECT_TRUE(c.query(QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE dsLancamento = '00001'")).scalar().toString().contains(nota.codigoVerificacao));
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM xml_emitidos")).scalar().toInt(), 1);
}

// The municipality's provider through the login's NFS-e component: one synchronous batch, the RPS
// number reserved, the note saved in both phases after the NFS-e came.
TEST_P(ServicoNFSeJornada, ServiceNoteThroughTheProviderIsIssuedAtOnceAndSaved) {
  const QString janela = entrarNaLoja(Provedor::ELv2);
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(emitirServico(janela)) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  PrefeituraSimulada::Rps nota;
  conferirNotaDoProvedor(QStringLiteral("EnviarLoteRpsSincronoEnvio"), nota);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(nota.xml.contains(QStringLiteral("<Signature"))) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains(QStringLiteral("<CodigoCnae>6209100</CodigoCnae>"))) << nota.xml.toStdString();
  // The component prints the confirmed note through the main form's DANFS-e: its preview was shown.
  EXPECT_TRUE(m_vistas.contains(QStringLiteral("DANFS-e"))) << QStringList(m_vistas.values()).join(u'|').toStdString();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT nrLote FROM Sequencial WHERE cdCodigo = 1")).scalar().toInt(), 1);
  conferirTelaLimpa(janela);
}

// A GINFES municipality (Guarulhos) through the provider file scripts/run installs, its homologation
// address leading to the GINFES double: the batch goes to the v3 reception, the situation and the batch
// are consulted, and the note is saved with the NFS-e the municipality issued.
TEST_P(ServicoNFSeJornada, ServiceNoteThroughAGinfesMunicipalityIsSentConsultedAndSaved) {
  const QString janela = entrarNaLoja(Provedor::Ginfes);
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(emitirServico(janela)) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  PrefeituraSimulada::Rps nota;
  conferirNotaDoProvedor(QStringLiteral("EnviarLoteRpsEnvio"), nota);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(m_prefeitura->corpos(QStringLiteral("ConsultarSituacaoLoteRpsEnvio")).isEmpty());
  EXPECT_TRUE(nota.xml.contains(QStringLiteral("<CodigoMunicipio>") + quelvar::testsupport::kMunicipioGinfes)) << nota.xml.toStdString();
  conferirTelaLimpa(janela);
}

// The note issued through the provider is cancelled from the other options (F9, "Cancelar NF, NFC,
// NFS...": NFS-e, its number, F3, the justification, F2): the login's NFS-e component asks the
// provider, the double marks it cancelled, and so do the sale's rows.
void ServicoNFSeJornada::cancelarPeloComponente(Provedor qual) {
  const QString janela = entrarNaLoja(qual);
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(emitirServico(janela)) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(m_prefeitura->rps().size(), 1);
  Programa &p = *m_programa;
  p.tecla(janela, QStringLiteral("F9"));
  const QString opcoes = QStringLiteral("Outras opções");
  p.esperarJanela(opcoes);
  ASSERT_EQ(tabularAte(p, opcoes, QStringLiteral("BitBtn4"))[QStringLiteral("foco")].toString(), QStringLiteral("BitBtn4"));
  p.tecla(opcoes, QStringLiteral("Space"));
  const QString cancelamento = QStringLiteral("Cancelamento de notas emitidas pelo sistema");
  EXPECT_EQ(p.esperarJanela(cancelamento)[QStringLiteral("foco")].toString(), QStringLiteral("cbbTipo"));
  p.tecla(cancelamento, QStringLiteral("Home"));
  p.tecla(cancelamento, QStringLiteral("Down"));
  p.tecla(cancelamento, QStringLiteral("Down"));  // "NFS-e"
  p.tecla(cancelamento, QStringLiteral("Tab"));
  p.teclas(cancelamento, QStringLiteral("00001"));
  p.tecla(cancelamento, QStringLiteral("F3"));
  ASSERT_TRUE(esperarFoco(p, cancelamento, QStringLiteral("edtJustificativa"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  p.teclas(cancelamento, QStringLiteral("SERVICO REGISTRADO EM DUPLICIDADE"));
  p.tecla(cancelamento, QStringLiteral("F2"));
  const QJsonObject fim = ate(p, [this](const QJsonObject &o) {
    // The sale's paid instalment: the cancellation asks, once.
    if (o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox") &&
        o[QStringLiteral("texto")].toString().contains(QStringLiteral("parcelas quitadas")) &&
        !m_respondidas.contains(o[QStringLiteral("serie")].toInt())) {
      m_respondidas.insert(o[QStringLiteral("serie")].toInt());
      m_programa->tecla(o[QStringLiteral("titulo")].toString(), QStringLiteral("S"));
      return false;
    }
    return m_avisos.contains(QStringLiteral("Nota fiscal cancelada com sucesso!"));
  });
  const QString avisos = m_avisos.join(QStringLiteral(" | "));
  ASSERT_FALSE(fim.isEmpty()) << avisos.toStdString();
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("Cancelamento homologado com sucesso."))) << avisos.toStdString();
  EXPECT_TRUE(m_prefeitura->rps().first().cancelada);
  EXPECT_EQ(m_prefeitura->corpos(qual == Provedor::Paulistana ? QStringLiteral("PedidoCancelamentoNFe")
                                                               : QStringLiteral("CancelarNfseEnvio"))
                .size(),
            1);
  EXPECT_TRUE(m_prefeitura->erros().isEmpty()) << m_prefeitura->erros().join(u'\n').toStdString();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT dsCancelado FROM Lancto WHERE dsLancamento = '00001'")).scalar().toString(), "S");
}

TEST_P(ServicoNFSeJornada, ServiceNoteThroughTheProviderIsCancelledThroughTheComponent) { cancelarPeloComponente(Provedor::ELv2); }

// The same through a GINFES municipality: the version 2 cancellation GINFES still takes.
TEST_P(ServicoNFSeJornada, ServiceNoteThroughAGinfesMunicipalityIsCancelledThroughTheComponent) {
  cancelarPeloComponente(Provedor::Ginfes);
}

// São Paulo through the provider file scripts/run installs, its test address leading to the double as São
// Paulo: one batch, answered at once with the note's key, and the note saved with the number and code
// the municipality gave, nothing consulted.
TEST_P(ServicoNFSeJornada, ServiceNoteThroughSaoPauloIsAnsweredWithItsKeyAndSaved) {
  const QString janela = entrarNaLoja(Provedor::Paulistana);
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(emitirServico(janela)) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  PrefeituraSimulada::Rps nota;
  conferirNotaDoProvedor(QStringLiteral("PedidoEnvioLoteRPS"), nota);
  if (HasFatalFailure()) return;
  EXPECT_EQ(m_https->received().size(), 1);
  EXPECT_EQ(nota.inscricao, QStringLiteral("12345678"));
  EXPECT_TRUE(nota.xml.contains(QStringLiteral("<CodigoServico>1401</CodigoServico>"))) << nota.xml.toStdString();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query xml(c, QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE dsLancamento = '00001'"));
  xml.exec();
  ASSERT_TRUE(xml.next());
  EXPECT_TRUE(xml.text(QStringLiteral("arquivo")).contains(QStringLiteral("<NumeroNFe>") + nota.numeroNfse + QStringLiteral("</NumeroNFe>")));
  conferirTelaLimpa(janela);
}

// The same São Paulo note cancelled by keys: São Paulo's cancellation, its text signed with the key.
TEST_P(ServicoNFSeJornada, ServiceNoteThroughSaoPauloIsCancelledThroughTheComponent) {
  cancelarPeloComponente(Provedor::Paulistana);
}

// A provider file whose version does not match its RPS layout: the RPS lacks what the body cuts out,
// so the send is refused with the reason, and nothing reaches the municipality.
TEST_P(ServicoNFSeJornada, ServiceNoteWhoseRpsTheProviderCannotTakeIsRefusedUnsent) {
  const QString janela = entrarNaLoja(Provedor::ELv2, "1.00");
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(emitirServico(janela));
  const QString avisos = m_avisos.join(QStringLiteral(" | "));
  EXPECT_TRUE(avisos.contains(QStringLiteral("O RPS não está no formato do provedor ELv2"))) << avisos.toStdString();
  EXPECT_TRUE(m_prefeitura->corpos(QStringLiteral("EnviarLoteRpsSincronoEnvio")).isEmpty());
  EXPECT_TRUE(m_prefeitura->rps().isEmpty());
  EXPECT_TRUE(m_https->received().isEmpty());
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM xml_emitidos")).scalar().toInt(), 0);
}

QString ServicoNFSeJornada::entrarNaDemonstracao(bool ginfes) {
  passosDoScriptsRun(m_dados);
  if (HasFatalFailure() || !iniciarDemonstracao(ginfes)) return {};
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  return entrar(p, vendaPronta)[QStringLiteral("titulo")].toString();
}

bool ServicoNFSeJornada::iniciarDemonstracao(bool ginfes) {
  m_arquivoDemonstracao = QDir(m_dados).filePath(ginfes ? QStringLiteral("prefeitura-simulada/ginfes.json")
                                                        : QStringLiteral("prefeitura-simulada/abrasf1.json"));
  if (m_demonstracao.iniciar(m_dados, ginfes ? QStringLiteral("ginfes") : QString())) return true;
  m_avisos << m_demonstracao.saida;
  return false;
}

void ServicoNFSeJornada::pararDemonstracao() {
  m_programa.reset();
  m_demonstracao.parar();
  m_respondidas.clear();  // the next program numbers its windows from one again
}

QJsonArray ServicoNFSeJornada::rpsDaDemonstracao() const {
  QFile f(m_arquivoDemonstracao);
  return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object()[QStringLiteral("rps")].toArray() : QJsonArray();
}

void ServicoNFSeJornada::conferirNotaDaDemonstracao() {
  const QString avisos = m_avisos.join(QStringLiteral(" | "));
  QFile registro(QDir(m_dados).filePath(QStringLiteral("prefeitura-simulada.log")));
  ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
  EXPECT_FALSE(registro.readAll().contains("erro:"));
  const QJsonArray notas = rpsDaDemonstracao();
  ASSERT_EQ(notas.size(), 1) << avisos.toStdString();
  const QJsonObject nota = notas.first().toObject();
  const QString codigo = nota[QStringLiteral("codigoVerificacao")].toString();
  EXPECT_EQ(nota[QStringLiteral("cnpj")].toString(), QStringLiteral("11222333000181"));
  EXPECT_FALSE(nota[QStringLiteral("numeroNfse")].toString().isEmpty());
  EXPECT_FALSE(codigo.isEmpty());
  EXPECT_TRUE(nota[QStringLiteral("xml")].toString().contains(QStringLiteral("MARIA DA SILVA"))) << avisos.toStdString();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  // The header keeps the verification code as its protocol, with the one service line.
  db::Query lancto(c, QStringLiteral("SELECT dsLancamento FROM Lancto WHERE NRPROTOCOLO = :codigo"));
  lancto.bind(QStringLiteral("codigo"), codigo).exec();
  ASSERT_TRUE(lancto.next()) << avisos.toStdString();
  db::Query itens(c, QStringLiteral("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = :n"));
  itens.bind(QStringLiteral("n"), lancto.text(QStringLiteral("dsLancamento"))).exec();
  EXPECT_EQ(itens.scalar().toInt(), 1);
  db::Query xml(c, QStringLiteral("SELECT arquivo FROM xml_emitidos"));
  xml.exec();
  ASSERT_TRUE(xml.next());
  EXPECT_TRUE(xml.text(QStringLiteral("arquivo")).contains(codigo));
}

// A new folder of scripts/run: the service note typed by keys is issued by the demonstration's
// municipality (`ginfes`: its GINFES one, the sample company in Guarulhos through the installed provider
// file), which keeps it in its store.
void ServicoNFSeJornada::emitirNaDemonstracao(bool ginfes) {
  const QString janela = entrarNaDemonstracao(ginfes);
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(emitirServico(janela)) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  conferirNotaDaDemonstracao();
  if (HasFatalFailure()) return;
  const QString municipio = ginfes ? quelvar::testsupport::kMunicipioGinfes : quelvar::testsupport::kMunicipioDaLoja;
  EXPECT_TRUE(rpsDaDemonstracao().first().toObject()[QStringLiteral("xml")].toString().contains(
      QStringLiteral("<CodigoMunicipio>") + municipio));
  // The address files it pointed at itself are kept as scripts/run installed them.
  const auto ler = [](const QString &arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QDir instalados(QDir(m_dados).filePath(QStringLiteral("prefeitura-simulada/instalados")));
  const QDir dados(QStringLiteral(QUELVAR_SOURCE_DIR "/nfse/data"));
  EXPECT_EQ(ler(instalados.filePath(QStringLiteral("NFSeMunicipios.ini"))), ler(dados.filePath(QStringLiteral("NFSeMunicipios.ini"))));
  EXPECT_EQ(ler(instalados.filePath(QStringLiteral("Ginfes.ini"))), ler(dados.filePath(QStringLiteral("ArqINI/Ginfes.ini"))));
}

TEST_P(ServicoNFSeJornada, TheDemonstrationIssuesAServiceNoteAtItsMunicipality) { emitirNaDemonstracao(false); }

TEST_P(ServicoNFSeJornada, TheDemonstrationIssuesAServiceNoteThroughItsGinfesMunicipality) { emitirNaDemonstracao(true); }

// The operator leaves and starts scripts/run again on that folder: the municipality kept the note it
// issued, and the next one gets the next NFS-e number.
TEST_P(ServicoNFSeJornada, TheDemonstrationStartedAgainKeepsItsNotesAndIssuesTheNext) {
  emitirNaDemonstracao(false);
  if (HasFatalFailure()) return;
  pararDemonstracao();
  ASSERT_TRUE(iniciarDemonstracao(false)) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  m_programa = std::make_unique<Programa>(m_dados);
  m_respondidas.clear();  // the new program numbers its windows from 1 again
  m_programa->esperarJanela(kLogin);
  const QString janela = entrar(*m_programa, vendaPronta)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  m_rpsAntes = 1;
  ASSERT_TRUE(emitirServico(janela)) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QJsonArray notas = rpsDaDemonstracao();
  ASSERT_EQ(notas.size(), 2);
  const QJsonObject primeira = notas[0].toObject(), segunda = notas[1].toObject();
  EXPECT_NE(primeira[QStringLiteral("numeroNfse")].toString(), segunda[QStringLiteral("numeroNfse")].toString());
  EXPECT_NE(primeira[QStringLiteral("numero")].toString(), segunda[QStringLiteral("numero")].toString());
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  for (const QJsonObject &nota : {primeira, segunda}) {
    db::Query xml(c, QStringLiteral("SELECT COUNT(*) FROM xml_emitidos WHERE chaveacesso = :nfse"));
    xml.bind(QStringLiteral("nfse"), nota[QStringLiteral("numeroNfse")].toString()).exec();
    EXPECT_EQ(xml.scalar().toInt(), 1) << nota[QStringLiteral("numeroNfse")].toString().toStdString();
  }
}

} // namespace

QUELVAR_BOTH_DATABASES(ServicoNFSeJornada);
