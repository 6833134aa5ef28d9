// The connection dialog as a person uses it: keys and clicks on the shown window, and the files the
// program protects once it is connected.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/data/CriarIniSQL.h"
#include "app/data/DialogoConexao.h"
#include "app/data/ProtecaoArquivos.h"
#include "app_data/AppDataTestSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The dialog must contain a button box with an Ok button, because neither lookup is checked for
// null.
QPushButton* botaoOk(QDialog& d) {
  return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

TEST(DialogoConexaoTela, ServerChosenByArrowAndTypedInAcceptsWithTheMouse) {
  appdatatest::ensureWidgets();
  QTemporaryDir pasta;
  DialogoConexao d(CriarIniSQL::semente(), pasta.path());
  // Starts as neither Accepted nor Rejected, so only the value returned by exec can satisfy the
  // check.
  int resultado = -1;
  // exec blocks until the dialog closes, so the user's actions are queued here and run inside its
  // event loop. A failed ASSERT leaves only this lambda and not the test, which is why a second
  // timer closes the dialog.
  QTimer::singleShot(0, &d, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
    ASSERT_EQ(QApplication::focusWidget(), d.opcaoSQLite());
    // The arrow key moves within the radio group and checks the button it lands on, so one key
    // both selects PostgreSQL and disables the file field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(d.opcaoPostgres()->isChecked());
    EXPECT_FALSE(d.campoArquivo()->isEnabled());
    // The texts follow the tab order: server, port, database, user, password. The disabled file
    // field must be skipped, otherwise every text lands one field too early.
    for (const char* texto : {"srv.loja", "6543", "loja", "caixa", "s;e\"gredo"}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* campo = QApplication::focusWidget();
      ASSERT_TRUE(campo && campo->isEnabled() && campo->isVisible()) << texto;
      // Selecting everything first makes the typed text replace what the field already holds, such
      // as the port's current number.
      QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(campo, QString::fromUtf8(texto));
    }
    ASSERT_TRUE(botaoOk(d)->isEnabled());
    QTest::mouseClick(botaoOk(d), Qt::LeftButton);
  });
  QTimer::singleShot(60000, &d, &QDialog::reject); // a failed step above leaves it open
  d.show();
  resultado = d.exec();
  EXPECT_EQ(resultado, QDialog::Accepted);
  // Parsing the result shows that a password with a semicolon and a quote survives the dialog's
  // quoting.
  const auto cs = db::ConnectionString::parse(d.connectionString());
  EXPECT_EQ(cs.driver(), db::Driver::PostgreSQL);
  EXPECT_EQ(cs.server(), QStringLiteral("srv.loja"));
  EXPECT_EQ(cs.port(), 6543);
  EXPECT_EQ(cs.database(), QStringLiteral("loja"));
  EXPECT_EQ(cs.user(), QStringLiteral("caixa"));
  EXPECT_EQ(cs.password(), QStringLiteral("s;e\"gredo"));
}

TEST(DialogoConexaoTela, AnEmptyFileNameDisablesOkAndEscCancels) {
  appdatatest::ensureWidgets();
  QTemporaryDir pasta;
  DialogoConexao d(CriarIniSQL::semente(), pasta.path());
  QTimer::singleShot(0, &d, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
    // Clicking gives the file field the focus as a user would; the keys that follow then empty it,
    // and Ok must go off at once.
    QTest::mouseClick(d.campoArquivo(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), d.campoArquivo());
    QTest::keyClick(d.campoArquivo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d.campoArquivo(), Qt::Key_Delete);
    EXPECT_FALSE(botaoOk(d)->isEnabled());
    QTest::keyClick(d.campoArquivo(), Qt::Key_Escape);
  });
  // The fallback ends with 99 because reject() would give the same result as Esc and hide a key
  // that did nothing.
  QTimer::singleShot(60000, &d, [&d] { d.done(99); }); // never reached when Esc works
  d.show();
  EXPECT_EQ(d.exec(), QDialog::Rejected);
}

TEST(ProtecaoArquivos, TheDataFolderAndTheEmbeddedDatabaseAreTheOwnersAlone) {
  QTemporaryDir pasta;
  // Qt keeps one hex digit each for owner, current user, group and others, so 0x7755 corresponds
  // to mode 0755 and lets everyone list the folder.
  ASSERT_TRUE(QFile::setPermissions(pasta.path(), QFileDevice::Permissions(0x7755)));
  // Under mask 022 new files normally come out as 0644, readable by others. The mask belongs to
  // the whole process, so the old one is kept and put back at the end.
  const mode_t antes = ::umask(022);
  protegerPastaDeDados(pasta.path());
  // 0x0077 selects the group and other digits; an empty result means that nobody but the owner has
  // access.
  EXPECT_EQ(QFileInfo(pasta.path()).permissions() & 0x0077, QFileDevice::Permissions());
  const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("quelvar.db"));
  {
    QFile f(arquivo + "-journal"); // left by an earlier run, before the folder was protected
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QFile::setPermissions(f.fileName(), QFileDevice::Permissions(0x6644)));
  }
  db::Connection c(db::ConnectionString::sqlite(arquivo).toString());
  c.open();
  // WAL mode makes SQLite keep -wal and -shm files beside the database, and the table creation
  // that follows writes through them.
  c.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
  c.exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
  protegerArquivosDoBanco(c);
  // The empty suffix is the database file itself. Files that SQLite does not have at this moment
  // are skipped, and the check runs before close because closing the last connection normally
  // removes -wal and -shm.
  for (const char* lado : {"", "-wal", "-shm", "-journal"})
    if (QFileInfo::exists(arquivo + lado))
      EXPECT_EQ(QFileInfo(arquivo + lado).permissions() & 0x0077, QFileDevice::Permissions()) << lado;
  c.close();
  ::umask(antes);
}

}  // namespace
