/*
 * Runs CriarIniSQL::executar against a temporary folder and a scripted message service, and checks
 * both the prompts it raises and the ConfSQL.ini it leaves behind. The first fixture runs on
 * SQLite and PostgreSQL: one test fills the dialog and then starts again from the stored file, the
 * other stores an unusable connection beforehand. The second fixture covers starts that fail
 * before a database is opened, and the dialog's connection text. The stored path goes through
 * CifrarConexao with the key that ChaveInstalacao::ler returns for the same folder, so writing and
 * checking must use one folder. Expected prompts are queued before executar runs.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/data/ChaveInstalacao.h"
#include "app/data/CifrarConexao.h"
#include "app/data/CriarIniSQL.h"
#include "app/data/DialogoConexao.h"
#include "app/data/VisaoCriarIniSQLQt.h"
#include "app_data/AppDataTestSupport.h"
#include "platform/core/ArquivoIni.h"
#include "platform/db/Query.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_db/DbTestSupport.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <sys/stat.h>

using ui::testing::ScriptedMessageService;

namespace {

class CriarIniSQLTest : public testdb::BothDatabases {
 protected:
  // Widgets need a QApplication, so ensureWidgets comes before the base set-up and before a test
  // creates its dialog.
  void SetUp() override {
    appdatatest::ensureWidgets();
    BothDatabases::SetUp();
  }
  QString confSql() const { return QDir(pasta.path()).filePath(QStringLiteral("ConfSQL.ini")); }
  // Returns the value as stored, still encrypted; callers decode it with the folder's key.
  QString storedPath() const {
    return ArquivoIni(confSql()).lerTexto(QStringLiteral("BD"), QStringLiteral("Path"));
  }
  // Fills the dialog with the test's database.
  int fill(QDialog& d) {
    // A dialog of another type is answered as cancelled, so executar returns false and the calling
    // test fails instead of dereferencing null.
    auto* dialogo = dynamic_cast<DialogoConexao*>(&d);
    if (!dialogo) return QDialog::Rejected;
    const auto cs = db::ConnectionString::parse(connectionString());
    if (cs.driver() == db::Driver::SQLite) {
      // The untouched dialog must already offer SQLite with quelvar.db inside the folder; only
      // after that check is the file replaced by the test's own database.
      EXPECT_TRUE(dialogo->opcaoSQLite()->isChecked());
      EXPECT_EQ(dialogo->campoArquivo()->text(), QDir(pasta.path()).filePath(QStringLiteral("quelvar.db")));
      dialogo->campoArquivo()->setText(cs.database());
    } else {
      dialogo->opcaoPostgres()->setChecked(true);
      dialogo->campoServidor()->setText(cs.server());
      dialogo->campoPorta()->setValue(cs.port());
      dialogo->campoBanco()->setText(cs.database());
      dialogo->campoUsuario()->setText(cs.user());
      dialogo->campoSenha()->setText(cs.password());
    }
    // The returned code stands in for the button a user would press, so the values set above count
    // as confirmed.
    return QDialog::Accepted;
  }
  void expectUnreachable(ScriptedMessageService& script) {
    script.expectMessage(ui::Button::Ok)
        .text(CriarIniSQL::textoSemConexao())
        .caption(QStringLiteral("Atenção"))
        .icon(ui::Icon::Warning);
  }

  // Each test gets a new fixture and so a new empty folder, which is what makes executar see a
  // first start.
  QTemporaryDir pasta;
  db::Connection conexao;
};

TEST_P(CriarIniSQLTest, FirstStartAsksWritesOwnerOnlyHexAndConnects) {
  ScriptedMessageService script;
  script.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("Configure a Conexão com o Banco de Dados"))
      .caption(QStringLiteral("Conexão"))
      .icon(ui::Icon::Warning);
  // Queued after the message because the user is first told to configure the connection and then
  // sees the dialog.
  script.expectModal([this](QDialog& d) { return fill(d); });
  VisaoCriarIniSQLQt visao(pasta.path());
  ASSERT_TRUE(CriarIniSQL(conexao, visao, pasta.path()).executar());
  script.verify();
  EXPECT_TRUE(conexao.isOpen());
  // An open flag alone could mislead, so a bound query makes a round trip: 1 + 1 must come back as
  // 2.
  db::Query q(conexao, QStringLiteral("SELECT 1 + :n"));
  q.bind(QStringLiteral("n"), 1);
  EXPECT_EQ(q.scalar().toInt(), 2);

  ASSERT_TRUE(QFile::exists(confSql()));
  // Plain stat gives the real mode bits; masking with 0777 drops the file type, and 0600 means
  // read and write for the owner and nothing for group or others.
  struct stat st {};
  ASSERT_EQ(stat(confSql().toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const QString path = storedPath();
  // Requires one or more pairs of uppercase hex digits: "4A0F" matches, while "4a0f", "4A0" and an
  // empty value do not.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2})+$")).match(path).hasMatch()) << path.toStdString();
  const QString chave = ChaveInstalacao::ler(pasta.path());
  // Both sides are parsed first, so the comparison is between connection settings and not between
  // two spellings of the text.
  EXPECT_EQ(db::ConnectionString::parse(CifrarConexao(QStringLiteral("D"), path, chave)),
            db::ConnectionString::parse(connectionString()));
  EXPECT_FALSE(path.contains(QStringLiteral("Password")));

  // Next start: no prompt, same connection.
  db::Connection outra;
  ScriptedMessageService quiet;
  // The same folder now holds ConfSQL.ini, so a second, separate connection must open from the
  // file alone.
  ASSERT_TRUE(CriarIniSQL(outra, visao, pasta.path()).executar());
  EXPECT_TRUE(outra.isOpen());
  EXPECT_TRUE(quiet.prompts().isEmpty());
}

TEST_P(CriarIniSQLTest, UnreachableDatabaseShowsTheMessageAndEnds) {
  auto cs = db::ConnectionString::parse(connectionString());
  // SQLite creates a missing file but not a missing folder, so the path has to lie in a folder
  // that does not exist for opening to fail; PostgreSQL is given a wrong password instead.
  if (cs.driver() == db::Driver::SQLite)
    cs.setValue(QStringLiteral("Database"), QStringLiteral("/pasta/que/nao/existe/quelvar.db"));
  else
    cs.setValue(QStringLiteral("Password"), QStringLiteral("senha errada"));
  // The file is written before executar runs, encrypted with this folder's key, so the start
  // decodes it normally and fails only at connecting. No dialog is queued because none is
  // expected.
  ArquivoIni(confSql(), ArquivoIni::Acesso::SomenteDono)
      .gravarTexto(QStringLiteral("BD"), QStringLiteral("Path"),
                   CifrarConexao(QStringLiteral("C"), cs.toString(), ChaveInstalacao::ler(pasta.path())));
  ScriptedMessageService script;
  expectUnreachable(script);
  VisaoCriarIniSQLQt visao(pasta.path());
  EXPECT_FALSE(CriarIniSQL(conexao, visao, pasta.path()).executar());
  EXPECT_FALSE(conexao.isOpen());
}

// Runs every TEST_P of the fixture once per driver, with the driver's label in the test name.
INSTANTIATE_TEST_SUITE_P(Db, CriarIniSQLTest, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         ::testdb::driverLabel);

// The cases below need no server: they end before any database is reached.
class CriarIniSQLSemBanco : public ::testing::Test {
 protected:
  void SetUp() override { appdatatest::ensureWidgets(); }
  QString confSql() const { return QDir(pasta.path()).filePath(QStringLiteral("ConfSQL.ini")); }
  QTemporaryDir pasta;
  db::Connection conexao;
  ScriptedMessageService script;
};

// Cancelling still leaves a ConfSQL.ini behind: its path decodes to exactly the text of semente(),
// although executar returns false.
TEST_F(CriarIniSQLSemBanco, CancelledDialogStoresTheSeedAndEnds) {
  script.expectMessage(ui::Button::Ok).text(CriarIniSQL::textoConfigure());
  script.expectModal(QDialog::Rejected);
  script.expectMessage(ui::Button::Ok).text(CriarIniSQL::textoSemConexao()).caption(QStringLiteral("Atenção"));
  VisaoCriarIniSQLQt visao(pasta.path());
  EXPECT_FALSE(CriarIniSQL(conexao, visao, pasta.path()).executar());
  const QString path = ArquivoIni(confSql()).lerTexto(QStringLiteral("BD"), QStringLiteral("Path"));
  EXPECT_EQ(CifrarConexao(QStringLiteral("D"), path, ChaveInstalacao::ler(pasta.path())), CriarIniSQL::semente());
}

TEST_F(CriarIniSQLSemBanco, UnreadableOrMalformedFileEndsWithTheMessages) {
  struct Case {
    // An empty text selects the folder case, so a file with no content at all cannot be expressed
    // here.
    QString conteudo;  // empty: ConfSQL.ini is a folder
    bool erroArquivo;
  };
  // Only the folder counts as a load error and shows two messages. Text that is not hex, an empty
  // Path and a missing BD section load without that error and show just the connection message.
  for (const Case& c : QList<Case>{{QString(), true},
                                   {QStringLiteral("[BD]\nPath=nao-e-hexadecimal\n"), false},
                                   {QStringLiteral("[BD]\nPath=\n"), false},
                                   {QStringLiteral("[Outra]\nX=1\n"), false}}) {
    // A new folder per case keeps the ConfSQL.ini of one case from reaching the next.
    QTemporaryDir p;
    const QString arquivo = QDir(p.path()).filePath(QStringLiteral("ConfSQL.ini"));
    if (c.conteudo.isEmpty()) {
      ASSERT_TRUE(QDir(p.path()).mkdir(QStringLiteral("ConfSQL.ini")));
    } else {
      // The file object ends with this block, which closes it and writes its buffer out before
      // executar reads the file.
      QFile f(arquivo);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.conteudo.toUtf8());
    }
    if (c.erroArquivo)
      script.expectMessage(ui::Button::Ok)
          .text(QStringLiteral("Erro ao carregar o arquivo de Inicialização. \nEntre em contato com o Suporte do Sistema!"))
          .caption(QStringLiteral("Erro"))
          .icon(ui::Icon::Error);
    // Queued after the load error, since the connection message comes last in the case that shows
    // both.
    script.expectMessage(ui::Button::Ok)
        .text(QStringLiteral("Não foi possível conectar com o banco de dados.\nEntre em contato com o suporte do sistema"))
        .caption(QStringLiteral("Atenção"))
        .icon(ui::Icon::Warning);
    VisaoCriarIniSQLQt visao(p.path());
    EXPECT_FALSE(CriarIniSQL(conexao, visao, p.path()).executar()) << c.conteudo.toStdString();
    // Verifying inside the loop ties an unanswered expectation to its own case, before the next
    // one adds more to the shared script.
    script.verify();
  }
}

TEST_F(CriarIniSQLSemBanco, DialogYieldsOurConnectionStringForm) {
  // Built from the seed and left untouched, the dialog must return the same text as
  // ConnectionString::sqlite for quelvar.db in the folder.
  DialogoConexao sqlite(CriarIniSQL::semente(), pasta.path());
  EXPECT_TRUE(sqlite.opcaoSQLite()->isChecked());
  EXPECT_EQ(sqlite.connectionString(),
            db::ConnectionString::sqlite(QDir(pasta.path()).filePath(QStringLiteral("quelvar.db"))).toString());
  // The password contains a semicolon, which would end the value if it were not quoted; reading it
  // into the dialog and back must keep it whole.
  DialogoConexao pg(QStringLiteral("Driver=PostgreSQL;Server=srv;Port=6543;Database=loja;User ID=u;Password=\"a;b\""),
                    pasta.path());
  EXPECT_TRUE(pg.opcaoPostgres()->isChecked());
  // Choosing PostgreSQL switches the file field off, as it has no meaning for a server connection.
  EXPECT_FALSE(pg.campoArquivo()->isEnabled());
  const auto cs = db::ConnectionString::parse(pg.connectionString());
  EXPECT_EQ(cs.driver(), db::Driver::PostgreSQL);
  EXPECT_EQ(cs.server(), QStringLiteral("srv"));
  EXPECT_EQ(cs.port(), 6543);
  EXPECT_EQ(cs.password(), QStringLiteral("a;b"));
}

}  // namespace
