// The DANFE's PDF files read back by independent tools: pdfinfo for the page count, pdftotext -bbox
// for the words and where they stand, pdftoppm with zbarimg for the access key's bar code.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "tests/emission_reports/NotasDanfe.h"
#include "tests/platform_report/ComparaPdf.h"

namespace {

using namespace danfeteste;

QString rodar(const QString& programa, const QStringList& args) {
  QProcess p;
  p.start(programa, args);
  EXPECT_TRUE(p.waitForFinished(120000)) << programa.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << programa.toStdString() << ": " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

struct Palavra {
  QString texto;
  double x, y;  // points from the page's top-left corner
};

QList<Palavra> palavras(const QString& pdf) {
  const QString html = rodar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  static const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
  QList<Palavra> r;
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    r.append({m.captured(3).replace(QStringLiteral("&amp;"), QStringLiteral("&")), m.captured(1).toDouble(), m.captured(2).toDouble()});
  }
  return r;
}

const Palavra* achar(const QList<Palavra>& ps, const QString& texto) {
  for (const Palavra& p : ps)
    if (p.texto == texto) return &p;
  return nullptr;
}

bool ferramentas() {
  for (const char* f : {"pdftotext", "pdfinfo", "pdftoppm", "zbarimg"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(f)).isEmpty()) return false;
  return true;
}

constexpr double kPontos = 72.0 / 96.0;  // report pixels to PDF points

TEST(ImprimirDanfeDoXMLPdf, SixteenItemsTwoFilesReadBack) {
  if (!ferramentas()) GTEST_SKIP() << "poppler-utils and zbar-tools are needed";
  Execucao e;
  e.imprimir(nota(16));
  const QString pasta = e.pastaCliente();
  const QString primeira = pasta + QStringLiteral("/0000123-1-2.pdf"), segunda = pasta + QStringLiteral("/0000123-2-2.pdf");
  for (const QString& pdf : {primeira, segunda})
    EXPECT_TRUE(rodar(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));

  const QList<Palavra> p1 = palavras(primeira), p2 = palavras(segunda);
  const Palavra* folha = achar(p1, QStringLiteral("Folha:"));
  ASSERT_TRUE(folha);
  EXPECT_NEAR(folha->x, 372 * kPontos, 3);
  EXPECT_NEAR(folha->y, 172 * kPontos, 6);
  ASSERT_TRUE(achar(p2, QStringLiteral("Folha:")));
  EXPECT_TRUE(achar(p1, QStringLiteral("PRD0015")));
  EXPECT_FALSE(achar(p1, QStringLiteral("PRD0016")));
  const Palavra* ultimo = achar(p2, QStringLiteral("PRD0016"));
  ASSERT_TRUE(ultimo);
  EXPECT_NEAR(ultimo->y, 625 * kPontos, 6);  // row a
  EXPECT_FALSE(achar(p2, QStringLiteral("PRD0001")));
  EXPECT_TRUE(achar(p1, QStringLiteral("0000123")));
  EXPECT_TRUE(achar(p1, QStringLiteral("DANFE")));

  // The access key's bar code, decoded from the page as an image.
  const QString imagem = e.pasta.filePath(QStringLiteral("pagina"));
  rodar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"), primeira, imagem});
  const QString lido = rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), imagem + QStringLiteral(".png")});
  const Palavra* chave = nullptr;
  for (const Palavra& p : p1)
    if (p.texto.size() == 44) chave = &p;
  ASSERT_TRUE(chave);
  EXPECT_TRUE(lido.contains(QStringLiteral("CODE-128:") + chave->texto)) << lido.toStdString();
}

// The own DANFE's pages (31 items, three files) print through our PDF writer what Qt's PDF device
// printed: the same words, page sizes, images and pixels.
TEST(ImprimirDanfeDoXMLPdf, OurWriterPrintsWhatQtsDevicePrinted) {
  if (!comparapdf::ferramentas()) GTEST_SKIP() << "poppler-utils is needed";
  Execucao e;
  const ImpressaoDanfe r = e.imprimir(nota(31));
  ASSERT_EQ(r.paginas.size(), 3u);
  const comparapdf::Comparacao c = comparapdf::compararComQt(r.paginas);
  EXPECT_TRUE(c.textoNosso.contains(QStringLiteral("PRD0031")));
  comparapdf::esperarIguais(c, 1000);
}

}  // namespace
