/*
 * Checks the startup log: starting it empties the file, and each later call appends a label with
 * the milliseconds elapsed since a start tick held by the caller. The fixture points QUELVAR_HOME
 * at a temporary folder, so the log path has to be asked for after SetUp.
 */
#include <gtest/gtest.h>

#include "platform/helpers/LogInicializacao.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>
#include <thread>

namespace {

QByteArray ler(const QString &caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LogInicializacaoTest : public ::testing::Test {
protected:
  QTemporaryDir pasta;
  void SetUp() override { qputenv("QUELVAR_HOME", pasta.path().toUtf8()); }
  void TearDown() override { qunsetenv("QUELVAR_HOME"); }
};

TEST_F(LogInicializacaoTest, LinesCarryCumulativeMilliseconds) {
  {
    // Leftover content from an earlier run, so that the start has something to replace.
    QFile antigo(pasta.filePath("Inicializacao_Quelvar.txt"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("Metodo antigo - 5ms\n");
  }
  IniciarLogInicializacao();
  EXPECT_EQ(ler(ArquivoLogInicializacao()), QByteArray()); // replaced, not extended
  std::uint32_t inicio = 0;
  MarcarInicioTempo(inicio);
  const QStringList rotulos = {"Metodo CriarIniSQL", "Metodo arredondarComponente", "Metodo limparListas"};
  for (const QString &r : rotulos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    RegistrarTempoInicializacao(inicio, r);
  }
  const QStringList linhas = QString::fromUtf8(ler(ArquivoLogInicializacao())).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 3);
  // The number must be plain decimal, with no sign or leading zeros.
  const QRegularExpression forma(QStringLiteral("^(.+) - (0|[1-9][0-9]*)ms$"));
  long anterior = -1;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const auto m = forma.match(linhas[i]);
    ASSERT_TRUE(m.hasMatch()) << linhas[i].toStdString();
    EXPECT_EQ(m.captured(1), rotulos[i]);
    const long ms = m.captured(2).toLong();
    EXPECT_GE(ms, anterior);
    // All lines measure from the same start and each follows one more sleep of at least 15 ms, so
    // the minimums are 15, 30 and 45.
    EXPECT_GE(ms, 15 * (i + 1));
    anterior = ms;
  }
}

TEST_F(LogInicializacaoTest, TickDifferenceIsUnsigned32Bit) {
  IniciarLogInicializacao();
  // A start 1000 ticks ahead gives -1000, which wraps to 4294966296; ticks that pass before the
  // call only raise it, hence a range below instead of one value.
  RegistrarTempoInicializacao(ContagemDeTicks() + 1000u, "x"); // as across a wrap of the tick counter
  const QString linha = QString::fromUtf8(ler(ArquivoLogInicializacao())).trimmed();
  ASSERT_TRUE(linha.startsWith("x - ") && linha.endsWith("ms")) << linha.toStdString();
  // Skips the 4 characters of "x - " and drops the final "ms", 6 in total.
  const qulonglong ms = linha.mid(4, linha.size() - 6).toULongLong();
  EXPECT_GE(ms, 4294967296ull - 1000ull);
  EXPECT_LE(ms, 4294967295ull);
}

TEST(LogInicializacao, UnwritableFolderRaises) {
  // The parent folder does not exist, so both starting the log and adding a line must raise.
  qputenv("QUELVAR_HOME", "/nao/existe/quelvar");
  EXPECT_THROW(IniciarLogInicializacao(), std::runtime_error);
  EXPECT_THROW(RegistrarTempoInicializacao(0, "x"), std::runtime_error);
  qunsetenv("QUELVAR_HOME");
}

} // namespace
