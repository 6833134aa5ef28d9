// Prepared pages painted to PDF: text a reader extracts, the document information, bar codes a
// reader decodes, and a clear error for a file that cannot be written.
#include "platform/report/Codigos.h"
#include "platform/report/Saida.h"
#include "platform_report/ComparaPdf.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace relatorio;

QString saidaDe(const QString& programa, const QStringList& args) {
  QProcess p;
  p.start(programa, args);
  p.waitForFinished(120000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A band too tall for what the first page leaves.
Banda banda2() {
  Banda b;
  b.nome = QStringLiteral("c");
  b.tipo = TipoBanda::Detalhe;
  b.altura = 600;  // no room left under the first band
  Elemento t;
  t.ret = QRectF(0, 0, 400, 20);
  t.texto = QStringLiteral("SEGUNDA PÁGINA fl. 2");
  b.add(t);
  return b;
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

// The faces are written in the order the pages first use them, whichever of them the process met first:
// the same pages give the same file in every process.
TEST(Saida, facesNaOrdemEmQueAsPaginasAsUsam) {
  QTemporaryDir dir;
  for (bool negritoPrimeiro : {false, true, false}) {
    Relatorio r;
    r.papelMm = QSizeF(80, 60);
    Banda b;
    b.nome = QStringLiteral("b");
    b.tipo = TipoBanda::Titulo;
    b.altura = 100;
    for (bool negrito : {negritoPrimeiro, !negritoPrimeiro}) {
      Elemento t;
      t.ret = QRectF(0, negrito ? 0 : 20, 250, 14);
      t.texto = negrito ? QStringLiteral("NEGRITO") : QStringLiteral("normal");
      t.fonte.negrito = negrito;
      b.add(t);
    }
    r.add(std::move(b));
    const QString pdf = dir.filePath(QStringLiteral("f%1.pdf").arg(negritoPrimeiro));
    salvarPdf(r.preparar(), pdf, {});
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(f.readAll());
    static const QRegularExpression face(QStringLiteral("(\\d+) 0 obj\n<</Type /Font /Subtype /Type0 /BaseFont /\\w+\\+(\\S+)"));
    QList<int> numeros;
    QStringList nomes;
    for (auto it = face.globalMatch(bytes); it.hasNext();) {
      const auto m = it.next();
      numeros << m.captured(1).toInt();
      nomes << m.captured(2);
    }
    ASSERT_EQ(nomes.size(), 2) << bytes.left(2000).toStdString();
    EXPECT_TRUE(std::is_sorted(numeros.begin(), numeros.end())) << negritoPrimeiro;
    EXPECT_EQ(nomes[0].endsWith(QLatin1String("-Bold")), negritoPrimeiro) << nomes.join(u' ').toStdString();
  }
}

TEST(Saida, arquivoQueNaoPodeSerGravado) {
  QTemporaryDir dir;
  EXPECT_THROW(salvarPdf(paginas(), dir.filePath(QStringLiteral("falta/r.pdf")), {}), ErroSaida);
  EXPECT_THROW(salvarPdf({}, dir.filePath(QStringLiteral("r.pdf")), {}), ErroSaida);
}

// Pages with every kind of element: the three faces plain and bold with accents, a turned label,
// lines, frames, fills (one half transparent), an image with transparency, bar codes and a matrix.
std::vector<Pagina> paginasCompletas() {
  Relatorio r;
  r.margemEsquerda = r.margemSuperior = 10;
  Banda b;
  b.nome = QStringLiteral("b");
  b.tipo = TipoBanda::Detalhe;
  b.altura = 700;
  double y = 0;
  for (const char* face : {"Arial", "Times New Roman", "Courier New"})
    for (const bool negrito : {false, true}) {
      Elemento t;
      t.ret = QRectF(0, y, 700, 30);
      t.fonte = {QString::fromLatin1(face), 9, negrito};
      t.texto = QStringLiteral("%1 ÁÉÍÓÚ ãõç Ação nº 1.234,56 (R$) 0123456789").arg(QString::fromLatin1(face));
      t.alinhamento = negrito ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop;
      b.add(t);
      y += 32;
    }
  Elemento memo;
  memo.ret = QRectF(0, y, 300, 80);
  memo.quebrar = true;
  memo.texto = QStringLiteral("INFORMAÇÕES COMPLEMENTARES de uma nota longa, quebradas na largura do quadro em várias linhas.");
  b.add(memo);
  Elemento virado;
  virado.texto = QStringLiteral("RECEBEMOS DE ÉMITENTE");
  virado.rotacao = 90;
  virado.ret = QRectF(320, y, 14, 200);
  b.add(virado);
  Elemento l;
  l.tipo = Tipo::Linha;
  l.ret = QRectF(QPointF(350, y), QPointF(650, y + 50));
  l.espessura = 2;
  b.add(l);
  Elemento q = l;
  q.tipo = Tipo::Quadro;
  q.ret = QRectF(350, y + 60, 200, 40);
  q.cor = QColor(200, 0, 0);
  b.add(q);
  Elemento cinza;
  cinza.tipo = Tipo::Preenchimento;
  cinza.ret = QRectF(560, y + 60, 100, 40);
  cinza.cor = QColor(128, 128, 128);
  b.add(cinza);
  cinza.ret.translate(40, 20);
  cinza.cor = QColor(0, 0, 255, 128);
  b.add(cinza);
  Elemento imagem;
  imagem.tipo = Tipo::Imagem;
  QImage logo(60, 30, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  QPainter pintor(&logo);
  pintor.fillRect(QRect(5, 5, 50, 20), QColor(0, 128, 0));
  pintor.end();
  imagem.imagem = logo;
  imagem.ret = QRectF(350, y + 120, 120, 80);
  b.add(imagem);
  QImage cinza8(40, 40, QImage::Format_Grayscale8);
  for (int i = 0; i < 40; ++i) std::fill_n(cinza8.scanLine(i), 40, static_cast<uchar>(i * 6));
  imagem.imagem = cinza8;
  b.add(imagem);
  imagem.imagem = cinza8.convertToFormat(QImage::Format_Indexed8);
  imagem.ret = QRectF(480, y + 165, 40, 40);
  imagem.ret = QRectF(480, y + 120, 40, 40);
  b.add(imagem);
  QImage translucida(40, 40, QImage::Format_ARGB32);  // a soft mask
  translucida.fill(QColor(200, 0, 0, 100));
  imagem.imagem = translucida;
  imagem.ret = QRectF(530, y + 120, 40, 40);
  b.add(imagem);
  b.add(barras(QStringLiteral("barras"), QRectF(0, y + 220, 300, 50), QStringLiteral("12345678901234567890")));
  std::vector<bool> modulos(21 * 21);
  for (size_t i = 0; i < modulos.size(); ++i) modulos[i] = (i * 7 + i / 21) % 3 == 0;
  b.add(matriz(QStringLiteral("matriz"), QRectF(350, y + 220, 100, 100), modulos, 21));
  r.add(std::move(b));
  Banda segunda = banda2();
  r.add(std::move(segunda));
  return r.preparar();
}

// Our writer prints what Qt's device printed: the same text read back, page sizes, images and pixels.
TEST(Saida, pdfProprioIgualAoDoDispositivoDoQt) {
  if (!comparapdf::ferramentas()) GTEST_SKIP();
  const auto ps = paginasCompletas();
  ASSERT_EQ(ps.size(), 2u);
  const comparapdf::Comparacao c = comparapdf::compararComQt(ps);
  EXPECT_TRUE(c.textoNosso.contains(QStringLiteral("Courier New ÁÉÍÓÚ ãõç Ação nº 1.234,56 (R$) 0123456789"))) << c.textoNosso.toStdString();
  EXPECT_EQ(c.imagensNosso.size(), 6);  // the images, a mask and a soft mask
  comparapdf::esperarIguais(c, 200);
}

// The preview, closed, gives the keys back to the window that asked for it, even when a box closed
// just before had left no window active (a desktop without a window manager gives nothing back).
TEST(Saida, previaFechadaDevolveAsTeclasAJanelaQueAPediu) {
  QDialog janela;
  janela.setModal(true);
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela, 60000));
  bool vista = false;
  QTimer::singleShot(0, [&vista] {
    QWidget* previa = QApplication::activeModalWidget();
    vista = previa && previa->inherits("QPrintPreviewDialog");
    if (previa) QTest::keyClick(previa, Qt::Key_Escape);
  });
  visualizar(paginas(), {}, QStringLiteral("Prévia"));
  EXPECT_TRUE(vista);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&janela, 60000));
}

}  // namespace
