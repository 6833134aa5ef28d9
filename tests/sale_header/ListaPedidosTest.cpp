// "[F3] L. Pedidos" of the NF-e header: the order list worked by keys and clicks over orders written
// as the ERP writes them, and the chosen orders handed to the sale screen, on both databases.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "CabecalhoTestSupport.h"
#include "platform/db/Query.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/header/TFrmListaPedidos.h"
#include "sale/header/TabelasCabecalho.h"

namespace {

// Adds to the seeded persons a set of orders in which each one but P1 and P2 has a different
// reason to be absent from the list of customer 2.
class ListaPedidos : public testcabecalho::JanelaCabecalho {
 protected:
  void SetUp() override {
    testcabecalho::JanelaCabecalho::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO Produto (cdProduto, nmProduto, dsProdutoNota, dsUnidade, dsAtivo) VALUES (11, 'CAFE', 'CAFE', 'UN', 'S')");
    // Dates are counted back from today because the window's own starting date is: 5 days is
    // inside its 60, 70 days is outside. Fixed dates would drift out of the range.
    const QDate hoje = QDate::currentDate();
    pedido("P1", 2, hoje.addDays(-5), 30);
    pedido("P2", 2, hoje, 12);
    pedido("P3", 2, hoje, 9, "dsLancamento_1 = 'NF1'");  // invoiced
    pedido("P4", 7, hoje, 8);                            // another customer
    pedido("P5", 2, hoje.addDays(-70), 7);               // before the dates
    pedido("P6", 2, hoje, 6, "dsCancelado = 'S'");
    // P1 has two identical lines of 3 x 10 and P2 one of 1 x 12; the detail grid is checked
    // against these.
    exec("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario) VALUES "
         "('P1', 2, 'F', 11, 3, 10), ('P1', 2, 'F', 11, 3, 10), ('P2', 2, 'F', 11, 1, 12)");
  }
  // Writes a finished order at 9:00 of the given day. The extra text is an SQL assignment run as
  // an update afterwards, matched by order number alone, so each number must be used once.
  void pedido(const char* nr, int cliente, const QDate& data, double valor, const char* extra = nullptr) {
    db::Query q(conn(), QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor) "
                                       "VALUES (:nr, :c, 'F', :d, :v)"));
    q.bind("nr", nr).bind("c", cliente).bind("d", QDateTime(data, QTime(9, 0))).bind("v", valor).exec();
    if (extra) exec(QStringLiteral("UPDATE Lancto SET %1 WHERE dsLancamento = '%2'").arg(QLatin1String(extra), QLatin1String(nr)));
  }
  // Brings the header to the point where F3 can be pressed: the F6 kind chosen by keyboard, then
  // the customer's code typed. An empty code leaves the header without a customer.
  std::unique_ptr<TFrmDestinatario> abrirF6(const char* codigo) {
    auto f = std::make_unique<TFrmDestinatario>(conn(), tela, busca);
    f->configurarTela();
    ativar(*f);
    QRadioButton* b = f->RgTipo->item(TipoF6);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    f->EdtCdDestinatario->setFocus();
    QTest::keyClicks(f->EdtCdDestinatario, QString::fromLatin1(codigo));
    // Leaving the box by Tab ends the entry, as an operator would, before the test goes on.
    QTest::keyClick(f->EdtCdDestinatario, Qt::Key_Tab);
    return f;
  }
  // Expects a filled cell in every row, since the item is used without a null check.
  static QStringList coluna(const QTableWidget* g, int c) {
    QStringList l;
    for (int r = 0; r < g->rowCount(); ++r) l << g->item(r, c)->text();
    return l;
  }
};

// One pass through the window, where each step relies on the list and the current row left by the
// one before.
TEST_P(ListaPedidos, EscolheVariosPedidosDoClienteETrazCadaUm) {
  // Registered before F3 is pressed, because the list is modal: the key press returns only once
  // this function has played the operator and given the result.
  mensagens.expectModal([](QDialog& d) {
    d.show();
    auto* f = dynamic_cast<TFrmListaPedidos*>(&d);
    EXPECT_TRUE(f);
    // The cast matters: all returns of the lambda must have the same type, and d.result() is an
    // int.
    if (!f) return int(QDialog::Rejected);
    EXPECT_EQ(f->windowTitle(), "Lista de pedidos do cliente");
    EXPECT_EQ(f->edtCliente->text().left(4), "2 - ");
    EXPECT_EQ(f->DtInicial->date(), QDate::currentDate().addDays(-60));
    // P3 is invoiced, P4 belongs to customer 7, P5 is older than the starting date and P6 is
    // cancelled.
    EXPECT_EQ(coluna(f->DBGrid1, 0), QStringList({"P1", "P2"}));
    EXPECT_EQ(f->LblListados->text(), "Listados --> 2");
    EXPECT_EQ(coluna(f->DBGrid2, 2), QStringList({"3,000"})) << "two equal lines show as one";
    EXPECT_EQ(coluna(f->DBGrid2, 4), QStringList({"30,00"}));
    f->EdtLancamento->setFocus();
    // The letter is refused, and the remaining "2" empties the list: P2 holds that digit but does
    // not begin with it.
    QTest::keyClicks(f->EdtLancamento, "x2");
    EXPECT_EQ(f->EdtLancamento->text(), "2") << "digits only";
    EXPECT_EQ(coluna(f->DBGrid1, 0), QStringList());
    QTest::keyClick(f->EdtLancamento, Qt::Key_Backspace);
    // Down pressed in the search box moves the row of the grid, from P1 to P2, and the detail grid
    // follows: 12,00 is the line of P2.
    QTest::keyClick(f->EdtLancamento, Qt::Key_Down);
    EXPECT_EQ(f->DBGrid1->currentRow(), 1);
    EXPECT_EQ(coluna(f->DBGrid2, 4), QStringList({"12,00"}));
    QTest::mouseClick(f->BtnAdd, Qt::LeftButton);
    EXPECT_EQ(coluna(f->DBGrid1, 0), QStringList({"P1"})) << "a chosen order leaves the list";
    QTest::mouseClick(f->BtnRem, Qt::LeftButton);
    EXPECT_EQ(f->ListBox1->count(), 1) << "nothing selected: nothing removed";
    // P1 is added without being selected first: once P2 has left, the remaining row is the one
    // taken. The chosen orders keep the order of choosing, P2 before P1.
    QTest::mouseClick(f->BtnAdd, Qt::LeftButton);
    EXPECT_EQ(f->escolhidos(), QStringList({"P2", "P1"}));
    QTest::mouseClick(f->chkAgrupar, Qt::LeftButton);
    QTest::mouseClick(f->BtnMdSair, Qt::LeftButton);
    return d.result();
  });
  auto f = abrirF6("2");
  QTest::keyClick(f.get(), Qt::Key_F3);
  // One clearing for the whole choice, then one import for each order, in the order chosen.
  EXPECT_EQ(tela.importacoes, QStringList({"limpar", "P2|1|2|", "P1|1|2|"})) << "the note is emptied first";
  EXPECT_TRUE(tela.e.agruparPedidos);
  EXPECT_EQ(mensagens.pending(), 0);
}

// Grouping clears the note before the list opens; a list left empty imports nothing and clears no more.
TEST_P(ListaPedidos, AgruparLimpaAntesDaListaEListaVaziaNaoTrazNada) {
  // Set before the header is built, so that grouping is already on when F3 opens the list.
  tela.e.agruparPedidos = true;
  mensagens.expectModal([](QDialog& d) {
    d.show();
    auto* f = dynamic_cast<TFrmListaPedidos*>(&d);
    EXPECT_TRUE(f);
    if (!f) return int(QDialog::Rejected);
    EXPECT_EQ(f->ListBox1->count(), 0);
    QTest::mouseClick(f->BtnMdSair, Qt::LeftButton);
    return d.result();
  });
  auto f = abrirF6("2");
  QTest::keyClick(f.get(), Qt::Key_F3);
  // The single "limpar" is the one made before the list; a second one would show up here.
  EXPECT_EQ(tela.importacoes, QStringList({"limpar"}));
  EXPECT_EQ(mensagens.pending(), 0);
}

TEST_P(ListaPedidos, SemClientePedeOCliente) {
  auto f = abrirF6("");
  // No modal window is scripted: without a customer the list must not open, and the note must not
  // be cleared either.
  mensagens.expectMessage(ui::Button::Ok).text("Selecione um cliente, e tente novamente.");
  QTest::keyClick(f.get(), Qt::Key_F3);
  EXPECT_TRUE(tela.importacoes.isEmpty());
  EXPECT_EQ(mensagens.pending(), 0);
}

}  // namespace

// Supplies the parameters for the TEST_P cases above, one run on each database.
QUELVAR_BOTH_DATABASES(ListaPedidos);
