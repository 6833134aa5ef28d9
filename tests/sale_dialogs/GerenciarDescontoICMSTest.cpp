// The ICMS base discount window of the CST x20 items, opened by its sale command: which items it
// lists, each tick recomputing the item's base from the total before the discount, and the note's
// ICMS totals on the sale screen.
#include <QListWidget>
#include <QPushButton>

#include "platform/core/NumeroBr.h"
#include "sale/dialogs/ComandosJanelasVenda.h"
#include "sale/dialogs/TfrmGerenciarDescontoICMS.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

// Records the commands that ComandosJanelasVenda passes on, so a test can tell those it handles
// itself from those it hands over.
class ComandosDuble : public ComandosVenda {
 public:
  void executar(ComandoVenda c, EstadoPrincipal&) override { outros << c; }
  void excluirArquivosEspelho() override {}
  QList<ComandoVenda> outros;
};

// Rings up nothing by itself: each test enters its items, sets their tax fields directly and opens
// the window with executar().
class TfrmGerenciarDescontoICMS_ : public Janelas {
 protected:
  TItemNF& item(int n) { return *TItemNF::retonrarItemNF(principal->estado.listas, n); }
  void executar() { comandos.executar(ComandoVenda::DescontoIcmsX20, principal->estado); }
  void SetUp() override {
    Janelas::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    comandos.usar(&ambiente());
  }
  ComandosDuble outros;
  ComandosJanelasVenda comandos{outros};
};

// Starts with no x20 item, where a message replaces the window, then prepares two that qualify and
// a service that does not. Ticking must use the total before the discount, unticking the total
// after it.
TEST_P(TfrmGerenciarDescontoICMS_, MarcarCalculaABaseSemODescontoEDesmarcarComEle) {
  ScriptedMessageService m;
  digitar("1");
  digitar("2");
  digitar("3");
  m.expectMessage(ui::Button::Ok).text("Não existem itens com CST de icms x20 nesta nota fiscal.").caption("Aviso");
  executar();
  EXPECT_TRUE(outros.outros.isEmpty());
  // The first digit is the origin and only the last two decide, so 020 and 120 both count as x20.
  item(1)._CST_ICMS = QStringLiteral("020");
  item(2)._CST_ICMS = QStringLiteral("120");
  item(3)._CST_ICMS = QStringLiteral("020");
  item(3)._isProduto = false;  // a service never appears
  for (int n : {1, 2}) {
    item(n)._pAliquota_ICMS = 18;
    // The two totals have to differ, or ticked and unticked would give the same base and the test
    // would prove nothing.
    item(n)._PrecoRealTotal = Currency::fromDouble(20);  // before the note's discount
    item(n)._precoTotal = Currency::fromDouble(18.5);    // after it
  }
  // The expected bases come from the environment's own calculation, with and without the discount,
  // and the ASSERT makes sure they differ before the window opens.
  const double comDesconto = ambiente().baseCalculoICMS(item(1), true);
  const double semDesconto = ambiente().baseCalculoICMS(item(1), false);
  ASSERT_GT(semDesconto, comDesconto);
  m.expectModal(janela<TfrmGerenciarDescontoICMS>([&](TfrmGerenciarDescontoICMS& f) {
    ASSERT_EQ(f.chklstbxProdutos->count(), 2);
    EXPECT_EQ(f.chklstbxProdutos->item(0)->text(), "001 | 1 | ARROZ TIPO 1 5KG (EXEMPLO)");
    EXPECT_EQ(f.chklstbxProdutos->item(1)->text(), "002 | 2 | FEIJAO CARIOCA 1KG (EXEMPLO)");
    const QRect r = f.chklstbxProdutos->visualItemRect(f.chklstbxProdutos->item(0));
    // The click makes the line current without ticking it; Space then toggles the current line, so
    // the click has to come first.
    QTest::mouseClick(f.chklstbxProdutos->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(f.chklstbxProdutos->item(0)->checkState(), Qt::Unchecked) << "a click on the line is no tick";
    QTest::keyClick(f.chklstbxProdutos, Qt::Key_Space);
    EXPECT_EQ(f.chklstbxProdutos->item(0)->checkState(), Qt::Checked);
    EXPECT_DOUBLE_EQ(item(1)._vBC_ICMS, semDesconto);
    // The value is rounded to the cent: base * 18 is the tax in cents, so a base of 20,00 would
    // give 360 and a tax of 3,60.
    EXPECT_NEAR(item(1)._vICMS, std::round(semDesconto * 18) / 100, 1e-9);
    // The note's total is summed anew after the tick and still includes the service's ICMS,
    // although that item is not in the list.
    EXPECT_EQ(principal->estado.totaisNF->_vIcmsProdutos,
              Currency::fromDouble(item(1)._vICMS + item(2)._vICMS + item(3)._vICMS));
    EXPECT_EQ(principal->textoDoCampo("EdtValorIcms"),
              formatarMascara("0.00", principal->estado.totaisNF->_vIcmsProdutos.toDouble()));
    // Unticking computes the base again from the discounted total, so the change can be reversed
    // within the window.
    QTest::keyClick(f.chklstbxProdutos, Qt::Key_Space);
    EXPECT_DOUBLE_EQ(item(1)._vBC_ICMS, comDesconto);
    // Ticked once more, so that the window closes with the larger base in the item for the second
    // opening to find.
    QTest::keyClick(f.chklstbxProdutos, Qt::Key_Space);
    QTest::keyClick(&f, Qt::Key_F12);
  }));
  executar();
  // The ticks are not kept between openings, and opening alone recomputes nothing: an unticked box
  // here does not mean that the item's base includes the discount.
  m.expectModal(janela<TfrmGerenciarDescontoICMS>([&](TfrmGerenciarDescontoICMS& f) {
    EXPECT_EQ(f.chklstbxProdutos->item(0)->checkState(), Qt::Unchecked) << "every box starts unticked";
    EXPECT_DOUBLE_EQ(item(1)._vBC_ICMS, semDesconto) << "the item keeps the base computed before";
    QTest::mouseClick(f.btnSair, Qt::LeftButton);
  }));
  executar();
  // The exact list below also proves that none of the earlier DescontoIcmsX20 commands was passed
  // on.
  comandos.executar(ComandoVenda::SalvarNFe, principal->estado);
  EXPECT_EQ(outros.outros, QList<ComandoVenda>{ComandoVenda::SalvarNFe}) << "other commands go on";
  EXPECT_EQ(m.pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, TfrmGerenciarDescontoICMS_, ::testing::Values(db::Driver::SQLite),
                         [](const auto&) { return "SQLite"; });

}  // namespace
}  // namespace saledialogstest
