// "Restrições" as the program opens it for a restricted credit sale: the customer's figures, the
// release by a user holding the release right and his password (its first six characters), the
// refusals, Esc, and the audit row written at once.
#include <QComboBox>
#include <QLineEdit>

#include "app/permissions/SenhaUsuario.h"
#include "emission/saving/CreditoVenda.h"
#include "sale/dialogs/TFrmLiberaVendas.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

// Drives the credit release window through IJanelaLiberacao, the interface the credit check uses.
// SetUp stores two users with ciphered passwords and one right each; liberar then fills in a
// customer's position, queues a callback as the modal's operator and returns whether the release
// was granted. The outcome is checked twice: in that answer and in the LogEventos rows that
// liberacoes reads back. A last test asks the permission query directly, without a window.
class TFrmLiberaVendas_ : public Janelas {
 protected:
  // The base may skip or fail, for instance with no database at hand; the guard keeps the inserts
  // from running on a half-built fixture.
  void SetUp() override {
    Janelas::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The two users differ in their right, so a refusal for a wrong password can be told from one
    // for a missing right: SUPERVISOR holds 615, CAIXA holds 613 with a password that is correct
    // in itself.
    usuario("SUPERVISOR", "segred12", "615");
    usuario("CAIXA", "caixa1", "613");
    // Written in lower case so that the test can see the window turn it to upper case; code 7 is
    // the one the audit row must carry.
    principal->vNomeUsuario = QStringLiteral("caixa");
    principal->estado.vCodigoOperador = 7;
  }
  // A user takes two rows: Senha with the ciphered password, and Permissao with the right's tag
  // and an X in dsVisualizar.
  void usuario(const QString& nome, const QString& senha, const QString& direito) {
    auto s = conexao.query(QStringLiteral("INSERT INTO Senha (dsNome, dsSenha, cdPessoa) VALUES (:n, :s, 1)"));
    s.bind("n", nome).bind("s", CifrarSenhaUsuario(senha, QStringLiteral("C"))).exec();
    auto p = conexao.query(QStringLiteral("INSERT INTO Permissao (dsNome, nrTag, dsVisualizar) VALUES (:n, :t, 'X')"));
    p.bind("n", nome).bind("t", direito).exec();
  }
  // The window as the credit check drives it, worked by `f`; answers the release.
  bool liberar(const std::function<void(TFrmLiberaVendas&)>& f) {
    std::unique_ptr<IJanelaLiberacao> j = janelaLiberacaoVenda(conexao, *principal)();
    // Each amount differs from the others, so a value shown in the wrong box makes a test fail.
    // The debt agrees with its parts: 1234.50 falling due plus 100.00 in cheques gives 1334.50.
    IJanelaLiberacao::Posicao p;
    p.cliente = QStringLiteral("2 | maria de exemplo");
    p.limite = Currency::fromDouble(1000);
    p.aVencer = Currency::fromDouble(1234.5);
    p.saldoDevedor = Currency::fromDouble(1334.5);
    p.chequesPre = Currency::fromDouble(100);
    p.emAtraso = Currency::fromDouble(80.25);
    p.aFaturar = Currency::fromDouble(250.75);
    j->preencher(p);
    // Must be queued before mostrarModal, which runs the callback and returns once the window is
    // done; the permission is read after that.
    m.expectModal(janela<TFrmLiberaVendas>(f));
    j->mostrarModal();
    return j->permissaoLiberada();
  }
  // Works the window as an operator does: the name, Return to reach the password, the password,
  // Return to submit. Both boxes are selected first so that a second attempt replaces the text of
  // the one before.
  static void senha(TFrmLiberaVendas& f, const QString& usuario, const QString& texto) {
    f.cbbUsuario->setFocus();
    f.cbbUsuario->lineEdit()->selectAll();
    QTest::keyClicks(f.cbbUsuario->lineEdit(), usuario);
    QTest::keyClick(f.cbbUsuario, Qt::Key_Return);
    EXPECT_TRUE(f.EdtSenha->hasFocus());
    f.EdtSenha->selectAll();
    QTest::keyClicks(f.EdtSenha, texto);
    QTest::keyClick(f.EdtSenha, Qt::Key_Return);
  }
  // Counts the release rows and, where a pointer is given, hands back the values of the last row
  // read. The query has no ORDER BY, so those values mean something only when the count is 1.
  int liberacoes(double* valor = nullptr, int* usuario = nullptr) {
    auto q = conexao.query(QStringLiteral(
        "SELECT vlValor, cdUsuario, cdOpcao, dsLancamento FROM LogEventos WHERE dsEvento = :e"));
    q.bind("e", QStringLiteral("Liberação de Vendas")).exec();
    int n = 0;
    while (q.next()) {
      EXPECT_EQ(q.text("cdOpcao"), "18");
      EXPECT_EQ(q.text("dsLancamento"), "Valor a fatu") << "the label's text, cut to the column";
      if (valor) *valor = q.real("vlValor");
      if (usuario) *usuario = q.integer("cdUsuario");
      ++n;
    }
    return n;
  }
  ScriptedMessageService m;
};

TEST_P(TFrmLiberaVendas_, SenhaCertaDeQuemTemODireitoLiberaEAudita) {
  EXPECT_TRUE(liberar([&](TFrmLiberaVendas& f) {
    EXPECT_EQ(f.windowTitle(), "Restrições");
    EXPECT_EQ(f.EdtCliente->text(), "2 | MARIA DE EXEMPLO");
    EXPECT_EQ(f.EdtLimiteCredito->text(), "1000,00");
    EXPECT_EQ(f.EdtAVencer->text(), "1234,50");
    EXPECT_EQ(f.EdtParcelaAtraso->text(), "80,25");
    EXPECT_EQ(f.EdtAFaturar->text(), "250,75");
    // liberar sets no returned-cheque figure, so this box shows the zero default.
    EXPECT_EQ(f.EdtChDevolvido->text(), "0,00");
    EXPECT_EQ(f.cbbUsuario->currentText(), "CAIXA") << "the logged-in user, upper case";
    EXPECT_GE(f.cbbUsuario->findText("SUPERVISOR"), 0);
    EXPECT_EQ(f.EdtSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.EdtSenha->maxLength(), 8);
    // Two passwords alike in their first six characters are the same password.
    senha(f, "supervisor", "segred99");
    EXPECT_FALSE(f.isVisible());
  }));
  double valor = 0;
  int usuario = 0;
  EXPECT_EQ(liberacoes(&valor, &usuario), 1);
  // The amount audited is the one to be invoiced, 250.75, not the debt or the limit.
  EXPECT_DOUBLE_EQ(valor, 250.75);
  EXPECT_EQ(usuario, 7) << "the logged-in user's code";
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(TFrmLiberaVendas_, SenhaErradaOuSemDireitoNegaEEscNaoLibera) {
  EXPECT_FALSE(liberar([&](TFrmLiberaVendas& f) {
    // Each refusal is queued before the Return that provokes it, because the message is answered
    // while that key is handled.
    m.expectMessage(ui::Button::Ok).text("Acesso Negado!");
    senha(f, "SUPERVISOR", "errada");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.EdtSenha->selectedText(), "errada") << "selected for another try";
    m.expectMessage(ui::Button::Ok).text("Acesso Negado!");
    senha(f, "CAIXA", "caixa1");  // the right password of a user without the right
    m.expectMessage(ui::Button::Ok).text("Acesso Negado!");
    senha(f, "NINGUEM", "caixa1");  // a name not in the list is sent as typed
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(f.EdtSenha, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
  }));
  // A second window, left by Esc from the user box before a password was typed.
  EXPECT_FALSE(liberar([](TFrmLiberaVendas& f) { QTest::keyClick(f.cbbUsuario, Qt::Key_Escape); }));
  // Three refusals and two exits by Esc must leave no audit row.
  EXPECT_EQ(liberacoes(), 0);
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(TFrmLiberaVendas_, ConsultaDaPermissaoNosDoisBancos) {
  const QString certa = CifrarSenhaUsuario(QStringLiteral("segred12"), QStringLiteral("C"));
  // The name comes in lower case and still finds the user stored as SUPERVISOR.
  EXPECT_TRUE(Vnd_PermissaoLiberarVenda(conexao, "supervisor", certa, "615"));
  EXPECT_FALSE(Vnd_PermissaoLiberarVenda(conexao, "SUPERVISOR", certa, "613")) << "not his right";
  // The first five characters of the ciphered text are not enough to match.
  EXPECT_FALSE(Vnd_PermissaoLiberarVenda(conexao, "SUPERVISOR", certa.left(5), "615"));
  // The quotes must remain part of the name; if they ended the SQL literal, the OR would make the
  // condition true.
  EXPECT_FALSE(Vnd_PermissaoLiberarVenda(conexao, "SUPERVISOR' OR '1'='1", certa, "615"));
  // The Permissao row stays and just its mark is emptied, which shows that the row's existence
  // alone grants nothing.
  conexao.exec(QStringLiteral("UPDATE Permissao SET dsVisualizar = '' WHERE dsNome = 'SUPERVISOR'"));
  EXPECT_FALSE(Vnd_PermissaoLiberarVenda(conexao, "SUPERVISOR", certa, "615")) << "the right's V column grants";
}

// Runs every test of the fixture once per database; the lambda gives the readable suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Bancos, TFrmLiberaVendas_, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saledialogstest
