// The import declaration opened by the NF-e tab's import box on the main form: its boxes typed
// into, the intermediation's acquirer fields, Confirm by F2 writing the recipient, the values kept
// between openings of the same import and forgotten when the box is unticked.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "sale/dialogs/TfrmDeclaracaoImportacao.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

// Drives the import window from the main form's own widgets: ticking chkImportacao opens it,
// unticking forgets it, and btnExibirII opens it again. The fixture owns the DialogosItemPrograma
// that keeps the window; servicos gets just a raw pointer to it.
class TfrmDeclaracaoImportacao_ : public Janelas {
 protected:
  void SetUp() override {
    Janelas::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dialogos = std::make_unique<DialogosItemPrograma>(conexao, *servicos);
    dialogos->definirPrincipal(*principal);
    servicos->declaracao = dialogos.get();
    principal->pgcNFC->setCurrentIndex(EstadoPrincipal::AbaNFE);
    // The recipient starts in Brazil, country code 1058, with destination indicator 1, so that a
    // change to a foreign country and to indicator 3 can be seen.
    principal->estado.dest = TDestinatario2G::Novo("", "", "", "IMPORTADORA", "RUA", "1", "", "CENTRO", "1302603",
                                                   "MANAUS", "AM", "69000000", "1058", "BRASIL", "", "9", "", "", "", "");
    principal->estado.dest->_idDest = 1;
    caixa = principal->findChild<QCheckBox*>(QStringLiteral("chkImportacao"));
    // findChild returns null when no child has that name; a fatal failure here keeps the test body
    // from clicking on a null widget.
    ASSERT_TRUE(caixa);
  }
  void TearDown() override {
    // The raw pointer is cleared before dialogos is destroyed, so that the base teardown cannot
    // reach a freed object through it.
    if (servicos) servicos->declaracao = nullptr;  // none when the database was skipped
    dialogos.reset();
    Janelas::TearDown();
  }
  void clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
  std::unique_ptr<DialogosItemPrograma> dialogos;
  QCheckBox* caixa = nullptr;
  ScriptedMessageService m;
};

TEST_P(TfrmDeclaracaoImportacao_, CustosTypedAreSpreadOverTheItemsByTheTaxEngine) {
  m.expectModal(janela<TfrmDeclaracaoImportacao>([&](TfrmDeclaracaoImportacao& f) {
    for (auto [caixaCusto, valor] : {std::pair{f.EdtCapatazia, "10"}, {f.EdtSiscomex, "20,5"}, {f.edtvlAFRMM, "5"},
                                     {f.EdtArmazenagem, "3"}}) {
      clicar(caixaCusto);
      // Selecting the 0,00 already in the box makes the typed amount replace it. 20,5 uses the
      // decimal comma and is later read as 20.5.
      caixaCusto->selectAll();
      QTest::keyClicks(caixaCusto, valor);
    }
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  // The click returns after F2 has closed the window, so the costs are in place before the item is
  // rung up.
  clicar(caixa);
  ASSERT_EQ(m.pending(), 0);

  // The rice rung up by keys on the NF-e tab: its totals run spreads the costs typed.
  servicos->natureza = 0;
  servicos->tipo = 2;
  arrozNaNFe();
  if (HasFatalFailure()) return;
  ASSERT_EQ(itens(), 1);
  const TItemNF& item = *principal->estado.listas.listaDeItensNF->front();
  // As the note's single item it takes the whole of each cost: 10, 20.5, 5 and 3.
  EXPECT_EQ(item._capatazia, Currency::fromDouble(10));
  EXPECT_EQ(item._siscomex, Currency::fromDouble(20.5));
  EXPECT_EQ(item._AFRMM, Currency::fromDouble(5));
  EXPECT_EQ(item._armazenagem, Currency::fromDouble(3));
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(TfrmDeclaracaoImportacao_, MarcarImportacaoAbreConfirmaEGuardaOsValores) {
  const QDate hoje = QDate::currentDate();
  m.expectModal(janela<TfrmDeclaracaoImportacao>([&](TfrmDeclaracaoImportacao& f) {
    EXPECT_EQ(f.windowTitle(), "Formulário de Importação");
    EXPECT_EQ(f.dtpDI->date(), hoje);
    EXPECT_EQ(f.dtpDes->date(), hoje);
    EXPECT_GE(f.edtUFDes->findText("AM"), 0) << "the states of the registry";
    EXPECT_EQ(f.cbxIntermediacao->count(), 3);
    EXPECT_EQ(f.cbxVia->count(), 10);
    clicar(f.edtnrDI);
    // 13 digits are typed and the last three dropped.
    QTest::keyClicks(f.edtnrDI, "2412345678999");
    EXPECT_EQ(f.edtnrDI->text(), "2412345678") << "at most 10 characters";
    clicar(f.edtLocalDes);
    QTest::keyClicks(f.edtLocalDes, "porto de manaus");
    EXPECT_EQ(f.edtLocalDes->text(), "PORTO DE MANAUS");
    clicar(f.edtcdExp);
    QTest::keyClicks(f.edtcdExp, "ab12");
    EXPECT_EQ(f.edtcdExp->text(), "12") << "value keys only";
    clicar(f.edtcdPais);
    QTest::keyClicks(f.edtcdPais, "1600");
    clicar(f.edtnmPais);
    QTest::keyClicks(f.edtnmPais, "jap");
    // Sends the accented letter as an event carrying its own text, to show that upper-casing
    // covers it: ã becomes Ã. The recipient later gets the name without the accent.
    QTest::sendKeyEvent(QTest::Click, f.edtnmPais, Qt::Key_Atilde, QStringLiteral("ã"), Qt::NoModifier);
    QTest::keyClicks(f.edtnmPais, "o");
    EXPECT_EQ(f.edtnmPais->text(), QStringLiteral("JAPÃO"));
    clicar(f.edtIdEstrangeiro);
    QTest::keyClicks(f.edtIdEstrangeiro, "tz1234567");
    f.edtvlAFRMM->selectAll();
    clicar(f.edtvlAFRMM);
    // The click drops the selection made before it, so the text is selected again. The point typed
    // in 12.5 comes out as a comma.
    f.edtvlAFRMM->selectAll();
    QTest::keyClicks(f.edtvlAFRMM, "12.5");
    EXPECT_EQ(f.edtvlAFRMM->text(), "12,5");
    // Own account: the acquirer's boxes are emptied and painted as not to be filled.
    f.cbxIntermediacao->setFocus();
    QTest::keyClick(f.cbxIntermediacao, Qt::Key_Down);
    EXPECT_EQ(f.intermediacao(), 2);
    // Filled while the choice is 2, so that going back to 1 has something to erase. The background
    // then moves from the palette's Base to ToolTipBase.
    clicar(f.edtCNPJAd);
    QTest::keyClicks(f.edtCNPJAd, "11222333000181");
    EXPECT_EQ(f.edtCNPJAd->palette().color(QPalette::Base), QApplication::palette(f.edtCNPJAd).color(QPalette::Base));
    f.cbxIntermediacao->setFocus();
    QTest::keyClick(f.cbxIntermediacao, Qt::Key_Up);
    EXPECT_EQ(f.intermediacao(), 1);
    EXPECT_EQ(f.edtCNPJAd->text(), "");
    EXPECT_EQ(f.edtCNPJAd->palette().color(QPalette::Base),
              QApplication::palette(f.edtCNPJAd).color(QPalette::ToolTipBase));
    // Three steps down from the first entry, code 1, reach code 4.
    f.cbxVia->setFocus();
    QTest::keyClick(f.cbxVia, Qt::Key_Down);
    QTest::keyClick(f.cbxVia, Qt::Key_Down);
    QTest::keyClick(f.cbxVia, Qt::Key_Down);
    EXPECT_EQ(f.via(), 4);  // "Aérea"
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible()) << "only Confirm closes it";
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_FALSE(f.isVisible());
  }));
  // The lambda above runs inside this click, so the checks that follow see what F2 wrote.
  clicar(caixa);
  ASSERT_TRUE(caixa->isChecked());
  EXPECT_EQ(m.pending(), 0);
  const TDestinatario2G& d = *principal->estado.dest;
  EXPECT_EQ(d._cPais, "1600");
  EXPECT_EQ(d._xPais, "JAPAO");
  // Raised from 1 because a declaration number was typed; with an empty number the indicator stays
  // as it was.
  EXPECT_EQ(d._idDest, 3);
  EXPECT_EQ(d._idEstrangeiro, "TZ1234567");

  // What the note's import groups read.
  const std::optional<DeclaracaoImportacaoTela> di = dialogos->declaracaoImportacao();
  ASSERT_TRUE(di);
  EXPECT_EQ(di->nDI, "2412345678");
  EXPECT_EQ(di->localDesembaraco, "PORTO DE MANAUS");
  EXPECT_EQ(di->dataDI, hoje);
  EXPECT_EQ(di->exportador, "12");
  EXPECT_EQ(di->vlAFRMM, "12,5");
  // A position counted from 0: via() 4 is handed over as 3 and intermediacao() 1 as 0. Amounts are
  // passed on as the box's text, decimal comma included.
  EXPECT_EQ(di->via, 3);
  EXPECT_EQ(di->intermediacao, 0);
  EXPECT_EQ(di->siscomex, "0,00");

  // The "II" button opens it again with what was typed.
  TfrmDeclaracaoImportacao* aberta = dialogos->janelaDeclaracao();
  ASSERT_TRUE(aberta);
  m.expectModal(janela<TfrmDeclaracaoImportacao>([&](TfrmDeclaracaoImportacao& f) {
    // The kept window itself is shown again, not a new one filled with copied values.
    EXPECT_EQ(&f, aberta);
    EXPECT_EQ(f.edtnrDI->text(), "2412345678");
    EXPECT_EQ(f.edtvlAFRMM->text(), "12,5");
    EXPECT_EQ(f.via(), 4);
    clicar(f.btnConfirmar);
  }));
  clicar(principal->findChild<QToolButton*>(QStringLiteral("btnExibirII")));
  EXPECT_EQ(m.pending(), 0);

  // Unticked, the declaration is forgotten; ticked again, it starts empty.
  clicar(caixa);
  // No window is scripted for this click: unticking opens none, and janelaDeclaracao() is null
  // afterwards.
  EXPECT_FALSE(caixa->isChecked());
  EXPECT_FALSE(dialogos->janelaDeclaracao());
  m.expectModal(janela<TfrmDeclaracaoImportacao>([&](TfrmDeclaracaoImportacao& f) {
    EXPECT_EQ(f.edtnrDI->text(), "");
    EXPECT_EQ(f.edtvlAFRMM->text(), "0,00");
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  clicar(caixa);
  EXPECT_EQ(m.pending(), 0);
  dialogos->liberarJanelasDaVenda();
  EXPECT_FALSE(dialogos->janelaDeclaracao()) << "the cleared sale frees it";
  EXPECT_FALSE(dialogos->declaracaoImportacao());
}

TEST_P(TfrmDeclaracaoImportacao_, SemNumeroDaDIODestinoFicaESemDestinatarioSoFecha) {
  m.expectModal(janela<TfrmDeclaracaoImportacao>([&](TfrmDeclaracaoImportacao& f) {
    clicar(f.edtcdPais);
    QTest::keyClicks(f.edtcdPais, "1058");
    clicar(f.edtnmPais);
    QTest::keyClicks(f.edtnmPais, "BRASIL");
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  clicar(caixa);
  EXPECT_EQ(principal->estado.dest->_idDest, 1) << "an empty declaration number leaves the indicator";
  EXPECT_EQ(principal->estado.dest->_idEstrangeiro, "");

  // Without a recipient Confirm has nowhere to write the country or the indicator, but must still
  // close. A number is typed this time, so the empty-number case above does not hide this one.
  principal->estado.dest.reset();
  m.expectModal(janela<TfrmDeclaracaoImportacao>([&](TfrmDeclaracaoImportacao& f) {
    clicar(f.edtnrDI);
    QTest::keyClicks(f.edtnrDI, "99");
    clicar(f.btnConfirmar);
    EXPECT_FALSE(f.isVisible());
  }));
  // The button is used because the box is already ticked: another click on the box would untick it
  // and open nothing.
  clicar(principal->findChild<QToolButton*>(QStringLiteral("btnExibirII")));
  EXPECT_EQ(m.pending(), 0);
}

// Runs the tests on both engines; when the base skips one, SetUp stops early and TearDown may find
// servicos null.
INSTANTIATE_TEST_SUITE_P(Bancos, TfrmDeclaracaoImportacao_,
                         ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saledialogstest
