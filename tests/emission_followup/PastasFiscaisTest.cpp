// The fiscal folder tree at start-up, on real folders.
#include "emission/followup/PastasFiscais.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Lists files and folders below the root as relative paths. Sorting is needed because the iterator
// promises no order, and two listings are compared as a whole.
QStringList arvore(const QString& raiz) {
  QStringList r;
  QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) r << QDir(raiz).relativeFilePath(it.next());
  r.sort();
  return r;
}

TEST(criarPastasNFe, ArvoreInteiraEDuasVezesNadaMuda) {
  QTemporaryDir d;
  EXPECT_TRUE(criarPastasNFe(d.path()).isEmpty());
  for (const QString& p : pastasNFe()) EXPECT_TRUE(QFileInfo(QDir(d.path()).filePath(p)).isDir()) << p.toStdString();
  QFile guardado(QDir(d.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/XML/0000123.xml")));
  ASSERT_TRUE(guardado.open(QIODevice::WriteOnly));
  guardado.write("<nfeProc/>");
  guardado.close();
  const QStringList antes = arvore(d.path());
  EXPECT_EQ(antes.size(), 9);  // the root, seven folders and the file
  // The second run must report no failure and leave the listing alone. The file is read again
  // afterwards because the listing compares names only and would miss a truncated file.
  EXPECT_TRUE(criarPastasNFe(d.path()).isEmpty());
  EXPECT_EQ(arvore(d.path()), antes);
  ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
  EXPECT_EQ(guardado.readAll(), QByteArray("<nfeProc/>"));
}

TEST(criarPastasNFe, PastaImpossivelNaoImpedeAsDemais) {
  QTemporaryDir d;
  // The parent has to exist first, or the blocking file below could not be created.
  ASSERT_TRUE(QDir(d.path()).mkpath(QStringLiteral("Nota Fiscal Eletrônica")));
  QFile bloqueio(QDir(d.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/Log(s)")));  // a file where the folder goes
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  // The result names just the folder that failed, by its relative path; the checks after it show
  // that another folder was still made and that the blocking file was not replaced.
  EXPECT_EQ(criarPastasNFe(d.path()), QStringList{QStringLiteral("Nota Fiscal Eletrônica/Log(s)")});
  EXPECT_TRUE(QFileInfo(QDir(d.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/CC-e"))).isDir());
  EXPECT_TRUE(QFileInfo(QDir(d.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/Log(s)"))).isFile());
}

}  // namespace
