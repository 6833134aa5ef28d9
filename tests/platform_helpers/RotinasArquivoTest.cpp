/*
 * Checks the file helpers: date differences, modification time, content and size tests, moving a
 * folder to the trash, and reading and writing INI values. The tests work on real files in
 * temporary folders, and those that depend on HOME, XDG_DATA_HOME or QUELVAR_HOME redirect the
 * variable first.
 */
#include <gtest/gtest.h>

#include "platform/helpers/RotinasArquivo.h"
#include "platform/core/ArquivoIni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Creates missing parent folders first, so callers can name nested paths. A failed ASSERT here
// returns only from this helper; the calling test goes on.
void criar(const QString &caminho, const QByteArray &dados) {
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(dados);
}

TEST(RotinasArquivo, DiasEntreDatas) {
  const QDateTime a(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
  // The result is signed and keeps fractions: 36 hours later is 1.5 days.
  EXPECT_DOUBLE_EQ(DiasEntreDatas(a, QDateTime(QDate(2026, 1, 2), QTime(12, 0), Qt::UTC)), 1.5);
  EXPECT_DOUBLE_EQ(DiasEntreDatas(a, QDateTime(QDate(2025, 12, 31), QTime(0, 0), Qt::UTC)), -1.0);
  EXPECT_DOUBLE_EQ(DiasEntreDatas(a, a), 0.0);
}

TEST(RotinasArquivo, DataDoArquivo) {
  QTemporaryDir pasta;
  // A missing file gives a fixed old date in local time, not an error.
  EXPECT_EQ(DataDoArquivo(pasta.filePath("falta.txt")), QDateTime(QDate(1999, 1, 1), QTime(0, 0)));
  const QString arq = pasta.filePath("a.txt");
  criar(arq, "x");
  const QDateTime quando(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
  QFile f(arq);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
  f.close();
  // Compared in UTC so the result does not depend on the machine's time zone.
  EXPECT_EQ(DataDoArquivo(arq).toUTC(), quando);
}

TEST(RotinasArquivo, ArquivoExisteComConteudo) {
  QTemporaryDir pasta;
  criar(pasta.filePath("cheio"), "1");
  criar(pasta.filePath("vazio"), "");
  EXPECT_TRUE(ArquivoExisteComConteudo(pasta.filePath("cheio")));
  EXPECT_FALSE(ArquivoExisteComConteudo(pasta.filePath("vazio")));
  EXPECT_FALSE(ArquivoExisteComConteudo(pasta.filePath("falta")));
  EXPECT_FALSE(ArquivoExisteComConteudo(pasta.path()));
}

TEST(RotinasArquivo, TamanhoArquivoMB) {
  QTemporaryDir pasta;
  // 512 * 1024 bytes is half of 1024 * 1024, so a megabyte here is the binary one.
  criar(pasta.filePath("meio"), QByteArray(512 * 1024, 'x'));
  EXPECT_DOUBLE_EQ(TamanhoArquivoMB(pasta.filePath("meio")), 0.5);
  criar(pasta.filePath("vazio"), "");
  EXPECT_DOUBLE_EQ(TamanhoArquivoMB(pasta.filePath("vazio")), 0.0);
  EXPECT_THROW(TamanhoArquivoMB(pasta.filePath("falta")), std::runtime_error);
  // An existing file that cannot be read is not taken as empty.
  criar(pasta.filePath("fechado"), "1");
  QFile::setPermissions(pasta.filePath("fechado"), QFileDevice::Permissions());
  // A superuser can open the file even without permissions, so the error is expected only where
  // opening really fails.
  if (!QFile(pasta.filePath("fechado")).open(QIODevice::ReadOnly))
    EXPECT_THROW(ArquivoExisteComConteudo(pasta.filePath("fechado")), std::runtime_error);
}

class ApagarPastaTest : public ::testing::Test {
protected:
  // The trash of a home on the same file system as the folder, so the move stays inside the test's folder.
  QTemporaryDir raiz;
  // Read when the fixture is constructed, before SetUp replaces HOME, so TearDown can put the old
  // value back.
  QByteArray homeAntes = qgetenv("HOME");
  void SetUp() override {
    qputenv("HOME", raiz.path().toUtf8());
    qputenv("XDG_DATA_HOME", raiz.filePath("dados").toUtf8());
  }
  void TearDown() override {
    qputenv("HOME", homeAntes);
    qunsetenv("XDG_DATA_HOME");
  }
  QStringList naLixeira() const {
    // Hidden entries are included because .oculto keeps its dotted name in the trash and would
    // otherwise be missed.
    return QDir(raiz.filePath("dados/Trash/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }
};

TEST_F(ApagarPastaTest, ContentsOnly) {
  criar(raiz.filePath("alvo/a.xml"), "1");
  criar(raiz.filePath("alvo/.oculto"), "2");
  criar(raiz.filePath("alvo/sub/b.xml"), "3");
  EXPECT_TRUE(ApagarPasta(raiz.filePath("alvo/"), true));
  EXPECT_TRUE(QDir(raiz.filePath("alvo")).exists());
  EXPECT_TRUE(QDir(raiz.filePath("alvo")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  // The entries are a.xml, .oculto and sub; b.xml travels inside sub and is not counted
  // separately.
  EXPECT_EQ(naLixeira().size(), 3);
}

TEST_F(ApagarPastaTest, WholeFolderAndMissingFolder) {
  criar(raiz.filePath("alvo/a.xml"), "1");
  EXPECT_TRUE(ApagarPasta(raiz.filePath("alvo") + "/", false));
  EXPECT_FALSE(QDir(raiz.filePath("alvo")).exists());
  // The folder moves as a single entry under its own name, despite the trailing slash in the path.
  EXPECT_EQ(naLixeira(), QStringList{"alvo"});
  EXPECT_FALSE(ApagarPasta(raiz.filePath("nao_existe"), false));
}

TEST(RotinasArquivo, IniHelpers) {
  QTemporaryDir pasta;
  qputenv("QUELVAR_HOME", pasta.path().toUtf8());
  GravarValorIni("PORTAIMP", "porta", "COM3", pasta.filePath("vandrel.ini"));
  EXPECT_EQ(LerIniVandrel("portaimp", "PORTA", "x"), "COM3");
  EXPECT_EQ(LerIniVandrel("portaimp", "outra", "x"), "x");
  // Section, key and file name all differ in case from the first write, yet the existing value is
  // replaced and no second file appears.
  GravarValorIni("PortaImp", "Porta", "COM4", pasta.filePath("VANDREL.ini"));
  EXPECT_EQ(LerIniVandrel("PORTAIMP", "porta", ""), "COM4");
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"vandrel.ini"});
  // A missing parent folder is not created; the write raises ErroIni.
  EXPECT_THROW(GravarValorIni("A", "b", "c", pasta.filePath("falta/x.ini")), ErroIni);
  qunsetenv("QUELVAR_HOME");
}

} // namespace
