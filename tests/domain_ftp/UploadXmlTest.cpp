/*
 * Runs the archive upload against FTP servers started on loopback and looks at the files they end
 * up holding. TNegFtp::UploadXml takes a TClienteFtp, a local file, a CNPJ, a period and a folder
 * code, and returns the public link; the tests compare that link with the server's directory.
 * Remote names contain a random part, so the helpers strip it before names are compared. The later
 * tests vary the certificate and permitirSemTls to settle when a connection has to be refused.
 */
#include "domain/neg/NEGFtp.h"
#include "domain_ftp/ServidorFtp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The public prefix of the returned links. On the server the same files lie under
// httpdocs/Arquivos/XML/.
const QString kBase = QStringLiteral("https://arquivos.exemplo.com.br/Arquivos/XML/");

// The returned path is ready for upload: the QFile is closed, and so flushed, when the function
// ends.
QString arquivoLocal(const QTemporaryDir& dir, const QString& nome, const QByteArray& conteudo) {
  QFile f(dir.filePath(nome));
  f.open(QIODevice::WriteOnly);
  f.write(conteudo);
  return f.fileName();
}

// The names with their drawn part taken out, to compare the rest.
QString semSorteio(QString nome) { return nome.remove(QRegularExpression(QStringLiteral("-[0-9a-f]{32}(?=\\.)"))); }
// Changes its own copy of the list. A name without 32 hex digits before the dot, such as
// leia-me.txt, passes through unaltered.
QStringList semSorteio(QStringList nomes) {
  for (QString& n : nomes) n = semSorteio(n);
  return nomes;
}

// A file that cannot be opened gives an empty array, so a comparison with real content fails
// instead of crashing.
QByteArray conteudo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UploadXml : public ::testing::Test {
 protected:
  // QCoreApplication keeps references to argc and argv, so they are static and outlive this
  // function. Qt allows one application object per process, hence the test for an existing one.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char nome[] = "teste";
    static char* argv[] = {nome, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  QTemporaryDir local;
};

TEST_F(UploadXml, SecondUploadLeavesOnlyTheNewArchive) {
  ServidorFtp servidor;
  // The server's constructor reports no error; a port still at 0 is the sign that it did not
  // start.
  ASSERT_GT(servidor.porta, 0);
  TClienteFtp ftp(servidor.configuracao());
  const QByteArray primeiro(300000, 'a');
  const QString end1 = TNegFtp::UploadXml(ftp, arquivoLocal(local, "a.rar", primeiro), "11222333000181", "052024", "17", kBase);
  EXPECT_EQ(semSorteio(end1), kBase + "17/11222333000181-052024.rar");
  const QString pasta = "httpdocs/Arquivos/XML/17";
  EXPECT_EQ(semSorteio(servidor.arquivos(pasta)), QStringList({"11222333000181-052024.rar"}));
  // The last part of the link is the real remote name, random part included, so it serves to find
  // the file on the server.
  EXPECT_EQ(conteudo(servidor.raiz.filePath(pasta + "/" + end1.section('/', -1))), primeiro);
  // The public name is not the period's alone: 128 drawn bits, new at every upload.
  static const QRegularExpression forma(QStringLiteral("^11222333000181-052024-[0-9a-f]{32}\\.rar$"));
  EXPECT_TRUE(forma.match(end1.section('/', -1)).hasMatch()) << end1.toStdString();
  // The same CNPJ and period give two different names, so a link cannot be worked out from those
  // two values.
  EXPECT_NE(TNegFtp::nomeRemoto("11222333000181", "052024"), TNegFtp::nomeRemoto("11222333000181", "052024"));
  QFile outro(servidor.raiz.filePath(pasta + "/leia-me.txt"));  // not an archive: stays
  outro.open(QIODevice::WriteOnly);
  outro.close();
  // A new period replaces the earlier archive in the folder, even though the two names differ.
  TNegFtp::UploadXml(ftp, arquivoLocal(local, "b.rar", "segundo"), "11222333000181", "062024", "17", kBase);
  EXPECT_EQ(semSorteio(servidor.arquivos(pasta)), QStringList({"11222333000181-062024.rar", "leia-me.txt"}));
  EXPECT_FALSE(ftp.usouTls());
}

TEST_F(UploadXml, FolderCodeThatIsNoNumberGivesZero) {
  ServidorFtp servidor;
  ASSERT_GT(servidor.porta, 0);
  TClienteFtp ftp(servidor.configuracao());
  // A folder code that is no number becomes folder 0, both in the link and on the server, so the
  // two still agree.
  EXPECT_EQ(semSorteio(TNegFtp::UploadXml(ftp, arquivoLocal(local, "a.rar", "x"), "1", "2", "abc", kBase)), kBase + "0/1-2.rar");
  EXPECT_EQ(semSorteio(servidor.arquivos("httpdocs/Arquivos/XML/0")), QStringList({"1-2.rar"}));
}

TEST_F(UploadXml, AFailedUploadIsReportedAndKeepsTheEarlierArchive) {
  ServidorFtp servidor;
  ASSERT_GT(servidor.porta, 0);
  TClienteFtp bom(servidor.configuracao());
  TNegFtp::UploadXml(bom, arquivoLocal(local, "a.rar", "antigo"), "1", "052024", "3", kBase);
  TClienteFtp ruim(servidor.configuracao("senha errada"));
  // Three failures follow: a refused login, a local file that is missing, and a period with a line
  // break. CR LF ends an FTP command, so in the last one "DELE x" could reach the server as a
  // command of its own.
  EXPECT_THROW(TNegFtp::UploadXml(ruim, arquivoLocal(local, "b.rar", "novo"), "1", "062024", "3", kBase), ErroFtp);
  EXPECT_THROW(TNegFtp::UploadXml(bom, local.filePath("nao-existe.rar"), "1", "062024", "3", kBase), ErroFtp);
  EXPECT_THROW(TNegFtp::UploadXml(bom, arquivoLocal(local, "c.rar", "x"), "1", "06/2024\r\nDELE x", "3", kBase), ErroFtp);
  // The earlier archive is still the only one. This holds only if old files are removed after the
  // new one has arrived, never before.
  EXPECT_EQ(semSorteio(servidor.arquivos("httpdocs/Arquivos/XML/3")), QStringList({"1-052024.rar"}));
}

// The control channel goes over TLS, with the server's certificate checked. (This test server
// cannot carry TLS on its data channel, so the secured transfer itself is not exercised here.)
TEST_F(UploadXml, TlsIsUsedWhenTheServerOffersIt) {
  QTemporaryDir chaves;
  const QString cert = chaves.filePath("servidor.pem");
  // The client connects by address, so the certificate has to name IP 127.0.0.1. It is
  // self-signed, with key and certificate in one file, which lets that file serve the server and
  // later act as the client's CA.
  const int r = QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", cert,
                                              "-out", cert});
  ASSERT_EQ(r, 0);
  ServidorFtp servidor(cert);
  ASSERT_GT(servidor.porta, 0);
  // A rename needs the control channel alone, so it can be tried without a data transfer.
  QDir(servidor.raiz.path()).mkpath("p");
  QFile f(servidor.raiz.filePath("p/velho.rar"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  TConfiguracaoFtp cfg = servidor.configuracao();
  TClienteFtp semCa(cfg);  // an unknown issuer is refused, never passed over
  try {
    semCa.renomear("p", "velho.rar", "novo.rar");
    FAIL() << "an unverified certificate was accepted";
  } catch (const ErroFtp& e) {
    EXPECT_FALSE(e.texto().isEmpty());
  }
  cfg.arquivoCA = cert;
  // With plain FTP disallowed, the client cannot fall back to it, so the rename succeeds over TLS
  // or not at all.
  cfg.permitirSemTls = false;
  TClienteFtp ftp(cfg);
  // velho.rar has to be there still: had the refused attempt renamed it, this call would find
  // nothing to rename.
  ftp.renomear("p", "velho.rar", "novo.rar");
  EXPECT_TRUE(ftp.usouTls());
  EXPECT_EQ(semSorteio(servidor.arquivos("p")), QStringList({"novo.rar"}));
}

// TLS is required unless the station's setting says plain FTP on purpose: a plain server is refused
// before the password is sent, with a message that says why.
// The archive itself travels over TLS: a server that takes no file on a plain data channel gets it, and
// its certificate is checked.
TEST_F(UploadXml, TheArchiveIsSentOverTlsOnBothChannels) {
  QTemporaryDir chaves;
  const QString cert = chaves.filePath("servidor.pem");
  ASSERT_EQ(QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                          "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", cert,
                                          "-out", cert}),
            0);
  ServidorFtp servidor(cert, "servidor_ftps.py");
  ASSERT_GT(servidor.porta, 0);
  TConfiguracaoFtp cfg = servidor.configuracao();
  cfg.permitirSemTls = false;
  cfg.arquivoCA = cert;
  TClienteFtp ftp(cfg);
  const QByteArray arquivo(200000, 'x');
  const QString link = TNegFtp::UploadXml(ftp, arquivoLocal(local, "a.zip", arquivo), "11222333000181", "052024", "17", kBase);
  // The remote extension follows the local file: .zip here, .rar in the other tests.
  EXPECT_EQ(semSorteio(link), kBase + "17/11222333000181-052024.zip");
  EXPECT_TRUE(ftp.usouTls());
  // The content is compared byte for byte, so a transfer cut short would show.
  EXPECT_EQ(conteudo(servidor.raiz.filePath("httpdocs/Arquivos/XML/17/" + link.section('/', -1))), arquivo);
}

// The two clients differ only in permitirSemTls, so that setting alone explains why one is refused
// and the other uploads.
TEST_F(UploadXml, APlainServerIsRefusedUnlessTheStationAllowsIt) {
  ServidorFtp servidor;
  ASSERT_GT(servidor.porta, 0);
  TConfiguracaoFtp cfg = servidor.configuracao();
  cfg.permitirSemTls = false;
  EXPECT_FALSE(TConfiguracaoFtp().permitirSemTls) << "off by default";
  TClienteFtp ftp(cfg);
  try {
    TNegFtp::UploadXml(ftp, arquivoLocal(local, "a.rar", "x"), "1", "2", "5", kBase);
    FAIL() << "a plain server was accepted";
  } catch (const ErroFtp& e) {
    EXPECT_TRUE(e.texto().contains(QStringLiteral("não aceita conexão segura (TLS)"))) << e.texto().toStdString();
  }
  // A folder that was never created also lists as empty, so this holds whether the refusal came
  // before or after the folder was made.
  EXPECT_TRUE(servidor.arquivos("httpdocs/Arquivos/XML/5").isEmpty());
  cfg.permitirSemTls = true;
  TClienteFtp permitido(cfg);
  TNegFtp::UploadXml(permitido, arquivoLocal(local, "b.rar", "y"), "1", "2", "5", kBase);
  EXPECT_EQ(semSorteio(servidor.arquivos("httpdocs/Arquivos/XML/5")), QStringList({"1-2.rar"}));
  EXPECT_FALSE(permitido.usouTls());
}

}  // namespace
