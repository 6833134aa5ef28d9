#pragma once
// A program folder and a fresh database (SQLite file or PostgreSQL) per test, with the widgets'
// application up first and the program folder pointed at by QUELVAR_HOME.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "app/data/CriarIniSQL.h"
#include "app/startup/PassosInicializacao.h"
#include "app/startup/PrimeiroAcesso.h"
#include "platform/db/Connection.h"
#include "platform_db/DbTestSupport.h"
#include "platform/ui/testing/ScriptedMessageService.h"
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

// Answers the first start of an empty database: the administrator, the password twice, then the
// sample company question.
inline void responderPrimeiroAcesso(ui::testing::ScriptedMessageService& m, const QString& nome = QStringLiteral("admin"),
                                    const QString& senha = QStringLiteral("abc123"), bool demonstracao = false) {
  m.expectInput(nome).caption(PrimeiroAcesso::titulo()).echo(ui::Echo::Normal);
  m.expectInput(senha).caption(PrimeiroAcesso::titulo()).echo(ui::Echo::Password);
  m.expectInput(senha).caption(PrimeiroAcesso::titulo()).echo(ui::Echo::Password);
  m.expectMessage(demonstracao ? ui::Button::Yes : ui::Button::No).text(PrimeiroAcesso::textoDemonstracao())
      .caption(PrimeiroAcesso::titulo()).defaultButton(ui::Button::No);
}

class ComPastaEBanco : public ::testing::TestWithParam<db::Driver> {
 protected:
  void SetUp() override {
    testsupport::testApp();
    ASSERT_TRUE(pasta.isValid());
    m_home = qgetenv("QUELVAR_HOME");
    qputenv("QUELVAR_HOME", pasta.path().toUtf8());
    banco = std::make_unique<testdb::ScratchDatabase>(GetParam(), modelo());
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
  // A fixture whose databases all start prepared the same way names its model here.
  virtual const testdb::Modelo* modelo() const { return nullptr; }

  QTemporaryDir pasta;
  std::unique_ptr<testdb::ScratchDatabase> banco;
  std::unique_ptr<VisaoConexaoTeste> visaoConexao;

 private:
  QByteArray m_home;
};

// The same with the test database open and its tables made by the program's schema steps.
class ComBancoAtualizado : public ComPastaEBanco {
 protected:
  void SetUp() override {
    ComPastaEBanco::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    conexao.setConnectionString(banco->connectionString());
    conexao.open();
  }
  // The program's schema steps, run once per test program into the model.
  const testdb::Modelo* modelo() const override {
    static const testdb::Modelo m{QStringLiteral("programa"), [](db::Connection& c) { PassosInicializacao::atualizarEsquema(c); }};
    return &m;
  }
  db::Connection conexao;
};

}  // namespace appshelltest
