// Closing, undoing and releasing comandas on both databases, with the turnstile's real drop files.
#include <QDir>
#include <QTemporaryDir>

#include "app_shell/AppShellTestSupport.h"
#include "domain/neg/Catraca.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sale/imports/Comandas.h"

namespace {

using ui::testing::ScriptedMessageService;

// Sales and comandas are seeded by plain SQL, Comandas runs over the same connection, and texto
// reads the rows it left. The turnstile's drop files go into a temporary folder that is deleted
// with the fixture, so a file found there can only come from the running test.
class ComandasTest : public appshelltest::ComBancoAtualizado {
 protected:
  // A null mesa stands for a sale without a table and is bound as a null QString. The defaults
  // describe a sale that is neither for future delivery nor marked as printed.
  void orcamento(const char* nr, const char* mesa, int futura = 0, const char* impresso = "N") {
    auto q = conexao.query(QStringLiteral("INSERT INTO Orcamento (nrOrcamento, cdMesa, entregaFutura, dsImpresso, nrObjeto) "
                                          "VALUES (:nr, :mesa, :f, :imp, 0)"));
    q.bind("nr", nr).bind("mesa", mesa ? QString::fromLatin1(mesa) : QString()).bind("f", futura).bind("imp", impresso).exec();
  }
  void comanda(int numero, const char* nr, int finalizada = 0, const char* principal = nullptr) {
    auto q = conexao.query(QStringLiteral("INSERT INTO Comanda (nrComanda, nrOrcamento, finalizada, orcamentoPrincipal) "
                                          "VALUES (:c, :nr, :f, :p)"));
    q.bind("c", numero).bind("nr", nr).bind("f", finalizada);
    // An unmerged comanda needs a real NULL here: the undo test counts rows with
    // orcamentoPrincipal IS NULL, and an empty text would not match.
    if (principal) q.bind("p", principal);
    else q.bind("p", db::NullOf::Text);
    q.exec();
  }
  // Values are compared as text, so a count is "2" and not 2. A NULL also reads as empty text,
  // which is why the dtFinalizacao check asks the variant itself for isNull.
  QString texto(const QString& sql) { return conexao.query(sql).scalar().toString(); }
  QTemporaryDir catracaPasta;
  CatracaHenrry catraca;
};

// Two sales share table 5, so closing 101 must leave it in use and closing 102, the last open one,
// must free it. The second half follows andamentoPedido: future delivery stays at 'A', an ordinary
// sale ends at 'F'.
TEST_P(ComandasTest, MesaComOutraComandaAbertaFicaOcupadaEEntregaFuturaFicaAberta) {
  conexao.exec(QStringLiteral("INSERT INTO mesa (cdMesa, emuso) VALUES ('5', 1)"));
  orcamento("101", "5");
  orcamento("102", "5");
  comanda(11, "101");
  comanda(12, "102");
  conexao.exec(QStringLiteral("INSERT INTO andamentoPedido (nrOrcamento, dsStatus) VALUES ('101', 'A')"));
  Comandas c(conexao, catraca, catracaPasta.path());
  // The moment is passed in rather than read from the clock, so that hrChegada can be compared to
  // the second.
  const QDateTime agora(QDate(2026, 12, 17), QTime(10, 30, 15));
  {
    db::Transaction t(conexao, db::Lock::Write);  // the sale's own transaction
    c.finalizaComanda_e_AbreMesa(101, {5}, true, agora);
    t.commit();
  }
  EXPECT_EQ(texto("SELECT emuso FROM mesa WHERE cdMesa = '5'"), "1") << "comanda 12 is still open";
  // The drop file is named after comanda 11, not after sale 101.
  EXPECT_TRUE(QFile::exists(CatracaHenrry::nomeArquivo(11, catracaPasta.path())));
  // This call has no transaction opened around it, unlike the first, so both ways of calling are
  // exercised.
  c.finalizaComanda_e_AbreMesa(102, {5}, true, agora);
  EXPECT_EQ(texto("SELECT emuso FROM mesa WHERE cdMesa = '5'"), "0");

  orcamento("103", nullptr, 1);
  comanda(13, "103");
  // The row starts at 'X', a status neither branch expects, so the 'A' read below proves that the
  // row was written.
  conexao.exec(QStringLiteral("INSERT INTO andamentoPedido (nrOrcamento, dsStatus) VALUES ('103', 'X')"));
  c.finalizaComanda_e_AbreMesa(103, {0}, true, agora);
  EXPECT_EQ(texto("SELECT dsStatus FROM andamentoPedido WHERE nrOrcamento = '103'"), "A");
  EXPECT_TRUE(conexao.query(QStringLiteral("SELECT dtFinalizacao FROM andamentoPedido WHERE nrOrcamento = '103'")).scalar().isNull());
  orcamento("104", nullptr, 0);
  conexao.exec(QStringLiteral("INSERT INTO andamentoPedido (nrOrcamento, dsStatus) VALUES ('104', 'A')"));
  // Sale 104 has no comanda row, so its andamentoPedido must be finished even when there is no
  // comanda to close.
  c.finalizaComanda_e_AbreMesa(104, {0}, true, agora);
  EXPECT_EQ(texto("SELECT dsStatus FROM andamentoPedido WHERE nrOrcamento = '104'"), "F");
  EXPECT_EQ(texto("SELECT hrChegada FROM andamentoPedido WHERE nrOrcamento = '104'"), "10:30:15");
}

// Sales 200 and 201 were merged into 300, which carries its own item and andamentoPedido row. The
// undo is tried first with a statement that must fail, then with the schema whole again.
TEST_P(ComandasTest, DesfazerJuncaoNumaTransacaoEIntactoQuandoUmComandoFalha) {
  conexao.exec(QStringLiteral("INSERT INTO mesa (cdMesa, emuso) VALUES ('7', 0)"));
  orcamento("200", "7", 0, "S");  // merged into 300
  orcamento("201", "7", 0, "S");
  orcamento("300", nullptr);
  comanda(21, "200", 1, "300");
  comanda(22, "201", 1, "300");
  conexao.exec(QStringLiteral("INSERT INTO iteAcompanhamento (nrOrcamento, cdProduto) VALUES ('300', 1)"));
  conexao.exec(QStringLiteral("INSERT INTO andamentoPedido (nrOrcamento, dsStatus) VALUES ('300', 'A')"));
  Comandas c(conexao, catraca, QString());
  // A failing last statement leaves everything as it was.
  conexao.exec(QStringLiteral("ALTER TABLE andamentoPedido RENAME TO andamentoPedido_x"));
  // With the table renamed, a statement that names andamentoPedido fails on either database. The
  // three checks below look at rows that the successful undo deletes or changes, so a partial undo
  // would show.
  EXPECT_FALSE(c.CancelaVendaCartaoComanda(300, false));
  EXPECT_EQ(texto("SELECT COUNT(*) FROM Orcamento WHERE nrOrcamento = '300'"), "1");
  EXPECT_EQ(texto("SELECT COUNT(*) FROM Comanda WHERE orcamentoPrincipal = '300'"), "2");
  EXPECT_EQ(texto("SELECT dsImpresso FROM Orcamento WHERE nrOrcamento = '200'"), "S");
  conexao.exec(QStringLiteral("ALTER TABLE andamentoPedido_x RENAME TO andamentoPedido"));

  // The same call now succeeds on the same connection, so the failed attempt must have left
  // neither an open transaction nor half-changed rows.
  EXPECT_TRUE(c.CancelaVendaCartaoComanda(300, false));
  EXPECT_EQ(texto("SELECT COUNT(*) FROM Orcamento WHERE nrOrcamento = '300'"), "0");
  EXPECT_EQ(texto("SELECT COUNT(*) FROM iteAcompanhamento"), "0");
  EXPECT_EQ(texto("SELECT COUNT(*) FROM andamentoPedido"), "0");
  EXPECT_EQ(texto("SELECT COUNT(*) FROM Comanda WHERE orcamentoPrincipal IS NULL AND finalizada = 0"), "2");
  EXPECT_EQ(texto("SELECT dsImpresso FROM Orcamento WHERE nrOrcamento = '201'"), "N");
  // The table was inserted with emuso 0; reading 1 shows that reopening the comandas takes it
  // again.
  EXPECT_EQ(texto("SELECT emuso FROM mesa WHERE cdMesa = '7'"), "1");

  // A single comanda with its window closed: only the invoiced mark.
  orcamento("400", nullptr, 0, "X");
  // No comanda names 400 as its principal, so there is no merge to undo. The link to 999 must
  // survive, while dsImpresso goes from X back to N.
  comanda(41, "400", 1, "999");
  EXPECT_TRUE(c.CancelaVendaCartaoComanda(400, false));
  EXPECT_EQ(texto("SELECT dsImpresso FROM Orcamento WHERE nrOrcamento = '400'"), "N");
  EXPECT_EQ(texto("SELECT orcamentoPrincipal FROM Comanda WHERE nrOrcamento = '400'"), "999");
}

TEST_P(ComandasTest, LiberacaoManualEscreveOArquivoDaCatraca) {
  ScriptedMessageService m;
  Comandas sem(conexao, catraca, QString());
  // Without a folder the warning comes before any number is asked for: no input is scripted for
  // this call.
  m.expectMessage(ui::Button::Ok).text("Não existe catraca configurada no sistema.").caption("Aviso");
  sem.desbloquearComanda();
  Comandas c(conexao, catraca, catracaPasta.path());
  m.expectInput(QStringLiteral("0")).caption("Liberação de comanda para saída pela catraca.").text("Número da comanda:");
  c.desbloquearComanda();
  m.expectInput(QStringLiteral("abc"));
  c.desbloquearComanda();
  // Checked before 42 is typed: neither zero nor a text that is no number may leave a file, and
  // neither has a message scripted.
  EXPECT_TRUE(QDir(catracaPasta.path()).isEmpty());
  m.expectInput(QStringLiteral("42"));
  m.expectMessage(ui::Button::Ok).text("Saída liberada.").caption("Aviso").icon(ui::Icon::Information);
  c.desbloquearComanda();
  EXPECT_TRUE(QFile::exists(CatracaHenrry::nomeArquivo(42, catracaPasta.path())));
  EXPECT_EQ(m.pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, ComandasTest, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         ::testdb::driverLabel);

}  // namespace
