// The CFOP window as the sale screen asks it: the check on leaving the field (the note's
// direction, a code that is not registered), Confirm, and the choice remembered for the CST.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "domain/model/Consultas.h"
#include "sale/dialogs/TFormCFOP.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

using TFormCFOP_ = Janelas;

// Takes one window through its refusals, wrong direction, empty field, Escape and unregistered
// code, before a valid code is confirmed. The later calls show when a CST's choice is reused and
// when it is asked again.
TEST_P(TFormCFOP_, SaidaDoCampoConfereConfirmarGuardaERepete) {
  ScriptedMessageService m;
  JanelasItem& j = programa->janelas();
  m.expectModal(janela<TFormCFOP>([&m](TFormCFOP& f) {
    EXPECT_EQ(f.EdtCodigo->text(), "7");
    EXPECT_EQ(f.edtCstIcms->text(), "0102");
    EXPECT_FALSE(f.edtCstIcms->isEnabled());
    f.edtCfop->setFocus();
    // The letter is dropped while typing, leaving 1202, which the direction check then refuses
    // because a code starting with 1 belongs to incoming notes.
    QTest::keyClicks(f.edtCfop, "12a02");
    EXPECT_EQ(f.edtCfop->text(), "1202") << "digits only";
    m.expectMessage(ui::Button::Ok).text("Não é permitido usar CFOP de entrada em itens de nota de saída.");
    QTest::keyClick(f.edtCfop, Qt::Key_Tab);
    // A refused code is cleared and the focus comes back, so the user cannot move on with it and
    // the next digits start in an empty field.
    EXPECT_EQ(f.edtCfop->text(), "");
    EXPECT_TRUE(f.edtCfop->hasFocus());
    QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible()) << "Confirm with an empty field stays";
    // Escape closes a plain QDialog; here it must not, since the caller waits for a code.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible()) << "only Confirm leaves";
    f.edtCfop->setFocus();
    // 5999 has the right direction for an outgoing note, so it passes the first check and fails on
    // the registration alone.
    QTest::keyClicks(f.edtCfop, "5999");
    m.expectMessage(ui::Button::Ok).text("CFOP inválido ou não cadastrado.");
    QTest::keyClick(f.edtCfop, Qt::Key_Tab);
    EXPECT_EQ(f.edtCfop->text(), "");
    // Typed without setFocus, as the refusal has already put the focus back here. Return then
    // moves on to the check box as Tab would.
    QTest::keyClicks(f.edtCfop, "5102");
    QTest::keyClick(f.edtCfop, Qt::Key_Return);
    EXPECT_TRUE(f.CheckBox1->hasFocus());
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  EXPECT_EQ(j.escolherCFOP("7", "PRODUTO", "0102"), "5102");
  ASSERT_TRUE(principal->estado.listas.listaDeCFOP);
  EXPECT_EQ(TCFOPItem::retornarCFOP(principal->estado.listas, "0102"), "5102");
  // Product 8 differs from product 7, but the choice is kept by CST, and both have 0102. No window
  // is queued for this call.
  EXPECT_EQ(j.escolherCFOP("8", "OUTRO", "0102"), "5102") << "remembered: no window";

  // Unticking the box keeps the choice for this one item, so the same product and CST must open a
  // window again on the next call and may get another code.
  m.expectModal(janela<TFormCFOP>([](TFormCFOP& f) {
    QTest::mouseClick(f.CheckBox1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(f.CheckBox1->isChecked());
    f.edtCfop->setFocus();
    QTest::keyClicks(f.edtCfop, "5405");
    QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
  }));
  EXPECT_EQ(j.escolherCFOP("9", "TERCEIRO", "0500"), "5405");
  m.expectModal(janela<TFormCFOP>([](TFormCFOP& f) {
    f.edtCfop->setFocus();
    QTest::keyClicks(f.edtCfop, "5102");
    QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
  }));
  EXPECT_EQ(j.escolherCFOP("9", "TERCEIRO", "0500"), "5102") << "not repeated: the window comes again";
  EXPECT_EQ(m.pending(), 0);
}

// Mirrors the direction check: on an incoming note 5102 is refused and 1202, refused in the test
// above, is accepted.
TEST_P(TFormCFOP_, NotaDeEntradaRecusaCfopDeSaida) {
  ScriptedMessageService m;
  // The NF-e tab and the nature are set before the window is asked for, because together they make
  // the note an incoming one.
  principal->pgcNFC->setCurrentIndex(EstadoPrincipal::AbaNFE);
  servicos->natureza = 9;  // "Nota de Entrada"
  m.expectModal(janela<TFormCFOP>([&m](TFormCFOP& f) {
    f.edtCfop->setFocus();
    QTest::keyClicks(f.edtCfop, "5102");
    m.expectMessage(ui::Button::Ok).text("Não é permitido usar CFOP de saída em itens de nota de entrada.");
    QTest::keyClick(f.edtCfop, Qt::Key_Tab);
    EXPECT_EQ(f.edtCfop->text(), "");
    QTest::keyClicks(f.edtCfop, "1202");
    QTest::keyClick(f.edtCfop, Qt::Key_Tab);
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  EXPECT_EQ(programa->janelas().escolherCFOP("1", "ARROZ", "0000"), "1202");
  EXPECT_EQ(m.pending(), 0);
}

// Runs on both databases; the lambda has to give each its own name, as GoogleTest does not accept
// duplicates within a suite.
INSTANTIATE_TEST_SUITE_P(Bancos, TFormCFOP_, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saledialogstest
