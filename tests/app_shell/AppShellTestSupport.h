#pragma once
// A program folder and a fresh database (SQLite file or PostgreSQL) per test, with the widgets'
// application up first and the program folder pointed at by QUELVAR_HOME.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "app/data/CriarIniSQL.h"
#include "platform_db/DbTestSupport.h"
#include "platform_ui/TestApp.h"

namespace appshelltest {

// The connection dialog answered with the test database.
class VisaoConexaoTeste : public VisaoCriarIniSQL {
 public:
  explicit VisaoConexaoTeste(QString texto) : m_texto(std::move(texto)) {}
  void mensagem(const QString& texto, const QString&, Icone) override { mensagens << texto; }
  std::optional<QString> pedirConexao(const QString&) override {
    ++pedidos;
    return m_texto;
  }
  QStringList mensagens;
  int pedidos = 0;

 private:
  QString m_texto;
};

class ComPastaEBanco : public ::testing::TestWithParam<db::Driver> {
 protected:
  void SetUp() override {
    testsupport::testApp();
    ASSERT_TRUE(pasta.isValid());
    m_home = qgetenv("QUELVAR_HOME");
    qputenv("QUELVAR_HOME", pasta.path().toUtf8());
    banco = std::make_unique<testdb::ScratchDatabase>(GetParam());
    if (!banco->skipReason().isEmpty()) {
      if (testsupport::pgServerRequired()) FAIL() << "QUELVAR_PG_REQUIRED is set but no server is described";
      GTEST_SKIP() << banco->skipReason().toStdString();
    }
    visaoConexao = std::make_unique<VisaoConexaoTeste>(banco->connectionString());
  }
  void TearDown() override {
    banco.reset();
    if (m_home.isNull())
      qunsetenv("QUELVAR_HOME");
    else
      qputenv("QUELVAR_HOME", m_home);
  }
  QString arquivo(const QString& nome) const { return pasta.filePath(nome); }

  QTemporaryDir pasta;
  std::unique_ptr<testdb::ScratchDatabase> banco;
  std::unique_ptr<VisaoConexaoTeste> visaoConexao;

 private:
  QByteArray m_home;
};

}  // namespace appshelltest
