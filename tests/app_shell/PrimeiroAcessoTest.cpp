/*
 * Follows the first start on a database without users: it asks for the administrator's name, the
 * password twice and whether to load a sample company, and writes the user, the rights and the
 * employee. Each test scripts those prompts in the order they must appear, runs the step once or
 * more, and reads the tables to see what was kept. The same weight is given to what must not be
 * kept: a cancelled or refused attempt has to leave no user and no right behind.
 */
#include <optional>

#include "AppShellTestSupport.h"
#include "app/permissions/SenhaUsuario.h"
#include "app/startup/PrimeiroAcesso.h"
#include "domain/schema/PrimeiroUso.h"
#include "platform/db/Query.h"

namespace {

using appshelltest::responderPrimeiroAcesso;
using ui::Button;
using ui::testing::ScriptedMessageService;

class PrimeiroAcessoTest : public appshelltest::ComBancoAtualizado {
 protected:
  int contar(const QString& sql) { return conexao.query(sql).scalar().toInt(); }
  // Gives the password as stored, ciphered, so it is compared with the cipher of the typed one and
  // never with the plain text.
  QString senhaGravada(const QString& nome) {
    auto q = conexao.query(QStringLiteral("SELECT dsSenha FROM Senha WHERE dsNome = :n"));
    q.bind(QStringLiteral("n"), nome);
    return q.scalar().toString();
  }
  // `pessoasAntes`: the employee rows already there (the sample company brings its salesman).
  void nadaCriado(int pessoasAntes = 0) {
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Senha")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Permissao")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Pessoa WHERE Ser = 'U'")), pessoasAntes);
  }
};

// The name arrives as "  gerente " and is stored trimmed and in capitals. The first scripted
// service ends with its block, so the one for the second run starts with no prompts recorded and
// can show that none was opened.
TEST_P(PrimeiroAcessoTest, CreatesTheAdministratorWithTheLoginsPasswordAndAsksNoMore) {
  {
    ScriptedMessageService m;
    responderPrimeiroAcesso(m, QStringLiteral("  gerente "), QStringLiteral("abc123"), false);
    EXPECT_TRUE(PrimeiroAcesso(conexao).executar());
  }
  EXPECT_EQ(senhaGravada(QStringLiteral("GERENTE")), CifrarSenhaUsuario(QStringLiteral("abc123"), QStringLiteral("C")));
  // One row of rights for each entry in the schema's list for the administrator, so the count
  // follows that list when it grows.
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Permissao WHERE dsNome = 'GERENTE'")),
            esquema::direitosDoAdministrador().size());
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Produto")), 0) << "the sample company was declined";
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionario F JOIN Cargo C ON C.cdCargo = F.cdCargo JOIN Senha S "
                                  "ON S.cdPessoa = F.cdPessoa WHERE S.dsNome = 'GERENTE' AND C.nmCargo = 'VENDEDOR'")),
            1) << "without the sample salesman the administrator sells";
  ScriptedMessageService m;
  EXPECT_TRUE(PrimeiroAcesso(conexao).executar()) << "a database with a user asks nothing";
  EXPECT_TRUE(m.prompts().isEmpty());
}

TEST_P(PrimeiroAcessoTest, SampleCompanyWhenAccepted) {
  ScriptedMessageService m;
  responderPrimeiroAcesso(m, QStringLiteral("admin"), QStringLiteral("segredo"), true);
  EXPECT_TRUE(PrimeiroAcesso(conexao).executar());
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Senha WHERE dsNome = 'ADMIN'")), 1);
  EXPECT_GT(contar(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE dsDadosExemplo = 'S'")), 0);
  EXPECT_EQ(conexao.query(QStringLiteral("SELECT dsDadosExemplo FROM configuracao")).scalar().toString(), QStringLiteral("S"));
  // With the sample salesman present the administrator gets no job title, the reverse of the
  // declined case, where he becomes the "VENDEDOR".
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionario WHERE cdCargo IS NOT NULL")), 1) << "the sample salesman alone";
}

// Each bad answer sends the user back only as far as needed: a blank name repeats the name, an
// empty password repeats the password, and a mismatch repeats both password prompts but keeps the
// name. The two that differ do so at the sixth character, still within what the cipher keeps.
TEST_P(PrimeiroAcessoTest, EmptyAnswersAndMismatchedPasswordsAreAskedAgain) {
  const QString t = PrimeiroAcesso::titulo();
  ScriptedMessageService m;
  m.expectInput(QStringLiteral("   "));
  m.expectMessage(Button::Ok).text(QStringLiteral("Informe o nome do usuário administrador.")).caption(t);
  m.expectInput(QStringLiteral("admin"));
  m.expectInput(QString()).echo(ui::Echo::Password);
  m.expectMessage(Button::Ok).text(QStringLiteral("Informe a senha do usuário administrador.")).caption(t);
  m.expectInput(QStringLiteral("abc123")).echo(ui::Echo::Password);
  m.expectInput(QStringLiteral("abc124")).echo(ui::Echo::Password);
  m.expectMessage(Button::Ok).text(PrimeiroAcesso::textoSenhasDiferentes()).caption(t).icon(ui::Icon::Warning);
  m.expectInput(QStringLiteral("novas1")).echo(ui::Echo::Password);
  m.expectInput(QStringLiteral("novas1")).echo(ui::Echo::Password);
  m.expectMessage(Button::No).text(PrimeiroAcesso::textoDemonstracao());
  EXPECT_TRUE(PrimeiroAcesso(conexao).executar());
  EXPECT_EQ(senhaGravada(QStringLiteral("ADMIN")), CifrarSenhaUsuario(QStringLiteral("novas1"), QStringLiteral("C")));
}

TEST_P(PrimeiroAcessoTest, CancelAtAnyPromptEndsWithItsMessageAndCreatesNothing) {
  // The number is how many prompts are answered before the cancel: 0 cancels at the name, 1 at the
  // password and 2 at its confirmation. The rounds share one database, so anything left by one
  // would show in the next.
  for (int cancelada = 0; cancelada < 3; ++cancelada) {
    SCOPED_TRACE(cancelada);
    ScriptedMessageService m;
    const QStringList respostas = {QStringLiteral("admin"), QStringLiteral("abc123"), QStringLiteral("abc123")};
    for (int i = 0; i < cancelada; ++i) m.expectInput(respostas[i]);
    m.expectInput(std::nullopt);
    m.expectMessage(Button::Ok).text(PrimeiroAcesso::textoCancelado()).caption(PrimeiroAcesso::titulo());
    EXPECT_FALSE(PrimeiroAcesso(conexao).executar());
    m.verify();
    nadaCriado();
  }
}

TEST_P(PrimeiroAcessoTest, RefusedSampleCompanyKeepsNoAdministratorEither) {
  // Products already there: the sample company is refused, and the user created with it goes too.
  esquema::criarDadosDemonstracao(conexao);
  // Counted before the run because the sample data brings products and an employee of its own; the
  // final checks ask for the same numbers, not for zero.
  const int produtos = contar(QStringLiteral("SELECT COUNT(*) FROM Produto"));
  const int pessoas = contar(QStringLiteral("SELECT COUNT(*) FROM Pessoa WHERE Ser = 'U'"));
  ScriptedMessageService m;
  // Three attempts in one run. The first is refused because products exist, the second because the
  // name has 31 letters, one over the limit, which is reported only after the last question. Each
  // refusal goes back to the name, and the third attempt is cancelled there, ending the run.
  responderPrimeiroAcesso(m, QStringLiteral("admin"), QStringLiteral("abc123"), true);
  m.expectMessage(Button::Ok).textContains(QStringLiteral("sem produtos")).caption(PrimeiroAcesso::titulo());
  m.expectInput(QString(31, QLatin1Char('A')));
  m.expectInput(QStringLiteral("abc123"));
  m.expectInput(QStringLiteral("abc123"));
  m.expectMessage(Button::No).text(PrimeiroAcesso::textoDemonstracao());
  m.expectMessage(Button::Ok).textContains(QStringLiteral("30 caracteres"));
  m.expectInput(std::nullopt);
  m.expectMessage(Button::Ok).text(PrimeiroAcesso::textoCancelado());
  EXPECT_FALSE(PrimeiroAcesso(conexao).executar());
  m.verify();
  nadaCriado(pessoas);
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Produto")), produtos);
}

QUELVAR_BOTH_DATABASES(PrimeiroAcessoTest);

}  // namespace
