// Journey: a counter sale becomes an authorised NFC-e, on either back-end. The shop's A1 certificate
// sits in its certificates folder and its homologation addresses lead to the authority double on
// loopback, which asks for the client certificate; the CSC is the shop's. From the first start through the login
// (the certificate's password typed when asked), one item rung up, paid in cash, confirmed: the note
// is signed, sent, authorised and saved, and the authority's store, the sale's rows and the issued
// XML agree.
#include "journeys/Entrada.h"

#include "https/HttpsTestServer.h"
#include "https/TestPki.h"
#include "platform/db/Query.h"
#include "sefaz/LojaDeTeste.h"
#include "sefaz/SefazSimulada.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>


namespace {

using namespace jornada;
using quelvar::testsupport::HttpsTestServer;
using quelvar::testsupport::SefazSimulada;
using quelvar::testsupport::TestPki;

const QString kPagamento = QStringLiteral("Formas de Pagamento");
const QString kDinheiro = QStringLiteral("Pagamento com Dinheiro");
const QString kCertificado = QStringLiteral("Certificado digital");

class EmissaoNFCeJornada : public PastaNova {
public:
  // The login's boxes answered (the cash opening with "Não"), the certificate's password typed when
  // asked, until the main window is ready.
  QJsonObject entrar(Programa &p) {
    p.teclas(kLogin, QStringLiteral("admin"));
    p.tecla(kLogin, QStringLiteral("Tab"));
    p.teclas(kLogin, QStringLiteral("abc123"));
    p.tecla(kLogin, QStringLiteral("Return"));
    return principalPronta(p);
  }

  // The main window active with the item code of either tab focused and empty; with `depoisDaNota`,
  // only once the double holds the note.
  QJsonObject principalPronta(Programa &p, bool depoisDaNota = false) {
    return ate(p, [&](const QJsonObject &o) {
      const QString foco = o[QStringLiteral("foco")].toString();
      return (!depoisDaNota || !m_sefaz->notas().isEmpty()) &&
             o[QStringLiteral("titulo")].toString().startsWith(QStringLiteral("Software:  Quelvar")) &&
             (foco == QStringLiteral("EdtCodigo") || foco == QStringLiteral("edtCodigoC")) &&
             o[QStringLiteral("focoTexto")].toString().isEmpty();
    }, depoisDaNota);
  }

  // `semAtivacao`: the window may be ready without being active, as the main window is left once the
  // last modal window closes on the offscreen platform; then no other window may be shown.
  QJsonObject ate(Programa &p, const std::function<bool(const QJsonObject &)> &pronto, bool semAtivacao = false) {
    const QDeadlineTimer prazo(kLimiteMs);
    while (!prazo.hasExpired() && !p.terminou()) {
      const QJsonArray janelas = p.janelas();
      for (const auto &v : janelas) {
        const QJsonObject o = v.toObject();
        if (semAtivacao && janelas.size() == 1 && o[QStringLiteral("habilitada")].toBool() && pronto(o)) return o;
        if (!o[QStringLiteral("ativa")].toBool() || !o[QStringLiteral("habilitada")].toBool()) continue;
        if (pronto(o)) return o;
        const int serie = o[QStringLiteral("serie")].toInt();
        const QString classe = o[QStringLiteral("classe")].toString();
        const QString titulo = o[QStringLiteral("titulo")].toString();
        if (m_respondidas.contains(serie)) continue;
        if (classe == QStringLiteral("QInputDialog") && titulo == kCertificado) {
          m_respondidas.insert(serie);
          p.teclas(titulo, QStringLiteral("1234"));
          p.tecla(titulo, QStringLiteral("Return"));
        } else if (classe == QStringLiteral("QPrintPreviewDialog")) {
          // The DANFE's preview, as a station without a printer shows it: looked at and closed.
          m_respondidas.insert(serie);
          m_avisos << QStringLiteral("prévia: ") + titulo;
          p.tecla(titulo, QStringLiteral("Escape"));
        } else if (classe == QStringLiteral("QMessageBox")) {
          m_respondidas.insert(serie);
          const QString texto = o[QStringLiteral("texto")].toString();
          m_avisos << texto;
          p.tecla(titulo, texto.contains(QStringLiteral("abertura de caixa")) ? QStringLiteral("N") : QStringLiteral("Return"));
        }
      }
      QThread::msleep(50);
    }
    ADD_FAILURE() << "never ready; shown: " << QJsonDocument(p.janelas()).toJson(QJsonDocument::Compact).toStdString()
                  << " messages: " << m_avisos.join(QStringLiteral(" | ")).toStdString();
    return {};
  }

  // The double, the shop's folder on the back-end `integrador`, the first access and the login: the
  // main window's title, empty when it never came up.
  QString entrarNaLoja(int integrador);
  // The payment window paid with 50,00 in cash and confirmed, up to the emission window's end.
  void pagar(Programa &p);
  // Waits for the main window with that field focused and empty.
  bool focoEm(Programa &p, const QString &janela, const QString &campo) {
    return !ate(p, [&](const QJsonObject &o) {
              return o[QStringLiteral("titulo")].toString() == janela && o[QStringLiteral("foco")].toString() == campo &&
                     o[QStringLiteral("focoTexto")].toString().isEmpty();
            }).isEmpty();
  }
  // A counter sale: one item, the generic consumer, paid in cash.
  void venderNoBalcao(const QString &janela);

  // The one note the double holds, of that model, checked where it landed.
  void conferirNota(const QString &modelo, int itensEsperados);
  void conferirPdfDoDanfe(const QString &chave);

  TestPki m_pki;
  std::unique_ptr<Programa> m_programa;
  std::unique_ptr<SefazSimulada> m_sefaz;
  std::unique_ptr<HttpsTestServer> m_https;
  QSet<int> m_respondidas;
  QStringList m_avisos;
};

QString EmissaoNFCeJornada::entrarNaLoja(int integrador) {
  const TestPki::Issued servidor = m_pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
  const TestPki::Issued cliente = m_pki.issueClient({});
  SefazSimulada::Opcoes opcoes;
  opcoes.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  opcoes.caPem = m_pki.caPem();
  opcoes.csc = quelvar::testsupport::kCscLoja;
  m_sefaz = std::make_unique<SefazSimulada>(opcoes);
  m_https = std::make_unique<HttpsTestServer>(HttpsTestServer::Options{servidor.certPem, servidor.keyPem, m_pki.caPem(), true});
  m_https->setHandler([this](const HttpsTestServer::Request &r) { return m_sefaz->responder(r); });
  if (!quelvar::testsupport::prepararLoja(m_dados, m_pki, cliente, m_https->url(), integrador)) return {};
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  // The shop's NFC-e security code, and the authorities its network trusts, as its set-up leaves them.
  quelvar::testsupport::definirCsc(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  quelvar::testsupport::confiarNaAutoridade(m_dados);
  return entrar(p)[QStringLiteral("titulo")].toString();
}

void EmissaoNFCeJornada::pagar(Programa &p) {
  p.esperarJanela(kPagamento);
  p.tecla(kPagamento, QStringLiteral("F5"));
  p.esperarJanela(kDinheiro);
  p.tecla(kDinheiro, QStringLiteral("Return"));
  p.tecla(kDinheiro, QStringLiteral("Ctrl+A"));
  p.teclas(kDinheiro, QStringLiteral("50,00"));
  p.tecla(kDinheiro, QStringLiteral("F2"));
  ASSERT_FALSE(ate(p, [](const QJsonObject &o) {
                 return o[QStringLiteral("titulo")].toString() == kPagamento &&
                        o[QStringLiteral("foco")].toString() == QStringLiteral("btnConfirmar") &&
                        o[QStringLiteral("focoHabilitado")].toBool();
               }).isEmpty());
  p.tecla(kPagamento, QStringLiteral("F2"));
  // The emission window follows the note to the authority and back; a handled note goes on at once to
  // its continue command, whose questions are answered, and the sale screen comes back cleared.
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

void EmissaoNFCeJornada::conferirNota(const QString &modelo, int itensEsperados) {
  const QList<SefazSimulada::Nota> notas = m_sefaz->notas();
  ASSERT_EQ(notas.size(), 1) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const SefazSimulada::Nota &nota = notas.first();
  EXPECT_EQ(nota.cStat, 100);
  EXPECT_EQ(nota.emitente, QStringLiteral("11222333000181"));
  EXPECT_EQ(nota.chave.mid(20, 2), modelo);
  for (const auto &r : m_https->received()) EXPECT_TRUE(r.clientSubject.contains(QStringLiteral("EMPRESA TESTE LTDA")));

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT dsLancamento, NRPROTOCOLO, dsModelo FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(lancto.next()) << "no sale row for " << nota.chave.toStdString();
  EXPECT_EQ(lancto.text(QStringLiteral("NRPROTOCOLO")), nota.nProt);
  EXPECT_EQ(lancto.text(QStringLiteral("dsModelo")), modelo);
  EXPECT_EQ(lancto.text(QStringLiteral("dsLancamento")).toInt(), nota.numero);
  db::Query itens(c, QStringLiteral("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = :numero"));
  itens.bind(QStringLiteral("numero"), lancto.text(QStringLiteral("dsLancamento"))).exec();
  EXPECT_EQ(itens.scalar().toInt(), itensEsperados);
  db::Query xml(c, QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE chaveacesso = :chave"));
  xml.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(xml.next());
  const QString guardado = xml.text(QStringLiteral("arquivo"));
  EXPECT_TRUE(guardado.contains(QStringLiteral("<nfeProc"))) << guardado.left(200).toStdString();
  EXPECT_TRUE(guardado.contains(nota.nProt));
}

// The DANFE's PDF the program wrote beside the preview, read back by pdftotext and its key's bar
// code by zbarimg.
void EmissaoNFCeJornada::conferirPdfDoDanfe(const QString &chave) {
  for (const char *ferramenta : {"pdftotext", "pdftoppm", "zbarimg"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(ferramenta)).isEmpty()) GTEST_SKIP() << ferramenta;
  const QString pdf = QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/pdf/") + chave + QStringLiteral("-nfe.pdf"));
  ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
  QProcess texto;
  texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(texto.waitForFinished(kLimiteMs));
  const QString t = QString::fromUtf8(texto.readAllStandardOutput());
  EXPECT_TRUE(QString(t).remove(u' ').contains(chave)) << t.left(3000).toStdString();  // the key in blocks of four
  EXPECT_TRUE(t.contains(QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)")));
  EXPECT_TRUE(t.contains(QStringLiteral("DESTINATÁRIO / REMETENTE")));
  EXPECT_TRUE(t.contains(m_sefaz->notas().first().nProt));
  QTemporaryDir imagens;
  QProcess pagina;
  pagina.start(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                            QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                            imagens.filePath(QStringLiteral("p"))});
  ASSERT_TRUE(pagina.waitForFinished(kLimiteMs));
  const QStringList pngs = QDir(imagens.path()).entryList({QStringLiteral("p*.png")});
  ASSERT_EQ(pngs.size(), 1);
  QProcess barras;
  barras.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                           QStringLiteral("-Scode128.enable"), imagens.filePath(pngs.first())});
  ASSERT_TRUE(barras.waitForFinished(kLimiteMs));
  EXPECT_TRUE(QString::fromUtf8(barras.readAllStandardOutput()).split(u'\n').contains(chave));
}

void EmissaoNFCeJornada::venderNoBalcao(const QString &janela) {
  Programa &p = *m_programa;
  // The shop issues NFC-e: the login leaves the counter ready (from the NF-e tab F10 leads there).
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("edtCodigoC")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  p.teclas(janela, QStringLiteral("1"));  // the rice, 27,90
  p.tecla(janela, QStringLiteral("Return"));
  p.esperarJanela(QStringLiteral("Identificação do destinatário"));
  p.tecla(QStringLiteral("Identificação do destinatário"), QStringLiteral("F2"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  p.tecla(janela, QStringLiteral("F2"));
  pagar(p);
}

TEST_P(EmissaoNFCeJornada, CounterSaleIsAuthorisedAndSavedThroughTheNFeComponent) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  conferirNota(QStringLiteral("65"), 1);
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("Deseja imprimir o DANFE?"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

TEST_P(EmissaoNFCeJornada, CounterSaleIsAuthorisedAndSavedThroughTheClosedComponent) {
  const QString janela = entrarNaLoja(1);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  conferirNota(QStringLiteral("65"), 1);
}

// An NF-e on its own tab: the header with a customer found by name, one item, paid in cash.
TEST_P(EmissaoNFCeJornada, NFeToACustomerIsAuthorisedAndSaved) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  destinatarioDeExemplo(p, janela);
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  p.teclas(janela, QStringLiteral("1"));
  p.tecla(janela, QStringLiteral("Return"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)")));
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtQtd"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtQtd"));
  p.tecla(janela, QStringLiteral("Tab"));  // leaving the quantity adds the line
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("27,90")));
  // A note of this kind creates no receivables ("Gerar Financeiro" unticked): no payment window.
  p.tecla(janela, QStringLiteral("F2"));
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  conferirNota(QStringLiteral("55"), 1);
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("prévia: DANFe"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  conferirPdfDoDanfe(m_sefaz->notas().first().chave);
}

} // namespace

QUELVAR_BOTH_DATABASES(EmissaoNFCeJornada);
