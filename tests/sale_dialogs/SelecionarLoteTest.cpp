// The lot window opened for an NF-e item as the sale screen opens it, worked by its buttons and
// keys: the expiry warnings, the validation order, one lot per item, removal and Confirm.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "sale/dialogs/TFrmSelecionarLote.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

// Works the lot window on an item of 6 units, mostly by building the window directly and once
// through the sale screen. The window edits the item it is given as lots are added and removed,
// before Confirm, so the tests check the item between steps. Lots are seeded relative to today so
// that one is expired, one is close to expiry and one is far enough to raise no warning. A lot
// must pass the checks on its stock, on the item's quantity and on one lot per item, unless
// validation is switched off.
class TFrmSelecionarLote_ : public Janelas {
 protected:
  void SetUp() override {
    Janelas::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Stocks are chosen against the item's 6 units: 5 and 4 cannot cover it, while 20 can, so each
    // limit can be exceeded on its own.
    lote(1, "VENCIDO", -1, 5);
    lote(1, "TRESDIAS", 3, 4);
    lote(1, "ONZEDIAS", 11, 20);
    item._numeroItem = 1;
    item._codigo = QStringLiteral("1");
    item._descricao = QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)");
    item._unidade = QStringLiteral("UN");
    item._quantidade = 6;
    item._precoUnitario = 27.9;
  }
  // Finds a lot by the start of its text in the list. The " |" after the name keeps a lot from
  // matching a longer name that begins the same way; -1 means it is not listed.
  static int linha(QComboBox* c, const QString& lote) {
    for (int i = 0; i < c->count(); ++i)
      if (c->itemText(i).startsWith(lote + QStringLiteral(" |"))) return i;
    return -1;
  }
  // Selects the lot and types the quantity without adding it, so the caller can queue the expected
  // message before pressing the button or key.
  static void escolher(TFrmSelecionarLote& f, const QString& lote, const QString& qtd) {
    f.cbxLote->setCurrentIndex(linha(f.cbxLote, lote));
    f.EdtQtdLote->setFocus();
    f.EdtQtdLote->selectAll();
    QTest::keyClicks(f.EdtQtdLote, qtd);
  }
  TItemNF item;
};

TEST_P(TFrmSelecionarLote_, AvisosDeValidadeEUmLotePorItem) {
  // Fixed dates make the rule independent of the clock: one day past is expired, 3 days left warns
  // with the count, 11 days left gives no warning.
  EXPECT_EQ(TFrmSelecionarLote::avisoDeValidade(QDate(2026, 1, 9), QDate(2026, 1, 10)),
            "O produto, está com a validade vencida.");
  EXPECT_EQ(TFrmSelecionarLote::avisoDeValidade(QDate(2026, 1, 13), QDate(2026, 1, 10)),
            "Este produto, está com a validade próxima de vencer. Restam 3 dias.");
  EXPECT_EQ(TFrmSelecionarLote::avisoDeValidade(QDate(2026, 1, 21), QDate(2026, 1, 10)), std::nullopt);

  ScriptedMessageService m;
  TFrmSelecionarLote f(ambiente(), item);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, 60000));
  EXPECT_EQ(f.cbxLote->count(), 3);
  EXPECT_EQ(f.cbxLote->currentText(), "");
  // With no lot added yet, the whole quantity of the item is still to be allocated.
  EXPECT_EQ(f.Edtdiferenca->text(), f.edtQuantidadeItem->text());
  EXPECT_TRUE(f.cbxLote->itemText(linha(f.cbxLote, "ONZEDIAS")).endsWith(" | 20,00"));

  // 5 is more than the 4 in stock. The expiry message is not expected, although this lot has 3
  // days left: the stock check comes first and stops the addition.
  escolher(f, "TRESDIAS", "5");
  m.expectMessage(ui::Button::Ok).text("A quantidade digitada é maior que a quantidade disponível no lote").icon(ui::Icon::Error);
  QTest::mouseClick(f.btnAdicionar, Qt::LeftButton);
  EXPECT_EQ(item.Count(), 0);

  // 7 fits the lot's 20 but exceeds the item's 6.
  escolher(f, "ONZEDIAS", "7");
  m.expectMessage(ui::Button::Ok).text("A quantidade do(s) lote(s) digitada é maior que a quantidade digitada no item");
  QTest::keyClick(&f, Qt::Key_F5);
  EXPECT_EQ(item.Count(), 0);

  // An expired lot warns and is still added. The item then lacks 6 - 2 = 4, and the lot shows 5 -
  // 2 = 3.
  escolher(f, "VENCIDO", "2");
  m.expectMessage(ui::Button::Ok).text("O produto, está com a validade vencida.").icon(ui::Icon::Warning);
  QTest::mouseClick(f.btnAdicionar, Qt::LeftButton);
  ASSERT_EQ(item.Count(), 1);
  EXPECT_EQ(item._listaDeLoteValidade[0]->_nLote, "VENCIDO");
  EXPECT_DOUBLE_EQ(item._listaDeLoteValidade[0]->_qLote, 2);
  EXPECT_EQ(f.SgLoteValidade->item(1, 1)->text(), "VENCIDO");
  EXPECT_EQ(f.Edtdiferenca->text(), "4,000");
  EXPECT_EQ(f.Label10->text(), "Falta digitar");
  EXPECT_TRUE(f.cbxLote->itemText(linha(f.cbxLote, "VENCIDO")).endsWith(" | 3,00")) << "taken off the lot";

  // 4 is exactly what is missing and is within the stock, so the one-lot rule alone refuses it.
  escolher(f, "ONZEDIAS", "4");
  m.expectMessage(ui::Button::Ok).text("Só é permitido um lote por item da nota.");
  QTest::mouseClick(f.btnAdicionar, Qt::LeftButton);
  EXPECT_EQ(item.Count(), 1);

  // F3 asks for the row number in the grid. The lot leaves the item, but its row stays, marked as
  // removed, so the numbering does not shift.
  m.expectInput(QStringLiteral("1")).caption("Cancelamento de item");
  QTest::keyClick(&f, Qt::Key_F3);
  EXPECT_EQ(item.Count(), 0);
  EXPECT_EQ(f.SgLoteValidade->item(1, 4)->text(), "Excluído");
  EXPECT_EQ(f.Edtdiferenca->text(), "6,000");
  EXPECT_TRUE(f.cbxLote->itemText(linha(f.cbxLote, "VENCIDO")).endsWith(" | 5,00")) << "given back";
  m.expectInput(QStringLiteral("1"));
  QTest::keyClick(&f, Qt::Key_F3);  // already removed: nothing
  m.expectInput(QStringLiteral("9"));
  QTest::keyClick(&f, Qt::Key_F3);  // beyond the grid: nothing

  // The removed row no longer counts against the one-lot rule, and 6 fills the item exactly; at 11
  // days no warning is due.
  escolher(f, "ONZEDIAS", "6");
  QTest::mouseClick(f.btnAdicionar, Qt::LeftButton);
  ASSERT_EQ(item.Count(), 1);
  EXPECT_EQ(f.Label10->text(), "Quantidades ok");
  QTest::keyClick(&f, Qt::Key_F2);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  ASSERT_EQ(item.Count(), 1);
  EXPECT_EQ(item._listaDeLoteValidade[0]->_nLote, "ONZEDIAS");
  EXPECT_TRUE(item._listaDeLoteValidade[0]->_flAlterarEstoque);
  // The lot takes over the item's unit price.
  EXPECT_DOUBLE_EQ(item._listaDeLoteValidade[0]->_vPMC, 27.9);
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(TFrmSelecionarLote_, ConfirmarComMenosPerguntaESemValidacaoAceitaTudo) {
  ScriptedMessageService m;
  {
    TFrmSelecionarLote f(ambiente(), item);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, 60000));
    escolher(f, "ONZEDIAS", "2");
    QTest::mouseClick(f.btnAdicionar, Qt::LeftButton);
    // 2 of 6 units are allocated, so Confirm asks first, with No as the default answer.
    m.expectMessage(ui::Button::No).defaultButton(ui::Button::No).caption("Confirmação");
    QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible()) << "No refuses";
    m.expectMessage(ui::Button::Yes);
    QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
  }
  // The first window left its lot on the item, and the second must start without one.
  item.Clear();
  TFrmSelecionarLote f(ambiente(), item);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, 60000));
  // Clicks near the left edge, on the box itself: the centre of a wide check box can fall outside
  // the area that toggles it.
  QTest::mouseClick(f.ckbValidarQuantidade, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(f.ckbValidarQuantidade->isChecked());
  // 9 is above both the stock of 4 and the item's 6. Without validation those limits are ignored,
  // but the expiry warning still comes.
  escolher(f, "TRESDIAS", "9");
  m.expectMessage(ui::Button::Ok).textContains("Restam 3 dias.");
  QTest::mouseClick(f.btnAdicionar, Qt::LeftButton);
  EXPECT_EQ(item.Count(), 1) << "above the lot's stock and the item's quantity, unchecked";
  EXPECT_EQ(f.Label10->text(), "Excesso de quantidade");
  QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible()) << "Confirm asks nothing";
  EXPECT_EQ(m.pending(), 0);
}

// Product 2 has no lots in stock, so Confirm closes the window and must leave the lot already on
// the item as it was.
TEST_P(TFrmSelecionarLote_, ProdutoSemLotesConfirmaSemTocarNoItem) {
  ScriptedMessageService m;
  item._codigo = QStringLiteral("2");
  auto l = std::make_unique<TLoteValidade>();
  l->_nLote = QStringLiteral("ANTIGO");
  item.Add(std::move(l));
  TFrmSelecionarLote f(ambiente(), item);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, 60000));
  EXPECT_EQ(f.cbxLote->count(), 0);
  QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
  ASSERT_EQ(item.Count(), 1);
  EXPECT_EQ(item._listaDeLoteValidade[0]->_nLote, "ANTIGO");
}

TEST_P(TFrmSelecionarLote_, AbertaPelaTelaDeVendaParaOItemDaNFe) {
  ScriptedMessageService m;
  principal->pgcNFC->setCurrentIndex(EstadoPrincipal::AbaNFE);
  auto novo = std::make_unique<TItemNF>();
  novo->_numeroItem = 1;
  novo->_codigo = QStringLiteral("1");
  novo->_quantidade = 6;
  novo->_precoUnitario = 27.9;
  // Taken before the move: the list owns the item afterwards, and this pointer stays good while
  // the item is in it.
  TItemNF* i = novo.get();
  TListasVenda::garantir(principal->estado.listas.listaDeItensNF).push_back(std::move(novo));
  m.expectModal(janela<TFrmSelecionarLote>([](TFrmSelecionarLote& f) {
    EXPECT_EQ(f.edtQuantidadeItem->text(), "6,000");
    // 6 units at 27.90 make 167.40.
    EXPECT_EQ(f.edtPrecoTotalItem->text(), "167,40");
    escolher(f, "ONZEDIAS", "6");
    QTest::keyClick(&f, Qt::Key_F5);
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  // Runs the whole modal window, so the item already has its lot when this returns.
  principal->itens().lotes.subirTelaLoteValidade(1);
  ASSERT_EQ(i->Count(), 1);
  EXPECT_EQ(i->_listaDeLoteValidade[0]->_nLote, "ONZEDIAS");
  EXPECT_EQ(m.pending(), 0);
}

// Repeats the tests on both databases, where the lots and their dates are read back from each
// one's own storage.
INSTANTIATE_TEST_SUITE_P(Bancos, TFrmSelecionarLote_, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saledialogstest
