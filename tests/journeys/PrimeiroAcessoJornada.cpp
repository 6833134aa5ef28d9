// First journey: a newcomer on a fresh machine, by keys alone, from the first start through the
// connection, the first access and the sample company to the login and a main window ready for work.
#include "journeys/Entrada.h"

#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

using jornada::Programa;

class PrimeiroAcessoJornada : public jornada::PastaNova {};

TEST_P(PrimeiroAcessoJornada, FromTheFirstStartToTheMainWindowByKeys) {
  Programa p(m_dados);
  jornada::conectar(p, GetParam(), *m_banco);
  // What this version lacks is told once each; the cash opening asks for a value: "Não".
  QStringList avisos;
  const QJsonObject principal = jornada::primeiroAcessoELogin(p, &avisos);
  ASSERT_FALSE(principal.isEmpty());
  for (const QString &a : avisos) std::printf("aviso na entrada: %s\n", a.toStdString().c_str());
  EXPECT_EQ(principal[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));
  EXPECT_TRUE(principal[QStringLiteral("focoHabilitado")].toBool());

  // Where it landed: the administrator in the database, the workstation's settings file with its cash
  // register, the data kept from other accounts.
  // The embedded database is the file the dialog proposed in the data folder.
  db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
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
