// A whole file or none: written and replaced under its name, a remittance never replaced, and a
// disk that fills half-way leaves the old file and no leftover beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/core/GravacaoArquivo.h"
#include "testsupport/DiscoCheio.h"

namespace {

// The marker tells a file that cannot be opened from one that is empty.
QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// An empty string from gravarArquivoInteiro means success; otherwise it holds the message for the
// user. With Recusar, the second write must fail and leave "A" in place.
TEST(GravacaoArquivo, GravaSubstituiERecusaSemSobrarNada) {
  QTemporaryDir pasta;
  const QString nota = pasta.filePath(QStringLiteral("nota.xml"));
  EXPECT_EQ(gravarArquivoInteiro(nota, "<NFe>1</NFe>"), QString());
  EXPECT_EQ(gravarArquivoInteiro(nota, "<NFe>2</NFe>"), QString());
  EXPECT_EQ(ler(nota), "<NFe>2</NFe>");
  // A file first written under a temporary name may end up readable by its owner alone, hence the
  // check on the permissions.
  EXPECT_EQ(QFileInfo(nota).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther) << "readable as before";
  const QString remessa = pasta.filePath(QStringLiteral("CB010101.REM"));
  EXPECT_EQ(gravarArquivoInteiro(remessa, "A", SeArquivoExistir::Recusar), QString());
  EXPECT_EQ(gravarArquivoInteiro(remessa, "B", SeArquivoExistir::Recusar),
            QStringLiteral("O arquivo %1 já existe e não será substituído.").arg(remessa));
  EXPECT_EQ(ler(remessa), "A");
  EXPECT_TRUE(gravarArquivoInteiro(pasta.filePath(QStringLiteral("sem/pasta.xml")), "x").startsWith("Não foi possível gravar"));
  // Hidden files are listed too, so a dot-named temporary left by any of the writes above would
  // show up.
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"CB010101.REM", "nota.xml"}));
}

TEST(GravacaoArquivo, DiscoCheioNoMeioDeixaOArquivoAntigo) {
  QTemporaryDir pasta;
  const QString nota = pasta.filePath(QStringLiteral("nota.xml"));
  ASSERT_EQ(gravarArquivoInteiro(nota, "<NFe>antiga</NFe>"), QString());
  // Just over twice the 20480 given to DiscoCheio, so the write breaks off part of the way
  // through.
  const QByteArray grande(40990, 'x');
  QString erro;
  {
    // The inner block destroys disco before the folder is examined.
    quelvar::testsupport::DiscoCheio disco(20480);
    erro = gravarArquivoInteiro(nota, grande);
  }
  EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + nota)) << erro.toStdString();
  EXPECT_EQ(ler(nota), "<NFe>antiga</NFe>");
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"nota.xml"}) << "nothing left beside it";
  {
    quelvar::testsupport::DiscoCheio disco(20480);
    // With no earlier file to keep, a failed write must not leave even a partial one under the new
    // name.
    erro = gravarArquivoInteiro(pasta.filePath(QStringLiteral("nova.xml")), grande);
  }
  EXPECT_FALSE(erro.isEmpty());
  EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("nova.xml"))));
}

}  // namespace
