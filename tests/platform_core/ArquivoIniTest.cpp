/*
 * Checks ArquivoIni against the exact bytes on disk. A test lays down raw bytes or starts with no
 * file, reads or changes them through the class, and compares the result byte for byte or through
 * a second object. Between them the tests fix that names match in any case, that a write disturbs
 * nothing but its own line, that the file's encoding and line ends survive, and which input raises
 * ErroIni or falls back to a default. A write must reach the disk at once, since files are read
 * back while the writing object is still alive.
 */
#include <gtest/gtest.h>

#include "platform/core/ArquivoIni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// A file that cannot be opened gives an empty array, so it fails the caller's comparison with the
// expected text.
QByteArray lerArquivo(const QString &caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and leaves only this helper, not the calling test. The file is
// closed on return, so the bytes are on disk before ArquivoIni opens it.
void escreverArquivo(const QString &caminho, const QByteArray &dados) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(dados);
}

class ArquivoIniTest : public ::testing::Test {
protected:
  // The fixture is built anew for each test, so no ini file carries over; the folder is removed
  // with it.
  QTemporaryDir pasta;
  QString caminho(const QString &nome) const { return pasta.filePath(nome); }
};

TEST_F(ArquivoIniTest, ReadsWithoutRegardToCase) {
  escreverArquivo(caminho("Vandrel.ini"), "; comentario\r\n[PORTAIMP]\r\nporta = USB:/dev/usb/lp0 \r\n"
                                          "[VELOCIDADE PORTA EPSON]\r\nvelocidade=9600\r\n");
  const ArquivoIni ini(caminho("VANDREL.INI"));
  EXPECT_TRUE(ini.existe());
  // Blanks around the equals sign and before the line end are not part of the value.
  EXPECT_EQ(ini.lerTexto("portaimp", "PORTA"), QStringLiteral("USB:/dev/usb/lp0"));
  EXPECT_EQ(ini.lerTexto(" velocidade porta epson ", "Velocidade"), QStringLiteral("9600"));
  EXPECT_EQ(ini.lerInteiro("Velocidade Porta Epson", "velocidade", 0), 9600);
  EXPECT_EQ(ini.lerTexto("PORTAIMP", "falta", "padrao"), QStringLiteral("padrao"));
  EXPECT_FALSE(ini.valor("comentario", "x"));
  EXPECT_EQ(ini.secoes(), (QStringList{"PORTAIMP", "VELOCIDADE PORTA EPSON"}));
}

TEST_F(ArquivoIniTest, NamesListedAreTheNamesThatRead) {
  // Vertical tabs, form feeds and a stray carriage return surround the names and must be trimmed.
  // The escape \x0b stops at the x, which is no hex digit, so the last key is x.
  escreverArquivo(caminho("c.ini"), "[\vSecao\f]\n\rnome\v=loja\n[B]\n\x0bx=1\n");
  const ArquivoIni ini(caminho("c.ini"));
  EXPECT_EQ(ini.secoes(), (QStringList{"Secao", "B"}));
  EXPECT_EQ(ini.chaves("secao"), QStringList{"nome"});
  // Listing and lookup must trim names alike, or a listed name could not be read back.
  for (const QString &secao : ini.secoes())
    for (const QString &chave : ini.chaves(secao)) EXPECT_TRUE(ini.existeChave(secao, chave)) << chave.toStdString();
  EXPECT_EQ(ini.lerTexto("Secao", "nome"), QStringLiteral("loja"));
}

TEST_F(ArquivoIniTest, ValuesAreKeptAsWritten) {
  // Only the first equals sign splits the line; later ones, semicolons, #, quotes and backslashes
  // belong to the value and start no comment.
  const QString valor = QStringLiteral("Provider=x;Data Source=\"C:\\a b\\c\";%PATH%;a=b;#1 ;x");
  {
    ArquivoIni ini(caminho("ConfSQL.ini"));
    ini.gravarTexto("BD", "Path", valor);
  }
  EXPECT_EQ(lerArquivo(caminho("ConfSQL.ini")), "[BD]\nPath=" + valor.toUtf8() + "\n");
  EXPECT_EQ(ArquivoIni(caminho("confsql.ini")).lerTexto("bd", "path"), valor);
}

TEST_F(ArquivoIniTest, WriteBackKeepsOrderCommentsAndSpelling) {
  const QByteArray original = "[CAIXA]\r\nnumero=3\r\n\r\n; impressora\r\n[PORTAIMP]\r\nPorta=LPT1\r\n\r\n[NOTA]\r\nMarca=X\r\n";
  escreverArquivo(caminho("v.ini"), original);
  ArquivoIni ini(caminho("v.ini"));
  ini.gravarTexto("portaimp", "porta", "TCP:10.0.0.5:9100"); // existing key, other case
  // The new key goes straight after the section's last key, ahead of the blank line and the
  // comment that precede [PORTAIMP].
  ini.gravarTexto("caixa", "Extra", "1");                    // new key in an existing section
  // A new section goes to the end and takes over the file's \r\n line ends.
  ini.gravarTexto("Nova Secao", "chave", "valor");           // new section with a blank in its name
  EXPECT_EQ(lerArquivo(caminho("v.ini")),
            "[CAIXA]\r\nnumero=3\r\nExtra=1\r\n\r\n; impressora\r\n[PORTAIMP]\r\nPorta=TCP:10.0.0.5:9100\r\n\r\n"
            "[NOTA]\r\nMarca=X\r\n[Nova Secao]\r\nchave=valor\r\n");
  const ArquivoIni relido(caminho("V.INI"));
  EXPECT_EQ(relido.lerTexto("PORTAIMP", "Porta"), QStringLiteral("TCP:10.0.0.5:9100"));
  EXPECT_EQ(relido.lerTexto("NOVA SECAO", "CHAVE"), QStringLiteral("valor"));
  EXPECT_EQ(relido.chaves("caixa"), (QStringList{"numero", "Extra"}));
}

TEST_F(ArquivoIniTest, MixedCaseRoundTrip) {
  struct Caso {
    const char *secaoGravada, *chaveGravada, *secaoLida, *chaveLida, *valor;
  } casos[] = {
      {"PORTAIMP", "porta", "PortaImp", "Porta", "COM1"},
      {"usaCertificadoDigital", "flag", "USACERTIFICADODIGITAL", "FLAG", "NAO"},
      {"FrmConsultaProduto", "RadioGroup1.ItemIndex", "frmconsultaproduto", "radiogroup1.itemindex", "2"},
      {"VELOCIDADE PORTA EPSON", "velocidade", "velocidade porta epson", "VELOCIDADE", "115200"},
  };
  for (const auto &c : casos) {
    // Writer and reader are separate objects, so the value has to pass through the file.
    ArquivoIni(caminho("m.ini")).gravarTexto(c.secaoGravada, c.chaveGravada, c.valor);
    EXPECT_EQ(ArquivoIni(caminho("m.ini")).lerTexto(c.secaoLida, c.chaveLida), QString::fromUtf8(c.valor));
  }
  // Writing again in another case replaces, never duplicates.
  ArquivoIni(caminho("m.ini")).gravarTexto("portaimp", "PORTA", "COM2");
  const ArquivoIni ini(caminho("m.ini"));
  EXPECT_EQ(ini.secoes().size(), 4);
  // The first spelling of the key stays although the last write used PORTA.
  EXPECT_EQ(ini.chaves("PORTAIMP"), QStringList{"porta"});
  EXPECT_EQ(ini.lerTexto("PORTAIMP", "porta"), QStringLiteral("COM2"));
}

TEST_F(ArquivoIniTest, Windows1252FilesStayInTheirPage) {
  // E9 is é in Windows-1252; followed by a line end it is not valid UTF-8, which is what tells the
  // two encodings apart here.
  escreverArquivo(caminho("a.ini"), "[NOTA]\nEspecie=Volum\xE9\n");
  ArquivoIni ini(caminho("a.ini"));
  EXPECT_EQ(ini.lerTexto("NOTA", "Especie"), QStringLiteral("Volumé"));
  ini.gravarTexto("NOTA", "Marca", QStringLiteral("Ação"));
  EXPECT_EQ(lerArquivo(caminho("a.ini")), "[NOTA]\nEspecie=Volum\xE9\nMarca=A\xE7\xE3o\n");
  // A text the page cannot hold turns the file into UTF-8 without losing the old values.
  ini.gravarTexto("NOTA", "Marca", QStringLiteral("Ω"));
  // A new object has to work out the encoding from the bytes alone, and both values must decode
  // under it.
  const ArquivoIni relido(caminho("a.ini"));
  EXPECT_EQ(relido.lerTexto("NOTA", "Especie"), QStringLiteral("Volumé"));
  EXPECT_EQ(relido.lerTexto("NOTA", "Marca"), QStringLiteral("Ω"));
}

TEST_F(ArquivoIniTest, Utf8FileWithByteOrderMarkKeepsIt) {
  escreverArquivo(caminho("b.ini"), "\xEF\xBB\xBF[NOTA]\r\nMarca=Ação\r\n");
  ArquivoIni ini(caminho("b.ini"));
  // Were the mark read as text, it would stick to the first line and [NOTA] would not be found.
  EXPECT_EQ(ini.lerTexto("nota", "marca"), QStringLiteral("Ação"));
  ini.gravarTexto("NOTA", "Especie", QStringLiteral("Caixa é"));
  EXPECT_EQ(lerArquivo(caminho("b.ini")), "\xEF\xBB\xBF[NOTA]\r\nMarca=Ação\r\nEspecie=Caixa é\r\n");
}

TEST_F(ArquivoIniTest, DeletesKeysAndSections) {
  ArquivoIni ini(caminho("d.ini"));
  ini.gravarTexto("A", "x", "1");
  ini.gravarTexto("A", "y", "2");
  ini.gravarTexto("B", "z", "3");
  ini.apagarChave("a", "X");
  ini.apagarSecao("b");
  EXPECT_EQ(lerArquivo(caminho("d.ini")), "[A]\ny=2\n");
  EXPECT_FALSE(ArquivoIni(caminho("d.ini")).existeSecao("B"));
}

TEST_F(ArquivoIniTest, OwnerOnlyFile) {
  escreverArquivo(caminho("ConfSQL.ini"), "[BD]\nPath=antigo\n");
  // Starts at 0644, so the 0600 expected below shows that writing also narrows a file that already
  // existed, not just a new one.
  QFile::setPermissions(caminho("ConfSQL.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
  ArquivoIni(caminho("confsql.ini"), ArquivoIni::Acesso::SomenteDono).gravarTexto("BD", "Path", "novo");
  ArquivoIni(caminho("Novo.ini"), ArquivoIni::Acesso::SomenteDono).gravarTexto("BD", "Path", "segredo");
  for (const char *nome : {"ConfSQL.ini", "Novo.ini"}) {
    struct stat st {};
    ASSERT_EQ(::stat(caminho(nome).toLocal8Bit().constData(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << nome;
  }
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2); // no temporary left behind
}

TEST_F(ArquivoIniTest, FailedWriteRaisesAndInvalidNamesAreRefused) {
  // The folder does not exist: opening and reading pass quietly and give the default, and only the
  // write raises.
  ArquivoIni ini(caminho("sem/pasta/x.ini"));
  EXPECT_FALSE(ini.existe());
  EXPECT_EQ(ini.lerTexto("A", "b", "p"), QStringLiteral("p"));
  EXPECT_THROW(ini.gravarTexto("A", "b", "c"), ErroIni);
  ArquivoIni ok(caminho("ok.ini"));
  // Each of these would read back as something else: b=c would become key b with value c=d, and a
  // line break would split the value into two lines.
  EXPECT_THROW(ok.gravarTexto("A", "b=c", "d"), ErroIni);
  EXPECT_THROW(ok.gravarTexto("A", "b", "linha\nnova"), ErroIni);
  EXPECT_THROW(ok.gravarTexto("", "b", "c"), ErroIni);
}

TEST_F(ArquivoIniTest, IntegersFallBackToTheDefault) {
  escreverArquivo(caminho("i.ini"), "[S]\na=12\nb=x1\nc=\nd=$1F\ne=-4\n");
  const ArquivoIni ini(caminho("i.ini"));
  EXPECT_EQ(ini.lerInteiro("s", "a", 0), 12);
  EXPECT_EQ(ini.lerInteiro("s", "b", 7), 7);
  EXPECT_EQ(ini.lerInteiro("s", "c", 7), 7);
  // A leading $ marks hexadecimal: 1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(ini.lerInteiro("s", "d", 0), 31);
  EXPECT_EQ(ini.lerInteiro("s", "e", 0), -4);
  EXPECT_EQ(ini.lerInteiro("s", "falta", 5), 5);
}

} // namespace
