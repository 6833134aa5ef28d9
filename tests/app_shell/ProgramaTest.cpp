/*
 * Runs the complete program entry, executarEntrada, on both databases and checks its return code,
 * the messages shown and how far the start got. Each test hands over an EntradaPrograma with the
 * folder, data module, connection view and a factory for the login window. The login classes here
 * end the program through TPrincipal::encerrar, one from inside the event loop and one before it
 * runs. Dialog answers must be queued before the call, because it returns only once the program
 * has ended.
 */
#include <QApplication>
#include <QTimer>

#include "AppShellTestSupport.h"
#include "app/data/TDModulo.h"
#include "app/program/ProgramaQuelvar.h"
#include "app/shell/TPrincipal.h"
#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

using appshelltest::ComPastaEBanco;
using appshelltest::responderPrimeiroAcesso;

// The login of the test: records what it found and ends the program with the code given.
class LoginTeste : public JanelaLogin {
 public:
  LoginTeste(TPrincipal& p, int codigo, QStringList& registro) : m_p(p), m_codigo(codigo), m_registro(registro) {}
  // Records the title at once but the visibility from a zero timer, which fires only when the
  // event loop runs; the order of the two entries therefore follows the start sequence.
  void mostrar() override {
    m_registro << m_p.windowTitle();
    QTimer::singleShot(0, &m_p, [this] {
      m_registro << (m_p.isVisible() ? QStringLiteral("principal visível") : QStringLiteral("principal oculta"));
      m_p.encerrar(m_codigo);
    });
  }

 private:
  TPrincipal& m_p;
  int m_codigo;
  QStringList& m_registro;
};

class Programa : public ComPastaEBanco {
 protected:
  // Passes plain pointers to the fixture's module and connection view, which the fixture keeps
  // owning. A test that replaces visaoConexao must do so before calling this, or the entry would
  // hold the old pointer.
  EntradaPrograma entrada(std::function<std::unique_ptr<JanelaLogin>(TPrincipal&)> login) {
    EntradaPrograma e;
    e.pasta = pasta.path();
    e.modulo = &modulo;
    e.visaoConexao = visaoConexao.get();
    e.criarLogin = std::move(login);
    return e;
  }
  TDModulo modulo;
  QStringList registro;
};

TEST_P(Programa, FirstStartBringsTheMainFormAndTheLoginThenTheLoopEnds) {
  ui::testing::ScriptedMessageService mensagens;
  responderPrimeiroAcesso(mensagens);
  const int codigo = executarEntrada(entrada([this](TPrincipal& p) { return std::make_unique<LoginTeste>(p, 0, registro); }));
  EXPECT_EQ(codigo, 0);
  // Guards the two indexed reads below: the title comes first, the visibility second.
  ASSERT_EQ(registro.size(), 2);
  EXPECT_TRUE(registro[0].startsWith(QStringLiteral("Software:  Quelvar,  versão: ")));
  EXPECT_EQ(registro[1], QStringLiteral("principal visível"));
  EXPECT_FALSE(modulo.Conexao.isOpen());
}

TEST_P(Programa, AnExceptionAtStartEndsWithItsMessage) {
  ui::testing::ScriptedMessageService mensagens;
  responderPrimeiroAcesso(mensagens);
  // The expected text is a fixed prefix followed by the what() of the exception thrown in the
  // login factory.
  mensagens.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("Exceção no ao inicializar a aplicação. Motivo: janela de login ausente"))
      .caption(QStringLiteral("Erro")).icon(ui::Icon::Error);
  const int codigo = executarEntrada(entrada([](TPrincipal&) -> std::unique_ptr<JanelaLogin> {
    throw std::runtime_error("janela de login ausente");
  }));
  EXPECT_EQ(codigo, 1);
}

TEST_P(Programa, UnreachableDatabaseEndsBeforeTheLogin) {
  ui::testing::ScriptedMessageService mensagens;
  // Points at a local port where no server is expected, whichever database the parameter names.
  // The failure is reported through the connection view, so its own message list is checked below.
  visaoConexao = std::make_unique<appshelltest::VisaoConexaoTeste>(
      QStringLiteral("Driver=PostgreSQL;Server=127.0.0.1;Port=1;Database=x;User ID=u;Password=p"));
  const int codigo = executarEntrada(entrada([this](TPrincipal& p) { return std::make_unique<LoginTeste>(p, 0, registro); }));
  EXPECT_EQ(codigo, 1);
  EXPECT_TRUE(registro.isEmpty());
  EXPECT_TRUE(visaoConexao->mensagens.contains(CriarIniSQL::textoSemConexao()));
}

TEST_P(Programa, CancelledFirstStartEndsBeforeTheLogin) {
  ui::testing::ScriptedMessageService mensagens;
  mensagens.expectInput(QStringLiteral("admin")).caption(PrimeiroAcesso::titulo());
  // An empty optional stands for a cancelled password prompt. Giving up is not an error, so the
  // entry returns 0 here, where an unreachable database returns 1.
  mensagens.expectInput(std::nullopt).echo(ui::Echo::Password);
  mensagens.expectMessage(ui::Button::Ok).text(PrimeiroAcesso::textoCancelado()).caption(PrimeiroAcesso::titulo());
  const int codigo = executarEntrada(entrada([this](TPrincipal& p) { return std::make_unique<LoginTeste>(p, 0, registro); }));
  EXPECT_EQ(codigo, 0);
  EXPECT_TRUE(registro.isEmpty());
  EXPECT_FALSE(modulo.Conexao.isOpen());
}

// A login that refuses while it opens (the copy limit, the certificate, the IBPT table): the program ends
// with the code given although the loop had not started yet.
class LoginQueRecusaAoAbrir : public JanelaLogin {
 public:
  LoginQueRecusaAoAbrir(TPrincipal& p, int codigo) : m_p(p), m_codigo(codigo) {}
  void mostrar() override {
    QTimer::singleShot(60000, &m_p, [] { QCoreApplication::exit(99); });  // a lost exit fails instead of hanging
    // Called while the window is still opening. A plain Qt exit has no effect before the loop
    // starts, so the request must be remembered and honoured later.
    m_p.encerrar(m_codigo);
  }

 private:
  TPrincipal& m_p;
  int m_codigo;
};

TEST_P(Programa, ExitAskedBeforeTheLoopRunsEndsTheProgram) {
  ui::testing::ScriptedMessageService mensagens;
  responderPrimeiroAcesso(mensagens);
  const int codigo = executarEntrada(entrada([](TPrincipal& p) { return std::make_unique<LoginQueRecusaAoAbrir>(p, 7); }));
  // 7 differs from the 0 and 1 of the other endings, so it can only be the code the login gave.
  EXPECT_EQ(codigo, 7);
  EXPECT_FALSE(modulo.Conexao.isOpen());
}

QUELVAR_BOTH_DATABASES(Programa);

}  // namespace
