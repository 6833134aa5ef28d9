// The portrait DANFE as a file: layouts-pdf writes it through the NF-e component from an
// authorised nfeProc, and independent readers (pdftotext, pdftoppm with zbarimg) check it.
#include "layouts/NotasDeTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The program's standard output; its errors go into `erros` when asked.
QString rodar(const QString& programa, const QStringList& args, int* codigo = nullptr, QString* erros = nullptr) {
  QProcess p;
  p.start(programa, args);
  EXPECT_TRUE(p.waitForFinished(120000)) << programa.toStdString();
  if (codigo) *codigo = p.exitCode();
  if (erros) *erros = QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString textoDaPagina(const QString& pdf, int pagina) {
  return rodar(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                             QString::number(pagina), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

TEST(RetratoPdf, notaDeOitentaItensPeloComandoDeTeste) {
  for (const char* ferramenta : {"pdftotext", "pdftoppm", "zbarimg"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(ferramenta)).isEmpty()) GTEST_SKIP() << ferramenta;
  QTemporaryDir dir;
  auto n = notas::autorizada(80);
  const QString xml = notas::nfeProc(*n);
  const QString chave = n->infNFe.ID.mid(3);
  ASSERT_TRUE(xml.contains(QStringLiteral("</NFe>"))) << xml.left(2000).toStdString();
  const QString arquivoXml = dir.filePath(QStringLiteral("nota.xml"));
  QFile f(arquivoXml);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(xml.toUtf8());
  f.close();
  int codigo = -1;
  QString erros;
  const QString saida =
      rodar(QStringLiteral(LAYOUTS_PDF), {QStringLiteral("retrato"), arquivoXml, dir.filePath(QStringLiteral("pdf"))}, &codigo, &erros);
  ASSERT_EQ(codigo, 0) << erros.toStdString();
  const QString pdf = dir.filePath(QStringLiteral("pdf/") + chave + QStringLiteral("-nfe.pdf"));
  EXPECT_EQ(saida.trimmed(), pdf);
  ASSERT_TRUE(QFile::exists(pdf));
  // A folder named here keeps the file and its note to look at.
  if (const QString guardar = qEnvironmentVariable("QUELVAR_GUARDAR_PDF"); !guardar.isEmpty()) {
    QFile::copy(pdf, QDir(guardar).filePath(QStringLiteral("retrato.pdf")));
    QFile::copy(arquivoXml, QDir(guardar).filePath(QStringLiteral("retrato.xml")));
  }

  const QString info = rodar(QStringLiteral("pdfinfo"), {pdf});
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  ASSERT_TRUE(m.hasMatch()) << info.toStdString();
  const int total = m.captured(1).toInt();
  ASSERT_GE(total, 2);
  EXPECT_TRUE(info.contains(QStringLiteral("DANFE - Nota fiscal nº 000.000.123")));
  int proximo = 0;
  for (int pagina = 1; pagina <= total; ++pagina) {
    SCOPED_TRACE(pagina);
    const QString t = textoDaPagina(pdf, pagina);
    EXPECT_TRUE(t.contains(QStringLiteral("fl. %1/%2").arg(pagina).arg(total)));
    EXPECT_EQ(t.contains(QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")), pagina > 1);
    for (const char* bloco : {"DESTINATÁRIO / REMETENTE", "CÁLCULO DO IMPOSTO", "TRANSPORTADOR / VOLUMES TRANSPORTADOS",
                              "DADOS ADICIONAIS"})
      EXPECT_EQ(t.contains(QString::fromUtf8(bloco)), pagina == 1) << bloco;
    // Every item code once and in order across the pages.
    const QRegularExpression codigo(QStringLiteral("PRD\\d{4}"));
    for (auto it = codigo.globalMatch(t); it.hasNext();) {
      EXPECT_EQ(it.next().captured(), notas::codigoItem(proximo));
      ++proximo;
    }
  }
  EXPECT_EQ(proximo, 80);
  // The key's bar code decodes from the rendered first page.
  rodar(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                     dir.filePath(QStringLiteral("pagina"))});
  const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("pagina*.png")});
  ASSERT_EQ(pngs.size(), 1);
  const QString lido = rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath(pngs[0])});
  EXPECT_TRUE(lido.split(u'\n').contains(chave)) << lido.toStdString();
}

TEST(RetratoPdf, layoutAindaNaoFeitoERecusadoComClareza) {
  int codigo = -1;
  QString erros;
  rodar(QStringLiteral(LAYOUTS_PDF), {QStringLiteral("paisagem"), QStringLiteral("x.xml"), QStringLiteral("/tmp")}, &codigo, &erros);
  EXPECT_NE(codigo, 0);
  EXPECT_TRUE(erros.contains(QStringLiteral("paisagem")));
}

}  // namespace
