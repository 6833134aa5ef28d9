// The portrait and landscape DANFE as files: layouts-pdf writes it through the report DANFE from an
// authorised nfeProc, and independent readers (pdftotext, pdftoppm with zbarimg) check it.
#include "layouts/FxNFeDANFeRL.h"
#include "layouts/NotasDeTeste.h"
#include "platform_report/ComparaPdf.h"

#include <QImage>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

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

// Writes the text to the file; its name, or empty when it cannot be written.
QString gravar(const QString& arquivo, const QString& texto) {
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0) return {};
  return arquivo;
}

// The bar codes zbarimg reads from each rendered page, page by page.
QList<QStringList> codigosDasPaginas(const QString& pdf, const QString& pasta) {
  rodar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                     QDir(pasta).filePath(QStringLiteral("folha"))});
  QList<QStringList> r;
  for (const QString& png : QDir(pasta).entryList({QStringLiteral("folha*.png")}, QDir::Files, QDir::Name))
    r << rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), QDir(pasta).filePath(png)}).split(u'\n');
  return r;
}

// The bar codes zbarimg reads from the rendered first page.
QStringList codigosDaPrimeiraPagina(const QString& pdf, const QString& pasta) {
  rodar(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                     QDir(pasta).filePath(QStringLiteral("pagina"))});
  const QStringList pngs = QDir(pasta).entryList({QStringLiteral("pagina*.png")});
  EXPECT_EQ(pngs.size(), 1);
  if (pngs.isEmpty()) return {};
  return rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), QDir(pasta).filePath(pngs[0])}).split(u'\n');
}

TEST(RetratoPdf, notaDeOitentaItensPeloComandoDeTeste) {
  for (const char* ferramenta : {"pdftotext", "pdftoppm", "zbarimg"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(ferramenta)).isEmpty()) GTEST_SKIP() << ferramenta;
  QTemporaryDir dir;
  auto n = notas::autorizada(80);
  const QString xml = notas::nfeProc(*n);
  const QString chave = n->infNFe.ID.mid(3);
  ASSERT_TRUE(xml.contains(QStringLiteral("</NFe>"))) << xml.left(2000).toStdString();
  const QString arquivoXml = gravar(dir.filePath(QStringLiteral("nota.xml")), xml);
  ASSERT_FALSE(arquivoXml.isEmpty());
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
  const QStringList lidos = codigosDaPrimeiraPagina(pdf, dir.path());
  EXPECT_TRUE(lidos.contains(chave)) << lidos.join(u' ').toStdString();
}

TEST(RetratoPdf, paisagemPeloComandoDeTeste) {
  for (const char* ferramenta : {"pdftotext", "pdfinfo", "pdftoppm", "zbarimg"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(ferramenta)).isEmpty()) GTEST_SKIP() << ferramenta;
  QTemporaryDir dir;
  auto n = notas::autorizada(80);
  const QString xml = notas::nfeProc(*n);
  const QString chave = n->infNFe.ID.mid(3);
  const QString arquivoXml = gravar(dir.filePath(QStringLiteral("nota.xml")), xml);
  ASSERT_FALSE(arquivoXml.isEmpty());
  int codigo = -1;
  const QString saida =
      rodar(QStringLiteral(LAYOUTS_PDF), {QStringLiteral("paisagem"), arquivoXml, dir.filePath(QStringLiteral("pdf"))}, &codigo);
  ASSERT_EQ(codigo, 0);
  const QString pdf = dir.filePath(QStringLiteral("pdf/") + chave + QStringLiteral("-nfe.pdf"));
  EXPECT_EQ(saida.trimmed(), pdf);
  if (const QString guardar = qEnvironmentVariable("QUELVAR_GUARDAR_PDF"); !guardar.isEmpty())
    QFile::copy(pdf, QDir(guardar).filePath(QStringLiteral("paisagem.pdf")));
  const QString info = rodar(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts")))
      << info.toStdString();
  const QString texto = rodar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  const QStringList paginasPdf = texto.split(u'\f', Qt::SkipEmptyParts);
  ASSERT_GE(paginasPdf.size(), 2);
  EXPECT_TRUE(paginasPdf[0].contains(QStringLiteral("DADOS DO PRODUTO / SERVIÇOS")));
  EXPECT_TRUE(paginasPdf[1].contains(QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")));
  EXPECT_TRUE(paginasPdf[0].contains(QStringLiteral("fl. 1/%1").arg(paginasPdf.size())));
  int proximo = 0;
  const QRegularExpression re(QStringLiteral("PRD\\d{4}"));
  for (auto it = re.globalMatch(texto); it.hasNext(); ++proximo) EXPECT_EQ(it.next().captured(), notas::codigoItem(proximo));
  EXPECT_EQ(proximo, 80);
  // The key's bar code decodes on every page.
  const QList<QStringList> lidos = codigosDasPaginas(pdf, dir.path());
  ASSERT_EQ(lidos.size(), paginasPdf.size());
  for (int pagina = 0; pagina < lidos.size(); ++pagina)
    EXPECT_TRUE(lidos[pagina].contains(chave)) << "page " << pagina + 1 << ": " << lidos[pagina].join(u' ').toStdString();
}


// The file is the note's alone: written again by another process, wherever that one's faces lie in its
// memory, each layout gives the same bytes (the faces came out in the order of their addresses).
TEST(RetratoPdf, aMesmaNotaDaOMesmoArquivoEmCadaProcesso) {
  QTemporaryDir dir;
  auto n = notas::autorizada(1);
  const QString arquivoXml = gravar(dir.filePath(QStringLiteral("nota.xml")), notas::nfeProc(*n));
  ASSERT_FALSE(arquivoXml.isEmpty());
  for (const char* layout : {"retrato", "paisagem", "simplificado"}) {
    QByteArray primeiro;
    for (int vez = 0; vez < 6; ++vez) {
      const QString pasta = dir.filePath(QStringLiteral("%1-%2").arg(QLatin1String(layout)).arg(vez));
      int codigo = -1;
      QFile pdf(rodar(QStringLiteral(LAYOUTS_PDF), {QString::fromLatin1(layout), arquivoXml, pasta}, &codigo).trimmed());
      ASSERT_EQ(codigo, 0) << layout;
      ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << layout;
      const QByteArray bytes = pdf.readAll();
      ASSERT_GE(bytes.count("/Subtype /Type0"), 2) << layout;  // the regular and the bold face
      // The faces in the order the pages first used them, which is the order of their numbers.
      QList<int> faces;
      static const QRegularExpression fonte(QStringLiteral("(\\d+) 0 obj\n<</Type /Font /Subtype /Type0"));
      for (auto it = fonte.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) faces << it.next().captured(1).toInt();
      EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end())) << layout;
      if (vez == 0) primeiro = bytes;
      EXPECT_EQ(bytes, primeiro) << layout << " run " << vez + 1;
    }
  }
}


// A Simples issuer's items carry the CSOSN: its caption stays on one line in the narrow column.
TEST(RetratoPdf, legendaCsosnNumaLinha) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext";
  QTemporaryDir dir;
  auto n = notas::autorizada(1);
  n->Emit.CRT = TpcnCRT::crtSimplesNacional;
  n->Det.Items(0)->Imposto.ICMS.CSOSN = TpcnCSOSNIcms::csosn102;
  const QString arquivoXml = gravar(dir.filePath(QStringLiteral("nota.xml")), notas::nfeProc(*n));
  ASSERT_FALSE(arquivoXml.isEmpty());
  for (const char* layout : {"retrato", "paisagem"}) {
    int codigo = -1;
    const QString pdf = rodar(QStringLiteral(LAYOUTS_PDF), {QString::fromLatin1(layout), arquivoXml, dir.filePath(QLatin1String(layout))}, &codigo).trimmed();
    ASSERT_EQ(codigo, 0) << layout;
    const QString texto = rodar(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("\\bCSOSN\\b")))) << layout << ": " << texto.left(3000).toStdString();
  }
}

TEST(RetratoPdf, layoutDesconhecidoRecusadoComClareza) {
  int codigo = -1;
  QString erros;
  rodar(QStringLiteral(LAYOUTS_PDF), {QStringLiteral("aquarela"), QStringLiteral("x.xml"), QStringLiteral("/tmp")}, &codigo, &erros);
  EXPECT_NE(codigo, 0);
  EXPECT_TRUE(erros.contains(QStringLiteral("aquarela")));
}

// Each DANFE layout, 80 items (over several pages but the simplified one) with a logo, prints through our PDF writer what
// Qt's PDF device printed: the same text, page sizes, images and pixels.
TEST(RetratoPdf, oEscritorDePdfImprimeOQueODispositivoDoQtImprimia) {
  if (!comparapdf::ferramentas()) GTEST_SKIP();
  QTemporaryDir dir;
  QImage logo(120, 60, QImage::Format_RGB32);
  logo.fill(QColor(30, 90, 160));
  const QString arquivoLogo = dir.filePath(QStringLiteral("logo.png"));
  ASSERT_TRUE(logo.save(arquivoLogo));
  for (const TpcnTipoImpressao tipo : {TpcnTipoImpressao::tiRetrato, TpcnTipoImpressao::tiPaisagem, TpcnTipoImpressao::tiSimplificado}) {
    SCOPED_TRACE(static_cast<int>(tipo));
    auto n = notas::autorizada(80);
    TFxNFeDANFeRL d;
    d.SetTipoDANFE(tipo);
    d.Logo = arquivoLogo;
    const auto paginas = d.PrepararPaginas({n.get()});
    ASSERT_GE(paginas.size(), tipo == TpcnTipoImpressao::tiSimplificado ? 1u : 2u);
    const comparapdf::Comparacao c = comparapdf::compararComQt(paginas);
    EXPECT_TRUE(c.textoNosso.contains(notas::codigoItem(79)));
    EXPECT_FALSE(c.imagensNosso.isEmpty());
    comparapdf::esperarIguais(c, 1000);
  }
}

}  // namespace
