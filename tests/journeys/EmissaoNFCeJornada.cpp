// Journey: a counter sale becomes an authorised NFC-e, on either back-end. The shop's A1 certificate
// sits in its certificates folder and its homologation addresses lead to the authority double on
// loopback, which asks for the client certificate; the CSC is the shop's. From the first start through the login
// (the certificate's password typed when asked), one item rung up, paid in cash, confirmed: the note
// is signed, sent, authorised and saved, and the authority's store, the sale's rows and the issued
// XML agree.
#include "journeys/LojaJornada.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace jornada;

class EmissaoNFCeJornada : public LojaJornada {
public:
  // An NF-e to the sample customer issued by keys, up to the cleared sale screen.
  void emitirNFeAoCliente(const QString &janela);
};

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
// An NF-e on its own tab: the header with a customer found by name, one item; no payment window
// (a note of this kind creates no receivables, "Gerar Financeiro" unticked). Up to the sale screen
// back cleared after the continue command.
void EmissaoNFCeJornada::emitirNFeAoCliente(const QString &janela) {
  Programa &p = *m_programa;
  nfeAoCliente(janela);
  if (HasFatalFailure()) return;
  arrozNaNFe(janela);
  if (HasFatalFailure()) return;
  p.tecla(janela, QStringLiteral("F2"));
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

TEST_P(EmissaoNFCeJornada, NFeToACustomerIsAuthorisedAndSaved) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  emitirNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  conferirNota(QStringLiteral("55"), 1);
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("prévia: Visualização DANF NF-e"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

// The continue command prints the program's own DANFE: one page, previewed, kept as a PDF in the
// folder of the customer's code, named by the note's number; read back by pdftotext.
TEST_P(EmissaoNFCeJornada, NFeDanfeIsPrintedAsPdfInTheCustomersFolder) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext";
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  emitirNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  ASSERT_EQ(m_sefaz->notas().size(), 1);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT cdPessoa FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(lancto.next());
  const QString pasta = QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/") + lancto.text(QStringLiteral("cdPessoa")));
  const QString pdf = QDir(pasta).filePath(QStringLiteral("%1-1-1.pdf").arg(nota.numero, 7, 10, QLatin1Char('0')));
  ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString() << " in " << QDir(pasta).entryList().join(u' ').toStdString();
  QProcess leitor;
  leitor.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(leitor.waitForFinished(120000));
  const QString texto = QString::fromUtf8(leitor.readAllStandardOutput());
  EXPECT_TRUE(texto.contains(nota.chave)) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Folha: 1 de 1"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("HOMOLOGACAO"))) << texto.toStdString();  // the homologation mark
  EXPECT_EQ(m_avisos.count(QStringLiteral("prévia: Visualização DANF NF-e")), 1) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(EmissaoNFCeJornada);
