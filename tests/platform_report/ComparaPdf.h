#pragma once
// The same pages written by our PDF writer and by Qt's PDF device (as every PDF was written
// before), read back by poppler's tools: text, page sizes, image list and rendered pixels.
#include "platform/report/Saida.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace comparapdf {

inline bool ferramentas() {
  for (const char* f : {"pdftotext", "pdftoppm", "pdfinfo", "pdfimages"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(f)).isEmpty()) return false;
  return true;
}

inline QString saida(const QString& programa, const QStringList& args) {
  QProcess p;
  p.start(programa, args);
  p.waitForFinished(120000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline void pdfDoQt(const std::vector<relatorio::Pagina>& ps, const QString& arquivo) {
  auto tamanho = [](const relatorio::Pagina& p) {
    return QPageSize(p.tamanho / relatorio::kPixelsPorMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  };
  QPdfWriter w(arquivo);
  w.setResolution(1200);
  w.setPageSize(tamanho(ps.front()));
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&w);
  for (size_t i = 0; i < ps.size(); ++i) {
    if (i > 0) {
      w.setPageSize(tamanho(ps[i]));
      w.newPage();
    }
    relatorio::pintarPagina(p, ps[i], 1200);
  }
}

struct Comparacao {
  QString textoNosso, textoQt;
  QStringList tamanhosNosso, tamanhosQt, imagensNosso, imagensQt;
  struct Pixels {
    qint64 escuros = 0, diferentes = 0;
  };
  std::vector<Pixels> pixels;
};

// The words in the order they were painted. Qt's device gives its Sans faces a default width to
// every glyph where ours lists each glyph's own, so readers that lay words out by widths (the
// -layout mode) space the columns differently; the words and their order are the same.
inline QString palavras(const QString& pdf) {
  const QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")};
  return saida(QStringLiteral("pdftotext"), args).simplified();
}

inline QStringList tamanhos(const QString& pdf, int paginas) {
  QStringList r;
  const QStringList args{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(paginas), pdf};
  for (const QString& l : saida(QStringLiteral("pdfinfo"), args).split(u'\n'))
    if (l.startsWith(QStringLiteral("Page")) && l.contains(QStringLiteral("size"))) r << l;
  return r;
}

inline QStringList imagens(const QString& pdf) {
  QStringList r;
  for (const QString& l : saida(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n').mid(2))
    if (!l.trimmed().isEmpty()) r << l.simplified().section(u' ', 0, 8);  // page, number, type, width, height, colour, components, bits, encoding
  return r;
}

inline QImage pagina(const QString& pdf, int n, const QString& prefixo) {
  saida(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-gray"), QStringLiteral("-f"),
                                     QString::number(n), QStringLiteral("-l"), QString::number(n), QStringLiteral("-singlefile"), pdf,
                                     prefixo});
  return QImage(prefixo + QStringLiteral(".pgm"));
}

inline Comparacao compararComQt(const std::vector<relatorio::Pagina>& ps) {
  QTemporaryDir dir;
  const QString nosso = dir.filePath(QStringLiteral("nosso.pdf")), qt = dir.filePath(QStringLiteral("qt.pdf"));
  relatorio::salvarPdf(ps, nosso, {QStringLiteral("T"), {}, {}});
  pdfDoQt(ps, qt);
  if (const QByteArray guardar = qgetenv("QUELVAR_GUARDAR_PDF"); !guardar.isEmpty()) {  // to look at them by hand
    QFile::copy(nosso, QString::fromLocal8Bit(guardar) + QStringLiteral("/nosso.pdf"));
    QFile::copy(qt, QString::fromLocal8Bit(guardar) + QStringLiteral("/qt.pdf"));
  }
  Comparacao c;
  c.textoNosso = palavras(nosso);
  c.textoQt = palavras(qt);
  const int n = static_cast<int>(ps.size());
  c.tamanhosNosso = tamanhos(nosso, n);
  c.tamanhosQt = tamanhos(qt, n);
  c.imagensNosso = imagens(nosso);
  c.imagensQt = imagens(qt);
  for (int i = 1; i <= n; ++i) {
    const QImage a = pagina(nosso, i, dir.filePath(QStringLiteral("a"))), b = pagina(qt, i, dir.filePath(QStringLiteral("b")));
    Comparacao::Pixels p;
    if (a.size() != b.size() || a.isNull()) p.diferentes = -1;
    else
      for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
          const int pa = qGray(a.pixel(x, y)), pb = qGray(b.pixel(x, y));
          p.escuros += pb < 128;
          p.diferentes += std::abs(pa - pb) > 96;
        }
    c.pixels.push_back(p);
  }
  return c;
}

// The same text, sizes and images; per page, fewer than one dark pixel in a hundred differs (the
// anti-aliasing at glyph edges).
inline void esperarIguais(const Comparacao& c, qint64 minimoEscuros) {
  EXPECT_EQ(c.textoNosso.toStdString(), c.textoQt.toStdString());
  EXPECT_EQ(c.tamanhosNosso.size(), static_cast<qsizetype>(c.pixels.size()));
  EXPECT_EQ(c.tamanhosNosso.join(u'\n').toStdString(), c.tamanhosQt.join(u'\n').toStdString());
  EXPECT_EQ(c.imagensNosso.join(u'\n').toStdString(), c.imagensQt.join(u'\n').toStdString());
  for (size_t i = 0; i < c.pixels.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_GT(c.pixels[i].escuros, minimoEscuros);
    EXPECT_GE(c.pixels[i].diferentes, 0);
    EXPECT_LT(c.pixels[i].diferentes, c.pixels[i].escuros / 100) << c.pixels[i].diferentes << " of " << c.pixels[i].escuros;
  }
}

}  // namespace comparapdf
