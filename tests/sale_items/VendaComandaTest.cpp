// "Seleção de comandas" worked by keys and clicks over comandas written as the delivery module writes
// them, on SQLite and PostgreSQL: listing, one comanda paid as its pre-sale, three merged into a new
// one in one transaction, and a merge that fails left as it was.
#include <cmath>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "sale/header/JuncaoComandas.h"
#include "platform/ui/EnterToTab.h"
#include "sale/header/TFrmVendaComanda.h"
#include "sale_imports/ImportacaoFixture.h"

namespace saleimportstest {
namespace {

using ui::testing::ScriptedMessageService;

// Lays out three comandas on two tables and drives the dialog over them. The dialog reports back
// through two vectors of the fixture, the tables in mesas and the pre-sales passed to its callback
// in finalizadas, and the tests check these along with the rows left in the database.
class VendaComanda : public Importacao {
 protected:
  void SetUp() override {
    Importacao::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the database is touched.
    if (IsSkipped() || HasFatalFailure()) return;
    produto(101, "CAFE 500G", "7890000001011", 10.0);
    produto(103, "ACUCAR 1KG", "7890000001035", 4.0);
    // The pre-sales are worth 2 x 10 = 20 (801), 4 + 10 = 14 (802) and 3 x 4 = 12 (803); the merge
    // test adds these up. Comandas 7 and 8 share table 3, comanda 9 is on table 5.
    comanda(7, 801, "3", {{101, 2, 10.0}});
    comanda(8, 802, "3", {{103, 1, 4.0}, {101, 1, 10.0}});
    comanda(9, 803, "5", {{103, 3, 4.0}});
    // Only 802 has a discount, in percent, and a service charge, so what the merged pre-sale shows
    // of either must come from it.
    conexao.exec("UPDATE Orcamento SET nrDesconto = 2, vlServico = 1.5 WHERE nrOrcamento = '802'");
    // The next number is then 901, clear of the 801 to 803 used here.
    conexao.exec("UPDATE Sequencial SET nrPedidos = 900 WHERE cdCodigo = 1");
  }
  void comanda(int nr, int orcamento, const char* mesa, const std::vector<LinhaTeste>& linhas) {
    // The pre-sale comes first: the UPDATE below would otherwise find no row to give the table to,
    // and the comanda would point at nothing.
    prevenda(orcamento, consumidor, linhas);
    auto o = conexao.query(QStringLiteral("UPDATE Orcamento SET cdMesa = :m WHERE nrOrcamento = :nr"));
    o.bind("m", mesa).bind("nr", QString::number(orcamento)).exec();
    auto c = conexao.query(QStringLiteral("INSERT INTO Comanda (nrComanda, nrOrcamento, finalizada) VALUES (:c, :o, 0)"));
    c.bind("c", nr).bind("o", QString::number(orcamento)).exec();
    // Inserted only if missing, because two comandas of the set sit at the same table.
    auto m = conexao.query(QStringLiteral("INSERT INTO mesa (cdMesa, emuso) SELECT :m, 0 WHERE NOT EXISTS (SELECT 1 FROM mesa WHERE cdMesa = :m2)"));
    m.bind("m", mesa).bind("m2", mesa).exec();
  }
  std::unique_ptr<TFrmVendaComanda> abrir() {
    // The callback captures the fixture, so the dialog must not outlive it; held by a unique_ptr
    // in the test body, it goes first.
    auto f = std::make_unique<TFrmVendaComanda>(conexao, mesas, [this](int o) { finalizadas.push_back(o); }, false);
    f->show();
    f->activateWindow();
    // Keys and focus need an active window. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get(), 60000));
    return f;
  }
  // The comanda and the table typed, then "+".
  static void adicionar(TFrmVendaComanda& f, const QString& comanda, const QString& mesa) {
    QTest::mouseClick(f.EdtComanda, Qt::LeftButton);
    // Selecting everything makes the typed keys replace whatever the previous entry left in the
    // field.
    f.EdtComanda->selectAll();
    QTest::keyClicks(f.EdtComanda, comanda);
    QTest::mouseClick(f.EdtCdMesa, Qt::LeftButton);
    f.EdtCdMesa->selectAll();
    QTest::keyClicks(f.EdtCdMesa, mesa);
    QTest::mouseClick(f.BtnAdd, Qt::LeftButton);
  }
  static QStringList linhas(const TFrmVendaComanda& f) {
    QStringList l;
    for (int r = 0; r < f.SGComandas->rowCount(); ++r) {
      QStringList c;
      // Only the first three columns count, and a cell without an item reads as empty, so the
      // blank row at the end of the grid becomes "||".
      for (int k = 0; k < 3; ++k) c << (f.SGComandas->item(r, k) ? f.SGComandas->item(r, k)->text() : QString());
      l << c.join(QLatin1Char('|'));
    }
    return l;
  }
  QString valor(const QString& sql) { return conexao.query(sql).scalar().toString(); }
  std::vector<int> mesas, finalizadas;
};

TEST_P(VendaComanda, ListaUmaVezECobraUmaComandaComoSuaPrevenda) {
  ScriptedMessageService m;
  auto f = abrir();
  EXPECT_FALSE(f->BtnConfirmar->isEnabled());
  adicionar(*f, "007", "3");
  EXPECT_EQ(f->EdtComanda->text(), "7") << "leading zeros dropped";
  adicionar(*f, "7", "3");
  adicionar(*f, "9", "3");   // another table's
  adicionar(*f, "99", "3");  // none
  // Four additions leave one row: the repeated 7, the 9 that belongs to table 5 and the unknown 99
  // add nothing.
  EXPECT_EQ(linhas(*f), QStringList({"7|3|801", "||"}));
  EXPECT_TRUE(f->BtnConfirmar->isEnabled());
  QTest::keyClicks(f->EdtCdMesa, "a");
  EXPECT_EQ(f->EdtCdMesa->text(), "3") << "digits only";
  // Answering No must leave the dialog open with its list, so that the same confirmation can be
  // given again with Yes.
  m.expectMessage(ui::Button::No).text("Confirma o lançamento da(s) comanda(s) listada(s)?").caption("Confirmação");
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_TRUE(f->isVisible());
  m.expectMessage(ui::Button::Yes);
  QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
  // A single comanda is not merged: its own pre-sale 801 is returned, the number sequence stays at
  // 900 and the callback is not called.
  EXPECT_EQ(f->vNrOrcamento, 801);
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(mesas, std::vector<int>({3}));
  EXPECT_EQ(valor("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1"), "900") << "no new number";
  EXPECT_TRUE(finalizadas.empty());
  EXPECT_EQ(m.pending(), 0);
}

// Enter walks from the comanda to the table and then presses "+", which keeps its Enter; nothing is
// switched off meanwhile.
TEST_P(VendaComanda, EnterAndaDaComandaAMesaEApertaOMais) {
  ScriptedMessageService m;
  ui::installEnterToTab(*QCoreApplication::instance());
  // The filter acts on the whole application, so it is removed by a destructor, which also runs
  // when an ASSERT leaves the test early. Declared before the dialog, it is destroyed after it.
  struct Remover {
    ~Remover() { ui::removeEnterToTab(); }
  } remover;
  auto f = abrir();
  f->EdtComanda->setFocus();
  const auto enter = [] {
    // The key goes to whichever widget has the focus at that moment, so the walk itself is what is
    // tested. The second round of events delivers what the first one posted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  };
  QTest::keyClicks(f->EdtComanda, "7");
  enter();
  ASSERT_EQ(QApplication::focusWidget(), f->EdtCdMesa);
  f->EdtCdMesa->selectAll();
  QTest::keyClicks(f->EdtCdMesa, "3");
  enter();
  ASSERT_EQ(QApplication::focusWidget(), f->BtnAdd);
  // This Enter falls on "+" itself, so it must press the button and not move on to the next field.
  enter();
  EXPECT_EQ(linhas(*f), QStringList({"7|3|801", "||"}));
  EXPECT_EQ(QApplication::focusWidget(), f->EdtComanda) << "the next comanda";
  EXPECT_EQ(ui::enterToTabOffLevel(), 0);
}

TEST_P(VendaComanda, TresComandasDeDuasMesasViramUmaPrevendaNova) {
  ScriptedMessageService m;
  auto f = abrir();
  adicionar(*f, "8", "3");
  adicionar(*f, "7", "3");
  adicionar(*f, "9", "5");
  ASSERT_EQ(linhas(*f), QStringList({"8|3|802", "7|3|801", "9|5|803", "||"}));
  // The rectangle is in viewport coordinates, so the clicks are sent to the viewport and not to
  // the table widget.
  const QPoint segunda = f->SGComandas->visualItemRect(f->SGComandas->item(1, 0)).center();
  QTest::mouseClick(f->SGComandas->viewport(), Qt::LeftButton, {}, segunda);
  QTest::mouseDClick(f->SGComandas->viewport(), Qt::LeftButton, {}, segunda);
  // The double click took the second row, comanda 7, off the list. Adding it again puts it last,
  // so the merge below runs in the order 8, 9, 7.
  ASSERT_EQ(linhas(*f), QStringList({"8|3|802", "9|5|803", "||"}));
  adicionar(*f, "7", "3");
  m.expectMessage(ui::Button::Yes);
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_EQ(f->vNrOrcamento, 901);
  EXPECT_EQ(valor("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1"), "901");
  auto o = conexao.query(QStringLiteral("SELECT cdPessoa, cdCliente, cdMesa, dsFlag, dsImpresso, vlValor, nrDesconto, vlServico, "
                                        "dsFormatacao FROM Orcamento WHERE nrOrcamento = '901'"));
  o.exec();
  ASSERT_TRUE(o.next());
  EXPECT_EQ(o.integer("cdPessoa"), vendedor);
  EXPECT_EQ(o.integer("cdCliente"), consumidor);
  EXPECT_EQ(o.text("cdMesa"), "3") << "the first comanda's table";
  EXPECT_EQ(o.text("dsFlag"), "C");
  EXPECT_EQ(o.text("dsImpresso"), "N");
  EXPECT_DOUBLE_EQ(o.real("vlValor"), 14 + 12 + 20);
  // 2 % of 802's 14,00 is 0,28: the merged 46,00 takes the percentage that gives those 0,28.
  EXPECT_NEAR(o.real("nrDesconto"), 0.28 / 46 * 100, 1e-9);
  // The percentage is about 0.6087; 46 times it is 28 cents, which gives back 0.28 after rounding.
  EXPECT_DOUBLE_EQ(std::round(46 * o.real("nrDesconto")) / 100, 0.28);
  EXPECT_DOUBLE_EQ(o.real("vlServico"), 1.5);
  EXPECT_EQ(o.integer("dsFormatacao"), 0);
  o.finish();
  auto i = conexao.query(QStringLiteral("SELECT nrItem, cdProduto, NrQtd FROM IteOrcamento WHERE nrOrcamento = '901' ORDER BY nrItem"));
  i.exec();
  QStringList itens;
  while (i.next()) itens << QStringLiteral("%1:%2x%3").arg(i.integer("nrItem")).arg(i.integer("cdProduto")).arg(i.real("NrQtd"));
  // Items follow the list order and are renumbered from 1: two from comanda 8, one from 9, one
  // from 7. Equal products are not added together, so 103 and 101 each appear twice.
  EXPECT_EQ(itens, QStringList({"1:103x1", "2:101x1", "3:103x3", "4:101x2"}));
  EXPECT_EQ(valor("SELECT COUNT(*) FROM Orcamento WHERE nrOrcamento IN ('801', '802', '803') AND dsImpresso = 'S'"), "3");
  EXPECT_EQ(valor("SELECT COUNT(*) FROM Comanda WHERE orcamentoPrincipal = '901'"), "3");
  // One call for each old pre-sale, in list order and not in number order.
  EXPECT_EQ(finalizadas, std::vector<int>({802, 803, 801}));
  EXPECT_EQ(valor("SELECT emuso FROM mesa WHERE cdMesa = '3'"), "1") << "the last comanda's table";
  EXPECT_EQ(valor("SELECT dsStatus FROM andamentoPedido WHERE nrOrcamento = '901'"), "E");
  EXPECT_EQ(valor("SELECT COUNT(*) FROM MemoOrcamento WHERE nrOrcamento = '901'"), "1");
  // One entry for each comanda, so table 3 appears twice, for comandas 8 and 7.
  EXPECT_EQ(mesas, std::vector<int>({3, 5, 3}));
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(VendaComanda, JuncaoQueFalhaNaoMudaNadaEDizPorque) {
  ScriptedMessageService m;
  auto f = abrir();
  adicionar(*f, "7", "3");
  adicionar(*f, "9", "5");
  // Deleted only after both were listed, so the failure comes up during the merge and not when the
  // comanda is added.
  conexao.exec("DELETE FROM Orcamento WHERE nrOrcamento = '803'");  // gone meanwhile
  m.expectMessage(ui::Button::Yes);
  m.expectMessage(ui::Button::Ok).text("As comandas não foram lançadas: A pré-venda 803 da comanda não foi encontrada.");
  QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->vNrOrcamento, 0);
  EXPECT_FALSE(f->BtnConfirmar->isEnabled());
  // The number taken for the new pre-sale is undone along with the rest, so the failed merge
  // leaves no gap.
  EXPECT_EQ(valor("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1"), "900");
  EXPECT_EQ(valor("SELECT dsImpresso FROM Orcamento WHERE nrOrcamento = '801'"), "N");
  EXPECT_EQ(valor("SELECT COUNT(*) FROM Comanda WHERE orcamentoPrincipal IS NOT NULL"), "0");
  EXPECT_EQ(valor("SELECT COUNT(*) FROM Orcamento WHERE nrOrcamento = '901'"), "0");
  // Comanda 7 was listed ahead of the failing one, yet its table is not reported either.
  EXPECT_TRUE(mesas.empty());
  QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
  EXPECT_EQ(f->result(), QDialog::Rejected);
  EXPECT_EQ(m.pending(), 0);
}

// Another counter charges comanda 9 after this one listed it: this merge is undone whole and says
// which comanda was taken; the other counter's merge stands.
TEST_P(VendaComanda, ComandaCobradaEmOutroCaixaDesfazAJuncaoEDizQual) {
  ScriptedMessageService m;
  auto f = abrir();
  adicionar(*f, "7", "3");
  adicionar(*f, "9", "5");
  {
    // A connection of its own plays the other counter, and the block closes it before this dialog
    // starts its merge.
    db::Connection outra(banco->connectionString());
    outra.open();
    std::vector<int> mesasDaOutra;
    // Called directly, the merge makes a new pre-sale even for one comanda, unlike the dialog,
    // which would charge 803 itself. It takes number 901.
    EXPECT_EQ(comandas::juntarComandas(outra, {ComandaListada{QStringLiteral("9"), 5, 803}}, mesasDaOutra, nullptr,
                                       QDateTime::currentDateTime()),
              901);
  }
  m.expectMessage(ui::Button::Yes);
  m.expectMessage(ui::Button::Ok).text("As comandas não foram lançadas: A comanda 9 já foi cobrada em outro caixa.");
  QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->vNrOrcamento, 0);
  // 901 is the other counter's number and stays; the 902 this merge would have used is rolled
  // back. The one comanda with a main pre-sale, checked below, is likewise the other counter's
  // comanda 9.
  EXPECT_EQ(valor("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1"), "901");
  EXPECT_EQ(valor("SELECT dsImpresso FROM Orcamento WHERE nrOrcamento = '801'"), "N");
  EXPECT_EQ(valor("SELECT COUNT(*) FROM Comanda WHERE orcamentoPrincipal IS NOT NULL"), "1");
  EXPECT_EQ(valor("SELECT COUNT(*) FROM Orcamento WHERE nrOrcamento = '902'"), "0");
  EXPECT_TRUE(mesas.empty());
  EXPECT_EQ(m.pending(), 0);
}

// Every test of the class runs once on each database, and the lambda gives the runs readable
// names.
INSTANTIATE_TEST_SUITE_P(Bancos, VendaComanda, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saleimportstest
