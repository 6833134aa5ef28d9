// First journey: a newcomer on a fresh machine, by keys alone, from the first start through the
// connection, the first access and the sample company to the login and a main window ready for work.
#include "journeys/Jornada.h"

#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using jornada::Programa;

const QString kConexao = QStringLiteral("Conexão");
const QString kDialogoConexao = QStringLiteral("Conexão com o banco de dados");
const QString kPrimeiroAcesso = QStringLiteral("Primeiro acesso");
const QString kLogin = QStringLiteral("Login de Acesso (Quelvar 1.0)");

class PrimeiroAcessoJornada : public ::testing::TestWithParam<db::Driver> {
protected:
  void SetUp() override {
    testdb::ensureApplication();
    m_banco = std::make_unique<testdb::ScratchDatabase>(GetParam());
    if (!m_banco->skipReason().isEmpty()) {
      if (testsupport::pgServerRequired()) FAIL() << "QUELVAR_PG_REQUIRED is set but no server is described";
      GTEST_SKIP() << m_banco->skipReason().toStdString();
    }
    ASSERT_TRUE(m_pasta.isValid());
    m_dados = m_pasta.filePath(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().mkpath(m_dados));
  }

  // The connection dialog, filled as a person would: SQLite keeps the proposed file; PostgreSQL is picked
  // with the arrow key and its fields typed in.
  void conectar(Programa &p) {
    p.digitarEm(kConexao, {});
    const QJsonObject dialogo = p.esperarJanela(kDialogoConexao);
    EXPECT_EQ(dialogo[QStringLiteral("foco")].toString(), QStringLiteral("rbSQLite"));
    if (GetParam() == db::Driver::SQLite) {
      p.tecla(kDialogoConexao, QStringLiteral("Return"));
      return;
    }
    const auto pg = testsupport::pgServerFromEnvironment();
    const db::ConnectionString cs = db::ConnectionString::parse(m_banco->connectionString());
    p.tecla(kDialogoConexao, QStringLiteral("Down"));
    for (const auto &[campo, valor] :
         {std::pair{"edtServidor", cs.server()}, std::pair{"edtPorta", QString::number(cs.port())},
          std::pair{"edtBanco", cs.database()}, std::pair{"edtUsuario", pg->user},
          std::pair{"edtSenha", pg->password}}) {
      p.tecla(kDialogoConexao, QStringLiteral("Tab"));
      EXPECT_EQ(p.esperarJanela(kDialogoConexao)[QStringLiteral("foco")].toString().toStdString(), campo);
      p.tecla(kDialogoConexao, QStringLiteral("Ctrl+A"));
      p.teclas(kDialogoConexao, valor);
    }
    p.tecla(kDialogoConexao, QStringLiteral("Return"));
  }

  std::unique_ptr<testdb::ScratchDatabase> m_banco;
  QTemporaryDir m_pasta;
  QString m_dados;
};

TEST_P(PrimeiroAcessoJornada, FromTheFirstStartToTheMainWindowByKeys) {
  Programa p(m_dados);
  conectar(p);

  p.digitarEm(kPrimeiroAcesso, QStringLiteral("admin"));  // administrator's name
  p.digitarEm(kPrimeiroAcesso, QStringLiteral("abc123")); // password
  p.digitarEm(kPrimeiroAcesso, QStringLiteral("abc123")); // confirmation
  p.digitarEm(kPrimeiroAcesso, QStringLiteral("S"), {});  // the sample company: "Sim"

  const QJsonObject login = p.esperarJanela(kLogin);
  EXPECT_TRUE(login[QStringLiteral("modal")].toBool());
  EXPECT_EQ(login[QStringLiteral("foco")].toString(), QStringLiteral("editUsuario"));
  p.teclas(kLogin, QStringLiteral("admin"));
  p.tecla(kLogin, QStringLiteral("Tab"));
  p.teclas(kLogin, QStringLiteral("abc123"));
  p.tecla(kLogin, QStringLiteral("Return"));

  // What this version lacks is told once each; the cash opening asks for a value: "Não".
  QStringList avisos;
  const QJsonObject principal = p.esperarPrincipal(&avisos);
  ASSERT_FALSE(principal.isEmpty()) << "the main window never came up ready; shown: "
                                    << QJsonDocument(p.janelas()).toJson(QJsonDocument::Compact).toStdString();
  for (const QString &a : avisos) std::printf("aviso na entrada: %s\n", a.toStdString().c_str());
  EXPECT_EQ(principal[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));
  EXPECT_TRUE(principal[QStringLiteral("focoHabilitado")].toBool());

  // Where it landed: the administrator in the database, the workstation's settings file with its cash
  // register, the data kept from other accounts.
  // The embedded database is the file the dialog proposed in the data folder.
  db::Connection c(GetParam() == db::Driver::SQLite
                       ? db::ConnectionString::sqlite(QDir(m_dados).filePath(QStringLiteral("quelvar.db"))).toString()
                       : m_banco->connectionString());
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("select count(*) from senha where dsNome = 'ADMIN'")).scalar().toInt(), 1);
  const QString ini = QDir(m_dados).filePath(QStringLiteral("Vandrel.ini"));
  ASSERT_TRUE(QFileInfo::exists(ini));
  EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("CAIXA/numero")).toString(), QStringLiteral("01"));
  EXPECT_EQ(QFileInfo(m_dados).permissions() & 0x0077, QFileDevice::Permissions()); // no group or other bits
  if (GetParam() == db::Driver::SQLite)
    for (const QString &f : QDir(m_dados).entryList({QStringLiteral("quelvar.db*")}, QDir::Files))
      EXPECT_EQ(QFileInfo(QDir(m_dados).filePath(f)).permissions() & 0x0077, QFileDevice::Permissions()) << f.toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(PrimeiroAcessoJornada);
