/*
 * Checks how the program updates itself through its row in ProgramasVandrel: a newer signed
 * package is installed over the executable, and a missing or older row is filled from the running
 * build if that build is signed. The fixture creates a new key pair, writes the public half to a
 * file and puts a fake executable in a temporary folder, so tests can sign, alter or omit parts of
 * a package. Each run of AtualizacaoPrograma::executar reports a Resultado, which is compared with
 * the files and the row left behind. A refused version is remembered only if the caller copies
 * versaoRecusada back into cfg.
 */
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "app/data/TDModulo.h"
#include "app/startup/PassosInicializacao.h"
#include "app/update/AssinaturaPacote.h"
#include "app/update/AtualizacaoPrograma.h"
#include "app/update/TAtualizacao.h"
#include "platform/db/Query.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_db/DbTestSupport.h"
#include "platform_ui/TestApp.h"

namespace {

using ui::testing::ScriptedMessageService;

// The maker's signing key for the tests.
class ChaveDeAssinatura {
 public:
  // Generates a new P-256 key pair. The object owns it and frees it in the destructor, so it must
  // be used in place and not copied, or the key would be freed twice.
  ChaveDeAssinatura() : m_chave(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")) {}
  ~ChaveDeAssinatura() { EVP_PKEY_free(m_chave); }
  QByteArray assinar(const QByteArray& dados) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t tamanho = 0;
    EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, m_chave);
    // With a null buffer this call only reports the largest size the signature may need; the
    // second call does the signing and stores the real length.
    EVP_DigestSign(ctx, nullptr, &tamanho, reinterpret_cast<const unsigned char*>(dados.constData()), dados.size());
    QByteArray r(static_cast<qsizetype>(tamanho), '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(r.data()), &tamanho,
                   reinterpret_cast<const unsigned char*>(dados.constData()), dados.size());
    EVP_MD_CTX_free(ctx);
    // An ECDSA signature varies in length. If 72 bytes were reserved and 71 written, the spare
    // byte must go, or it would become part of the signature.
    r.resize(static_cast<qsizetype>(tamanho));
    return r;
  }
  // A package as the release signs it: program 13, its version and the executable's hash.
  QByteArray assinarPacote(const QString& versao, const QByteArray& binario) const {
    // 13 must match cfg.codigoSistema in the fixture, because the system code is part of what is
    // signed.
    return assinar(declaracaoDoPacote(13, versao, binario));
  }
  void gravarPublica(const QString& caminho) const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, m_chave);
    char* dados = nullptr;
    // Only lends a pointer into the BIO's own memory, so the bytes are written to the file before
    // BIO_free.
    const long n = BIO_get_mem_data(bio, &dados);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados, n);
    BIO_free(bio);
  }

 private:
  EVP_PKEY* m_chave;
};

// Returns an empty array when the file cannot be opened, so comparing with known non-empty content
// also proves that the file exists.
QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CompararVersao, FieldsCompareAsIntegers) {
  struct Caso { const char* versao; const char* atual; int esperado; };
  for (const Caso& c : {Caso{"4.0.10.2", "4.0.9.15", 1}, Caso{"4.0.9.15", "4.0.10.2", 0}, Caso{"1.2.3.4", "1.2.3.4", 2},
                        Caso{"2.0.0.0", "1.9.9.9", 1}, Caso{"1.0.0.1", "1.0.0.0", 1}})
    EXPECT_EQ(compararVersao(QString::fromUtf8(c.versao), QString::fromUtf8(c.atual)), c.esperado) << c.versao;
  // Too few fields and a field that is not a number both throw, so a malformed version is never
  // taken for an older or newer one.
  EXPECT_THROW(compararVersao(QStringLiteral("0"), QStringLiteral("1.0.0.0")), std::invalid_argument);
  EXPECT_THROW(compararVersao(QStringLiteral("1.a.0.0"), QStringLiteral("1.0.0.0")), std::invalid_argument);
  EXPECT_EQ(programaDoTitulo(QStringLiteral("quelvar")).codigo, 13);
  EXPECT_EQ(programaDoTitulo(QStringLiteral("quelvar")).token, QStringLiteral("Quelvar"));
  // An unknown title is reported by code 0, not by an exception.
  EXPECT_EQ(programaDoTitulo(QStringLiteral("outro")).codigo, 0);
}

class Atualizacao : public testdb::BothDatabases {
 protected:
  void SetUp() override {
    testsupport::testApp();
    BothDatabases::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it is checked
    // here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // The schema is brought up to date first, since the tests write to ProgramasVandrel.
    PassosInicializacao::atualizarEsquema(conn());
    cfg.executavel = pasta.filePath(QStringLiteral("quelvar"));
    cfg.versao = QStringLiteral("1.0.0.0");
    cfg.codigoSistema = 13;
    cfg.token = QStringLiteral("Quelvar");
    cfg.arquivoChavePublica = pasta.filePath(QStringLiteral("Atualizacao.pem"));
    chave.gravarPublica(cfg.arquivoChavePublica);
    // "programa antigo" is the content later compared to prove the executable was left alone; the
    // file is closed when exe goes out of scope.
    QFile exe(cfg.executavel);
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("programa antigo");
  }
  // Inserts the row a release would leave. The signature is passed separately from version and
  // binary so that a test can make them disagree, and the default flag of 1 offers the package for
  // installation.
  void linha(const QString& versao, const QByteArray& binario, const QByteArray& assinatura, int flag = 1) {
    auto q = conn().query(QStringLiteral("INSERT INTO ProgramasVandrel (cdSistema, nrVersao, dsBinary, Flag, dsAssinatura) "
                                         "VALUES (13, :v, :b, :f, :a)"));
    q.bind(QStringLiteral("v"), versao).bind(QStringLiteral("b"), binario).bind(QStringLiteral("f"), flag)
        .bind(QStringLiteral("a"), assinatura).exec();
  }
  // The build's own signature file, as the release leaves it beside the executable.
  void assinarExecutavel() {
    // Signs the version in cfg and the executable's present bytes, so it has to be called again
    // after cfg.versao changes.
    QFile sig(cfg.executavel + QStringLiteral(".sig"));
    ASSERT_TRUE(sig.open(QIODevice::WriteOnly));
    sig.write(chave.assinarPacote(cfg.versao, ler(cfg.executavel)));
  }
  QString versaoNoBanco() {
    return conn().query(QStringLiteral("SELECT nrVersao FROM ProgramasVandrel WHERE cdSistema = 13")).scalar().toString();
  }

  QTemporaryDir pasta;
  ChaveDeAssinatura chave;
  ConfiguracaoAtualizacao cfg;
};

TEST_P(Atualizacao, InstallsASignedPackageAndKeepsTheBackup) {
  const QByteArray novo("programa novo");
  linha(QStringLiteral("1.0.1.0"), novo, chave.assinarPacote(QStringLiteral("1.0.1.0"), novo));
  ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("Quelvar foi atualizado(a).\rAs alterações terão efeito após sua reinicialização."));
  AtualizacaoPrograma a(cfg);
  EXPECT_EQ(a.executar(conn()), AtualizacaoPrograma::Resultado::Instalado);
  // 1 goes with the success message and 2 with the failure message, as the next test shows.
  EXPECT_EQ(a.opcaoMsg(), 1);
  EXPECT_EQ(ler(cfg.executavel), novo);
  EXPECT_EQ(ler(pasta.filePath(QStringLiteral("OLD_quelvar"))), QByteArray("programa antigo"));
  // The package comes from the database as plain bytes, so the permission to run has to be set on
  // the new file.
  EXPECT_TRUE(QFile(cfg.executavel).permissions() & QFileDevice::ExeOwner);
}

TEST_P(Atualizacao, RefusesATamperedOrUnsignedPackage) {
  const QByteArray novo("programa novo");
  // The signature was made for "programa novo" but the row holds "programa nov0"; one changed byte
  // is enough to refuse it.
  linha(QStringLiteral("1.0.1.0"), QByteArray("programa nov0"), chave.assinarPacote(QStringLiteral("1.0.1.0"), novo));
  ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok).text(AtualizacaoPrograma::textoFalha()).caption(QStringLiteral("Erro"))
      .icon(ui::Icon::Error);
  AtualizacaoPrograma a(cfg);
  EXPECT_EQ(a.executar(conn()), AtualizacaoPrograma::Resultado::Falhou);
  EXPECT_EQ(a.opcaoMsg(), 2);
  EXPECT_EQ(ler(cfg.executavel), QByteArray("programa antigo"));
  // No backup exists because the refusal comes before the installed program is touched.
  EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("OLD_quelvar"))));

  conn().exec(QStringLiteral("UPDATE ProgramasVandrel SET dsAssinatura = NULL"));
  mensagens.expectMessage(ui::Button::Ok).text(AtualizacaoPrograma::textoFalha());
  // A new object with the same cfg knows nothing of the earlier refusal, so the failure is
  // reported again.
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Falhou);
  EXPECT_EQ(ler(cfg.executavel), QByteArray("programa antigo"));
  // The two files are the executable and the public key; hidden ones are listed as well, so a
  // leftover temporary file would be counted.
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

// Walks one row through its life: created, equal, older than the running build, then newer but not
// offered. Each step depends on the state left by the one before.
TEST_P(Atualizacao, CreatesTheRowUploadsANewerOneAndLeavesAFlagZeroAlone) {
  ScriptedMessageService mensagens;
  assinarExecutavel();
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Criado);
  EXPECT_EQ(versaoNoBanco(), QStringLiteral("1.0.0.0"));
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Nada) << "equal versions";
  cfg.versao = QStringLiteral("1.0.2.0");
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Nada)
      << "a signature of another version is never offered";
  assinarExecutavel();
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Enviado);
  EXPECT_EQ(versaoNoBanco(), QStringLiteral("1.0.2.0"));
  conn().exec(QStringLiteral("UPDATE ProgramasVandrel SET nrVersao = '9.0.0.0', Flag = NULL"));
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Nada) << "null flag counts as 0";
  // Here the flag does offer the package, but there is no version to compare, so the run ends
  // without a message or a change.
  conn().exec(QStringLiteral("UPDATE ProgramasVandrel SET nrVersao = NULL, Flag = 1"));
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Nada) << "a null version fails";
  EXPECT_EQ(ler(cfg.executavel), QByteArray("programa antigo"));
}

// Without a .sig file the build neither creates the row nor replaces an older one.
TEST_P(Atualizacao, AnUnsignedBuildIsNeverUploaded) {
  ScriptedMessageService mensagens;
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Nada);
  EXPECT_EQ(conn().query(QStringLiteral("SELECT count(*) FROM ProgramasVandrel")).scalar().toInt(), 0);
  assinarExecutavel();
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Criado);
  cfg.versao = QStringLiteral("1.0.2.0");
  QFile::remove(cfg.executavel + QStringLiteral(".sig"));
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Nada)
      << "an unsigned build never replaces a signed one";
  EXPECT_EQ(versaoNoBanco(), QStringLiteral("1.0.0.0"));
  EXPECT_TRUE(assinaturaValida(
      declaracaoDoPacote(13, QStringLiteral("1.0.0.0"), ler(cfg.executavel)), conn().query(QStringLiteral("SELECT dsAssinatura FROM ProgramasVandrel")).scalar().toByteArray(),
      cfg.arquivoChavePublica));
}

TEST_P(Atualizacao, ARefusedPackageIsReportedOnceAndSkippedUntilANewerOne) {
  linha(QStringLiteral("1.0.1.0"), QByteArray("programa novo"), QByteArray());
  ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok).text(AtualizacaoPrograma::textoFalha());
  AtualizacaoPrograma a(cfg);
  EXPECT_EQ(a.executar(conn()), AtualizacaoPrograma::Resultado::Falhou);
  EXPECT_EQ(a.versaoRecusada(), QStringLiteral("1.0.1.0"));
  // Confirms that the first message was really shown before the next run, which must show none.
  mensagens.verify();
  // Carrying the refused version over to the next run is the caller's task; without it the same
  // failure would be announced every time.
  cfg.versaoRecusada = a.versaoRecusada();
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Nada) << "said once";
  const QByteArray novo("programa mais novo");
  conn().query(QStringLiteral("UPDATE ProgramasVandrel SET nrVersao = '1.0.2.0', dsBinary = :b, dsAssinatura = :a"))
      .bind(QStringLiteral("b"), novo).bind(QStringLiteral("a"), chave.assinarPacote(QStringLiteral("1.0.2.0"), novo)).exec();
  mensagens.expectMessage(ui::Button::Ok).textContains(QStringLiteral("foi atualizado(a)."));
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Instalado);
  EXPECT_EQ(ler(cfg.executavel), novo);
}

// A build signed for one version is no package of another: an older signed build offered under a
// newer number, or its version string changed, is refused; an older version is never installed.
TEST_P(Atualizacao, AnOlderSignedBuildOrATamperedVersionIsRefused) {
  const QByteArray velho("programa mais velho");
  linha(QStringLiteral("0.9.0.0"), velho, chave.assinarPacote(QStringLiteral("0.9.0.0"), velho));
  ScriptedMessageService mensagens;
  EXPECT_NE(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Instalado);
  EXPECT_EQ(ler(cfg.executavel), QByteArray("programa antigo"));
  EXPECT_EQ(versaoNoBanco(), QStringLiteral("0.9.0.0")) << "an unsigned running build uploads nothing";
  conn().exec(QStringLiteral("UPDATE ProgramasVandrel SET nrVersao = '9.0.0.0'"));
  mensagens.expectMessage(ui::Button::Ok).text(AtualizacaoPrograma::textoFalha());
  AtualizacaoPrograma a(cfg);
  EXPECT_EQ(a.executar(conn()), AtualizacaoPrograma::Resultado::Falhou);
  EXPECT_EQ(a.versaoRecusada(), QStringLiteral("9.0.0.0"));
  EXPECT_EQ(ler(cfg.executavel), QByteArray("programa antigo"));
  EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("OLD_quelvar"))));
}

// A good package that cannot be written beside the executable is said once, then skipped.
TEST_P(Atualizacao, APackageThatCannotBeInstalledIsReportedOnce) {
  const QByteArray novo("programa novo");
  linha(QStringLiteral("1.0.1.0"), novo, chave.assinarPacote(QStringLiteral("1.0.1.0"), novo));
  // The folder "sumiu" does not exist, so the signature passes and it is the writing that fails.
  cfg.executavel = pasta.filePath(QStringLiteral("sumiu/quelvar"));
  ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok).text(AtualizacaoPrograma::textoFalha());
  AtualizacaoPrograma a(cfg);
  EXPECT_EQ(a.executar(conn()), AtualizacaoPrograma::Resultado::Falhou);
  mensagens.verify();
  // A failed installation records its version just as a bad signature does, so the next run skips
  // it quietly.
  cfg.versaoRecusada = a.versaoRecusada();
  EXPECT_EQ(AtualizacaoPrograma(cfg).executar(conn()), AtualizacaoPrograma::Resultado::Nada) << "said once";
}

TEST_P(Atualizacao, TimerRunsOnItsOwnThreadAndConnection) {
  const QByteArray novo("programa novo");
  linha(QStringLiteral("2.0.0.0"), novo, chave.assinarPacote(QStringLiteral("2.0.0.0"), novo));
  TDModulo modulo;
  // The module only receives the connection string; the timer's work opens a connection of its
  // own, and the last check confirms that this one was never opened.
  modulo.Conexao.setConnectionString(connectionString());
  ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok).textContains(QStringLiteral("foi atualizado(a)."));
  TimerAtualizacao timer(modulo, cfg, 10);
  QEventLoop laco;
  int resultado = -1;
  // The loop object is the receiver context, so a signal emitted on another thread is queued to
  // this one, where it is allowed to stop the timer. Stopping it prevents a second run before the
  // loop ends.
  QObject::connect(&timer, &TimerAtualizacao::execucaoTerminada, &laco, [&](int r) {
    resultado = r;
    timer.tmrAtualizacao.stop();
    laco.quit();
  });
  // Ends the wait after 30 seconds if the signal never comes; resultado is then still -1 and the
  // comparison fails instead of the test hanging.
  QTimer::singleShot(30000, &laco, &QEventLoop::quit);
  timer.iniciar();
  laco.exec();
  EXPECT_EQ(resultado, static_cast<int>(AtualizacaoPrograma::Resultado::Instalado));
  EXPECT_EQ(ler(cfg.executavel), novo);
  EXPECT_FALSE(modulo.Conexao.isOpen()) << "the main connection is never used";
}

// An empty path, a missing file and a file with PEM markers around rubbish must all give false,
// without an exception. The good key is then accepted, which shows that the earlier refusals came
// from the key and not from the signature.
TEST(AssinaturaPacote, NoKeyFileOrGarbageKeyNeverValidates) {
  QTemporaryDir pasta;
  ChaveDeAssinatura chave;
  const QByteArray dados("x");
  EXPECT_FALSE(assinaturaValida(dados, chave.assinar(dados), QString()));
  EXPECT_FALSE(assinaturaValida(dados, chave.assinar(dados), pasta.filePath(QStringLiteral("falta.pem"))));
  QFile f(pasta.filePath(QStringLiteral("lixo.pem")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("-----BEGIN PUBLIC KEY-----\nlixo\n-----END PUBLIC KEY-----\n");
  // Closed first so that the rubbish is on disk when the validation opens the file by name.
  f.close();
  EXPECT_FALSE(assinaturaValida(dados, chave.assinar(dados), f.fileName()));
  chave.gravarPublica(pasta.filePath(QStringLiteral("ok.pem")));
  EXPECT_TRUE(assinaturaValida(dados, chave.assinar(dados), pasta.filePath(QStringLiteral("ok.pem"))));
  EXPECT_FALSE(assinaturaValida(dados, QByteArray(), pasta.filePath(QStringLiteral("ok.pem"))));
}

QUELVAR_BOTH_DATABASES(Atualizacao);

}  // namespace
