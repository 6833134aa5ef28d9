/*
 * Tests the reversible text scrambler, its CifrarTextoHex counterpart and the installation key
 * they share. Mode "C" turns a text into hexadecimal pairs led by a seed, and mode "D" turns it
 * back, reading the seed from the first pair. Cases that need a repeatable result pass a fixed
 * seed source. The key is passed in explicitly, except where QUELVAR_HOME points to a temporary
 * folder so that the key comes from there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "app/data/ChaveInstalacao.h"
#include "app/data/CifrarConexao.h"
#include "platform/core/ArquivoIni.h"

namespace {

// Has 94 characters, a length the wrap test below counts on.
const QString kChave = QStringLiteral(
    "Q7W2E9R4T1Y6U3I8O5P0ASDFGHJKLZXCVBNM1234567890QWERT YUIOPASDFGHJKLZXCVBNM0987654321MNBVCXZLKJH");

// A seed source that gives s on each call; s is captured by value because the function outlives
// this call.
std::function<int()> fixa(int s) {
  return [s] { return s; };
}

// Accepts whole pairs only, and at least one of them.
bool hexMaiusculo(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^([0-9A-F]{2})+$"));
  return re.match(t).hasMatch();
}

TEST(CifrarConexao, KeyOfTheTestsHasTheInstallationForm) { EXPECT_TRUE(ChaveInstalacao::valida(kChave)); }

TEST(CifrarConexao, SameTextScramblesDifferentlyAndBothUnscramble) {
  const QString cs = QStringLiteral("Driver=PostgreSQL;Server=db;Port=5432;Database=loja;User ID=caixa;Password=s3nh@");
  // The seeds 17 and 200 appear as the first pairs 11 and C8, so the two results differ from the
  // start.
  const QString a = CifrarConexao(QStringLiteral("C"), cs, kChave, fixa(17));
  const QString b = CifrarConexao(QStringLiteral("C"), cs, kChave, fixa(200));
  EXPECT_NE(a, b);
  EXPECT_EQ(CifrarConexao(QStringLiteral("D"), a, kChave), cs);
  EXPECT_EQ(CifrarConexao(QStringLiteral("D"), b, kChave), cs);
  for (int i = 0; i < 20; ++i) {
    // No seed source is passed, so the checks must hold for whatever seed the function takes by
    // itself.
    const QString r = CifrarConexao(QStringLiteral("C"), cs, kChave);
    // Two digits for the seed and two for each character.
    EXPECT_EQ(r.size(), 2 + 2 * cs.size());
    EXPECT_TRUE(hexMaiusculo(r)) << r.toStdString();
    EXPECT_EQ(CifrarConexao(QStringLiteral("D"), r, kChave), cs);
  }
}

// The scrambling works modulo 255, where the codes 0 and 255 coincide; from 1 to 254 each code has
// a remainder of its own.
TEST(CifrarConexao, EveryCharacterFrom1To254RoundTripsWithEverySeed) {
  QString todos;
  for (int c = 1; c <= 254; ++c) todos += QChar(char16_t(c));
  for (int seed = 0; seed <= 255; ++seed) {
    const QString r = CifrarConexao(QStringLiteral("C"), todos, kChave, fixa(seed));
    ASSERT_EQ(CifrarConexao(QStringLiteral("D"), r, kChave), todos) << "seed " << seed;
    // The long text puts each character at one position only; here each also comes directly after
    // the seed.
    for (int c = 1; c <= 254; ++c) {
      const QString um{QChar(char16_t(c))};
      ASSERT_EQ(CifrarConexao(QStringLiteral("D"), CifrarConexao(QStringLiteral("C"), um, kChave, fixa(seed)), kChave),
                um)
          << "seed " << seed << " char " << c;
    }
  }
}

TEST(CifrarConexao, FollowsTheStepsAndWrapsTheKeyAtThe95thCharacter) {
  QString texto;
  // 100 characters outrun the 94 of the key, so the last six use its beginning again.
  for (int i = 0; i < 100; ++i) texto += QLatin1Char(char('A' + i % 26));
  const QString r = CifrarConexao(QStringLiteral("C"), texto, kChave, fixa(0x5A));
  ASSERT_EQ(r.size(), 202);
  EXPECT_EQ(r.left(2), QStringLiteral("5A"));
  int prev = 0x5A;
  for (int k = 0; k < texto.size(); ++k) {
    const int key = kChave[k < 94 ? k : k - 94].unicode();
    // Each result feeds the next one. The seed 0x5A is 90 and 'A' is 65, giving 155 (0x9B), and
    // XOR with 'Q' (0x51) gives 0xCA. Then 202 + 66 for 'B' is 268, which leaves 13, and XOR with
    // '7' (0x37) gives 0x3A.
    const int expected = ((prev + texto[k].unicode()) % 255) ^ key;
    ASSERT_EQ(r.mid(2 + 2 * k, 2).toInt(nullptr, 16), expected) << "character " << k + 1;
    prev = expected;
  }
  // the 95th character with the key's first, checked on its own
  const int p94 = r.mid(2 + 2 * 93, 2).toInt(nullptr, 16);
  EXPECT_EQ(r.mid(2 + 2 * 94, 2).toInt(nullptr, 16), ((p94 + texto[94].unicode()) % 255) ^ kChave[0].unicode());
}

TEST(CifrarConexao, EmptyTextsAndOtherModes) {
  EXPECT_EQ(CifrarConexao(QStringLiteral("C"), QString(), kChave), QString());
  EXPECT_EQ(CifrarConexao(QStringLiteral("D"), QString(), kChave), QString());
  EXPECT_EQ(CifrarConexao(QStringLiteral("X"), QStringLiteral("abc"), kChave), QString());
  // Modes are case-sensitive: a lower-case "c" counts as unknown and gives the empty text.
  EXPECT_EQ(CifrarConexao(QStringLiteral("c"), QStringLiteral("abc"), kChave), QString());
  // A seed pair with nothing behind it unscrambles to the empty text.
  EXPECT_EQ(CifrarConexao(QStringLiteral("D"), QStringLiteral("7F"), kChave), QString());
}

TEST(CifrarConexao, NonHexadecimalInputRaises) {
  // "ABC" has an odd length. "0A+1" and "0A 1" contain pairs that a lenient number parser would
  // read as 1, so every digit has to be checked.
  for (const QString& t : {QStringLiteral("ZZ"), QStringLiteral("0A1G"), QStringLiteral("ABC"),
                           QStringLiteral("0A+1"), QStringLiteral("0A 1")})
    EXPECT_THROW(CifrarConexao(QStringLiteral("D"), t, kChave), ErroConversao) << t.toStdString();
  EXPECT_THROW(CifrarConexao(QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("CURTA")),
               std::invalid_argument);
}

// Both functions must give equal results for equal seeds, so a text scrambled by one can be
// unscrambled by the other.
TEST(CifrarTextoHex, IsTheConnectionScramblerWithTheSameKey) {
  const QString senha = QStringLiteral("ftp#Senha 2024");
  for (int seed : {0, 91, 255})
    EXPECT_EQ(CifrarTextoHex(QStringLiteral("C"), senha, kChave, fixa(seed)),
              CifrarConexao(QStringLiteral("C"), senha, kChave, fixa(seed)));
  EXPECT_EQ(CifrarTextoHex(QStringLiteral("D"), CifrarConexao(QStringLiteral("C"), senha, kChave), kChave), senha);
  EXPECT_EQ(CifrarTextoHex(QStringLiteral("X"), senha, kChave), QString());
  EXPECT_THROW(CifrarTextoHex(QStringLiteral("D"), QStringLiteral("ZZ"), kChave), ErroConversao);

  // the installation's key, in a program folder of its own
  QTemporaryDir dir;
  const QByteArray antes = qgetenv("QUELVAR_HOME");
  // Asked separately because qgetenv returns empty bytes both for an unset variable and for an
  // empty one, and the end of the test must restore the right state for later cases.
  const bool tinha = qEnvironmentVariableIsSet("QUELVAR_HOME");
  qputenv("QUELVAR_HOME", dir.path().toLocal8Bit());
  // With no key argument, both functions have to find the same key in the folder set above.
  const QString guardada = CifrarConexao(QStringLiteral("C"), senha);
  EXPECT_EQ(CifrarTextoHex(QStringLiteral("D"), guardada), senha);
  EXPECT_EQ(CifrarConexao(QStringLiteral("D"), CifrarTextoHex(QStringLiteral("C"), senha)), senha);
  EXPECT_EQ(CifrarTextoHex(QStringLiteral("C"), QString()), QString());
  if (tinha) qputenv("QUELVAR_HOME", antes);
  else qunsetenv("QUELVAR_HOME");
}

TEST(ChaveInstalacao, FirstUseCreatesAnOwnerOnlyFileAndKeepsItsKey) {
  QTemporaryDir dir;
  const QString caminho = dir.filePath(ChaveInstalacao::nomeArquivo());
  ASSERT_FALSE(QFile::exists(caminho));
  const QString chave = ChaveInstalacao::ler(dir.path());
  EXPECT_TRUE(ChaveInstalacao::valida(chave)) << chave.toStdString();
  struct stat st {};
  ASSERT_EQ(stat(caminho.toLocal8Bit().constData(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The second read must find the stored key instead of making a new one.
  EXPECT_EQ(ChaveInstalacao::ler(dir.path()), chave);
  EXPECT_NE(ChaveInstalacao::gerar(), chave);
  for (int i = 0; i < 50; ++i) {
    const QString g = ChaveInstalacao::gerar();
    EXPECT_TRUE(ChaveInstalacao::valida(g));
    // A blank may stand inside a key, as in kChave, but not at either end.
    EXPECT_NE(g.front(), QLatin1Char(' '));
    EXPECT_NE(g.back(), QLatin1Char(' '));
  }
}

TEST(ChaveInstalacao, KeyOfAnotherFormIsRefused) {
  QTemporaryDir dir;
  // Plants a short key in the file that ler reads, so the refusal concerns the stored value and
  // not a missing file.
  ArquivoIni(dir.filePath(ChaveInstalacao::nomeArquivo())).gravarTexto(QStringLiteral("Conexao"), QStringLiteral("Chave"),
                                                                      QStringLiteral("curta"));
  EXPECT_THROW(ChaveInstalacao::ler(dir.path()), ErroChaveInstalacao);
  // All three have the full 94 characters, so length alone does not make a key valid.
  for (const QString& k : {QString(94, QLatin1Char('A')), QString(93, QLatin1Char('A')) + QLatin1Char('a'),
                           QString(92, QLatin1Char('A')) + QStringLiteral("  ")})
    EXPECT_FALSE(ChaveInstalacao::valida(k));
}

}  // namespace
