// Prepared pages painted to PDF: text a reader extracts, the document information, bar codes a
// reader decodes, and a clear error for a file that cannot be written.
#include "platform/report/Codigos.h"
#include "platform/report/Saida.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace relatorio;

QString saidaDe(const QString& programa, const QStringList& args) {
  QProcess p;
  p.start(programa, args);
  p.waitForFinished(120000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

std::vector<Pagina> paginas() {
  Relatorio r;
  r.papelMm = QSizeF(80, 60);
  r.margemEsquerda = r.margemSuperior = 4;
  Banda b;
  b.nome = QStringLiteral("b");
  b.tipo = TipoBanda::Titulo;
  b.altura = 150;
  Elemento t;
  t.ret = QRectF(0, 0, 250, 14);
  t.texto = QStringLiteral("Ação: R$ 1.234,56");
  b.add(t);
  b.add(barras(QStringLiteral("barras"), QRectF(20, 30, 220, 50), QStringLiteral("12345678901234567890")));
  Elemento virado = t;
  virado.texto = QStringLiteral("GIRADO");
  virado.rotacao = 90;
  virado.ret = QRectF(260, 0, 14, 100);
  b.add(virado);
  r.add(std::move(b));
  return r.preparar();
}

TEST(Saida, pdfComTextoInformacaoECodigoLegivel) {
  for (const char* f : {"pdftotext", "pdftoppm", "zbarimg"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(f)).isEmpty()) GTEST_SKIP() << f;
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
  salvarPdf(paginas(), pdf, {QStringLiteral("Título"), QStringLiteral("Número:1; Valor"), QStringLiteral("Quelvar")});
  const QString texto = saidaDe(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(texto.contains(QStringLiteral("Ação: R$ 1.234,56"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("GIRADO")));
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.contains("<pdf:Keywords>Número:1; Valor</pdf:Keywords>"));
  EXPECT_TRUE(bytes.contains("<xmp:CreatorTool>Quelvar</xmp:CreatorTool>"));
  const QString info = saidaDe(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QStringLiteral("Título")));
  EXPECT_TRUE(info.contains(QStringLiteral("227 x 170 pts"))) << info.toStdString();  // 80 x 60 mm
  saidaDe(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                       dir.filePath(QStringLiteral("p"))});
  EXPECT_EQ(saidaDe(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath(QStringLiteral("p-1.png"))})
                .trimmed(),
            QStringLiteral("12345678901234567890"));
}

TEST(Saida, arquivoQueNaoPodeSerGravado) {
  QTemporaryDir dir;
  EXPECT_THROW(salvarPdf(paginas(), dir.filePath(QStringLiteral("falta/r.pdf")), {}), ErroSaida);
  EXPECT_THROW(salvarPdf({}, dir.filePath(QStringLiteral("r.pdf")), {}), ErroSaida);
}

}  // namespace
