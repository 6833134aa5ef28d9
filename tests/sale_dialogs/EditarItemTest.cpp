// The item editor opened by a double click on the counter's grid and by the NF-e opener with
// Save allowed: the control table row by row, the writes on leaving a control, navigation limits,
// Save with its FCP, returned-IPI and consignment rules, "Zerar" on every item.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "sale/dialogs/CamposEditorItem.h"
#include "sale/dialogs/GravacaoItem.h"
#include "sale/dialogs/TfrmEditarItem.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

// Opens the editor by its two ways in: a double click on the counter's grid, where Save is
// disabled, and the NF-e opener, where it is enabled. The helpers type into controls by name and
// read the live item behind the window.
class TfrmEditarItem_ : public Janelas {
 protected:
  // Takes the item number, counted from 1, and dereferences the lookup at once, so the item has to
  // exist. Being a reference, it shows what the editor writes while the window is still open.
  TItemNF& item(int n) { return *TItemNF::retonrarItemNF(principal->estado.listas, n); }
  // linha counts from 1 and the model's rows from 0. visualRect answers in viewport coordinates,
  // so the clicks go to the viewport and not to the table itself.
  void duploClique(int linha) {
    QTableWidget* g = principal->sgProdutosC;
    const QRect r = g->visualRect(g->model()->index(linha - 1, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Replaces a control's text as a user would and then leaves it, because the editor's checks and
  // writes on leaving need a real loss of focus. Passing Key_unknown as depois keeps the focus in
  // the field. The ASSERT ends this helper alone, not the calling test.
  static void digitarEm(TfrmEditarItem& f, const char* nome, const QString& texto, Qt::Key depois = Qt::Key_Tab) {
    QLineEdit* e = f.edit(QLatin1String(nome));
    ASSERT_TRUE(e) << nome;
    // A control on a hidden page cannot take the focus, so the page that contains it is brought up
    // first. A control outside the tabs matches no page and leaves the first one showing.
    f.pgcItem->setCurrentWidget(f.pgcItem->widget(0));
    for (int i = 0; i < f.pgcItem->count(); ++i)
      if (f.pgcItem->widget(i)->isAncestorOf(e)) f.pgcItem->setCurrentIndex(i);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    if (depois != Qt::Key_unknown) QTest::keyClick(e, depois);
  }
  // Reads the chosen NF-e row into the editor's data and opens the window with Save allowed.
  // servicosModal has to point to the test's message service before this is called.
  void abrirNFe(int linha, std::function<void(TfrmEditarItem&)> f) {
    const auto dados = principal->itens().editor.preencherFormEditarItemComItemSelecionado(EstadoPrincipal::AbaNFC, linha);
    ASSERT_TRUE(dados);
    servicosModal->expectModal(janela<TfrmEditarItem>(f));
    programa->janelas().editarItem(*dados, true);
  }
  // Borrowed from the test that sets it, as the service is a local of that test.
  ScriptedMessageService* servicosModal = nullptr;
};

TEST(TfrmEditarItem, TabelaDeControles) {
  // Every row names a distinct control; Save-written rows name a property or a rule of their own.
  QSet<QString> nomes;
  for (const auto& c : editor::campos()) {
    EXPECT_FALSE(nomes.contains(QLatin1String(c.nome))) << c.nome;
    nomes.insert(QLatin1String(c.nome));
    // A row with naSaida above 0 must carry the same number in maximo; rows at 0 are left out of
    // this check.
    if (c.naSaida > 0) EXPECT_EQ(c.naSaida, c.maximo) << c.nome;
  }
  EXPECT_EQ(nomes.size(), 90);
  // Seven digits are too few, and a 13-digit code starting with 2 is turned away as well, while a
  // 13-digit code starting with 7 comes back unchanged.
  EXPECT_EQ(editor::codigoDeBarras("1234567"), "SEM GTIN");
  EXPECT_EQ(editor::codigoDeBarras("2000000000015"), "SEM GTIN");
  EXPECT_EQ(editor::codigoDeBarras("7890000000017"), "7890000000017");
  EXPECT_EQ(editor::codigoDeBarras("17890000000014"), "17890000000014") << "a 14-digit GTIN is kept whole";
  // 1,65 % of 100,00 is 1,65. Text that is not a number yields 0,00 and not an error.
  EXPECT_EQ(editor::calcularValorDoImposto("100,00", "1,65"), "1,65");
  EXPECT_EQ(editor::calcularValorDoImposto("abc", "1,65"), "0,00");
}

// Follows the counter's way in: Save stays disabled, yet barcode, NCM, CFOP and the exchange
// coupon box reach the item without it. Navigation is checked at both ends of a two-item sale.
TEST_P(TfrmEditarItem_, DuploCliqueNoBalcaoMostraNavegaEGravaNaSaida) {
  ScriptedMessageService m;
  digitar("1");
  digitar("2");
  m.expectModal(janela<TfrmEditarItem>([this](TfrmEditarItem& f) {
    EXPECT_EQ(f.windowTitle(), "Edição de item");
    EXPECT_EQ(f.edit("edtNumeroItem")->text(), "1");
    EXPECT_EQ(f.edit("edtDescricaoItem")->text(), "ARROZ TIPO 1 5KG (EXEMPLO)");
    EXPECT_FALSE(f.edit("edtDescricaoItem")->isEnabled());
    EXPECT_FALSE(f.BitMdSalvar->isEnabled()) << "no Save on the counter";
    EXPECT_FALSE(f.BtnMdPrimeiro->isEnabled());
    EXPECT_TRUE(f.BtnMdProximo->isEnabled());
    // Kept so that the check after F2 covers both moments: the price is written neither on leaving
    // the field nor by the disabled Save.
    const double preco = item(1)._precoUnitario;
    digitarEm(f, "edtPrecoItem", "1,00");
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_EQ(item(1)._precoUnitario, preco) << "Save disabled: nothing written";
    // The valid code sits between two refused ones, so the last check proves that SEM GTIN
    // replaces a stored code and is not just the value left from before.
    digitarEm(f, "EdtCodigoBarras", "1234567");
    EXPECT_EQ(item(1)._codigoBarras, "SEM GTIN");
    digitarEm(f, "EdtCodigoBarras", "17890000000014");
    EXPECT_EQ(item(1)._codigoBarras, "17890000000014");
    digitarEm(f, "EdtCodigoBarras", "2000000000015");
    EXPECT_EQ(item(1)._codigoBarras, "SEM GTIN");
    const QString ncm = item(1)._NCM;
    // Eight digits make an NCM complete. With seven the item keeps its old code, although the
    // field was left.
    digitarEm(f, "edtNCMItem", "1234567");
    EXPECT_EQ(item(1)._NCM, ncm) << "an NCM of 7 digits is not written on leaving";
    digitarEm(f, "edtNCMItem", "12345678");
    EXPECT_EQ(item(1)._NCM, "12345678");
    digitarEm(f, "edtCFOPItem", "5102");
    EXPECT_EQ(item(1)._CFOP, "5102");
    EXPECT_EQ(celula(1, 8), "5102") << "and in the grid";
    digitarEm(f, "edtUnidadeItem", "CX");
    EXPECT_EQ(item(1)._unidade, "UN") << "the unit only for abroad or the return natures";
    // A default click lands in the middle of the widget, which may lie beyond the box and its
    // label; a point near the left edge hits the box.
    QTest::mouseClick(f.caixa("chkCupomTroca"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(item(1)._imprimeCupomTroca);
    // With two items, Next reaches the last one, so Next and Last go disabled while Previous is
    // enabled.
    QTest::mouseClick(f.BtnMdProximo, Qt::LeftButton);
    EXPECT_EQ(f.edit("edtNumeroItem")->text(), "2");
    EXPECT_EQ(f.edit("edtDescricaoItem")->text(), "FEIJAO CARIOCA 1KG (EXEMPLO)");
    EXPECT_FALSE(f.BtnMdProximo->isEnabled());
    EXPECT_FALSE(f.BtnMdUltimo->isEnabled());
    EXPECT_TRUE(f.BtnMdAnterior->isEnabled());
    QTest::mouseClick(f.BtnMdPrimeiro, Qt::LeftButton);
    EXPECT_EQ(f.edit("edtNumeroItem")->text(), "1");
    // Coming back to item 1 shows the code last written to it, so the writes made on leaving
    // survive navigation.
    EXPECT_EQ(f.edit("EdtCodigoBarras")->text(), "SEM GTIN");
    QTest::mouseClick(f.BtnMdUltimo, Qt::LeftButton);
    EXPECT_EQ(f.edit("edtNumeroItem")->text(), "2");
    QTest::keyClick(&f, Qt::Key_F4);
  }));
  // Returns only after the window's script has run and the window has closed.
  duploClique(1);
  EXPECT_EQ(m.pending(), 0);
  principal->activateWindow();
  // A widget can hold the keyboard focus only in an active window, and activation arrives through
  // the event loop, so the check polls until the code field has it.
  QTRY_VERIFY_WITH_TIMEOUT(principal->edtCodigoC->hasFocus(), 60000);
}

// Fills controls on several pages, saves with F2 and reads the item afterwards. The second half
// saves item 2 for another state and a return to a supplier, where FCP and IPI land in different
// fields.
TEST_P(TfrmEditarItem_, SalvarGravaCadaControleERecalculaTotais) {
  ScriptedMessageService m;
  servicosModal = &m;
  digitar("1");
  digitar("2");
  // The recipient's state decides where the FCP goes: with SP it is stored in _pFCP and _vFCP,
  // with RJ further down in _pFCPUFDest and _vFCPUFDest.
  principal->estado.dest->_UF = QStringLiteral("SP");
  abrirNFe(1, [](TfrmEditarItem& f) {
    EXPECT_TRUE(f.BitMdSalvar->isEnabled());
    digitarEm(f, "edtPrecoItem", "25,5");
    // Save adds this discount and the agreement discount below: 1,25 + 0,75 gives the 2,00
    // expected in _vDesconto, while the 0,75 is also kept on its own.
    digitarEm(f, "edtDescontoItem", "1,25");
    digitarEm(f, "edtDescontoConvenioICMS", "0,75");
    // Origin and CST are typed apart and stored joined: 2 and 60 become "260".
    digitarEm(f, "edtOrigemICMS", "2");
    digitarEm(f, "edtCSTICMS", "60");
    digitarEm(f, "EdtMotDesoneracao", "9");
    digitarEm(f, "EdtAliqFCP", "2");
    digitarEm(f, "edtFcp", "0,56");
    // The base typed for PIS is copied to COFINS, so each rate typed next gives its value at once:
    // 1,65 % and 7,6 % of 100,00 are 1,65 and 7,60.
    digitarEm(f, "edtBasePIS", "100");
    EXPECT_EQ(f.edit("edtBaseCOFINS")->text(), "100,00") << "both bases stay equal";
    digitarEm(f, "edtAliquotaPIS", "1,65");
    EXPECT_EQ(f.edit("edtValorPIS")->text(), "1,65");
    digitarEm(f, "edtAliquotaCOFINS", "7,6");
    EXPECT_EQ(f.edit("edtValorCOFINS")->text(), "7,60");
    digitarEm(f, "edtCSTPIS", "01");
    EXPECT_EQ(f.edit("edtCSTCOFINS")->text(), "01");
    // This sale is no return to a supplier, so the IPI typed here must leave the returned
    // percentage at 0.
    digitarEm(f, "edtValorIPI", "3,10");
    digitarEm(f, "edtUFSubstituto", "mg");
    digitarEm(f, "edtAliqINSS_ISSQN", "abc");
    digitarEm(f, "EdtValorDespAces", "9,99");
    QTest::keyClick(&f, Qt::Key_F2);
  });
  TItemNF& i = item(1);
  EXPECT_DOUBLE_EQ(i._precoUnitario, 25.5);
  EXPECT_DOUBLE_EQ(i._vDesconto, 2.0) << "the discount plus the agreement discount";
  EXPECT_DOUBLE_EQ(i._vDescontoConvenioICMS, 0.75);
  EXPECT_EQ(i._CST_ICMS, "260");
  EXPECT_EQ(i._motDesICMS, 9);
  EXPECT_EQ(i._pFCP, Currency::fromDouble(2)) << "intrastate: the item's own FCP";
  EXPECT_EQ(i._vFCP, Currency::fromDouble(0.56));
  EXPECT_DOUBLE_EQ(i._pFCPUFDest, 0);
  EXPECT_DOUBLE_EQ(i._vPIS, 1.65);
  EXPECT_DOUBLE_EQ(i._vCOFINS, 7.6);
  EXPECT_EQ(i._CST_COFINS, "01");
  EXPECT_EQ(i._UF_ST, "mg");
  EXPECT_DOUBLE_EQ(i._pINSS, 0) << "no number counts as 0";
  EXPECT_DOUBLE_EQ(i._vSeg, 0) << "the insurance share is shown only";
  EXPECT_DOUBLE_EQ(i._pDevol_Opc, 0) << "no return to a supplier";
  // The total also takes in item 2, so only a lower bound is checked.
  EXPECT_GE(principal->estado.totaisNF->_vPisProdutos, Currency::fromDouble(1.65));

  // Interstate, returned to a supplier.
  principal->estado.dest->_UF = QStringLiteral("RJ");
  // Set before the window opens. With this nature Save fills the returned-IPI fields: 100 %
  // returned and the typed 0,50 as its value.
  servicos->natureza = 2;
  abrirNFe(2, [](TfrmEditarItem& f) {
    digitarEm(f, "EdtAliqFCP", "1");
    digitarEm(f, "edtFcp", "0,08");
    digitarEm(f, "edtValorIPI", "0,50");
    QTest::mouseClick(f.BitMdSalvar, Qt::LeftButton);
  });
  TItemNF& j = item(2);
  EXPECT_DOUBLE_EQ(j._pFCPUFDest, 1);
  EXPECT_DOUBLE_EQ(j._vFCPUFDest, 0.08);
  EXPECT_DOUBLE_EQ(j._pDevol_Opc, 100);
  EXPECT_DOUBLE_EQ(j._vIPIDevol_Opc, 0.5);
  EXPECT_EQ(m.pending(), 0);
}

// Shows that Save checks the consignment quantity before it writes, so a refusal cannot leave an
// item half changed, and that "Zerar" acts on the whole note and not just on the item shown.
TEST_P(TfrmEditarItem_, QuantidadeConsignadaVaziaRecusaAntesDeGravarEZerarTodos) {
  ScriptedMessageService m;
  servicosModal = &m;
  digitar("1");
  digitar("2");
  auto nota = std::make_unique<TNotaMaeConsignacao>();
  nota->_numeroNota = QStringLiteral("77");
  nota->_quantidade = 2;
  item(1).AddConsignado(std::move(nota));
  const double preco = item(1)._precoUnitario;
  abrirNFe(1, [&m](TfrmEditarItem& f) {
    EXPECT_EQ(f.edit("EdtNotaFiscalConsignada")->text(), "77");
    // The valid price is typed before the quantity is emptied. Had Save written field by field
    // before checking, this 1,00 would show up in the item.
    digitarEm(f, "edtPrecoItem", "1,00");
    f.edit("edtQtdConsignada")->clear();
    m.expectMessage(ui::Button::Ok).textContains("não é um número válido");
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_TRUE(f.isVisible());
    // The question is answered twice, No and then Yes; both answers are queued ahead of the click
    // that raises them.
    m.expectMessage(ui::Button::No).text("Tem certeza que deseja zerar o Pis e o Cofins dessa nota fiscal?")
        .defaultButton(ui::Button::No);
    // The editor numbers its pages from 1, the tab widget from 0.
    f.pgcItem->setCurrentIndex(editor::PisCofins - 1);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    m.expectMessage(ui::Button::Yes);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(f.edit("edtCSTPIS")->text(), "06");
    EXPECT_EQ(f.edit("edtValorCOFINS")->text(), "0,00");
    // Leaving this field writes nothing and F4 closes without saving, so the consignment note must
    // still hold 2 at the end.
    digitarEm(f, "edtQtdConsignada", "3");
    QTest::keyClick(&f, Qt::Key_F4);
  });
  EXPECT_DOUBLE_EQ(item(1)._precoUnitario, preco) << "the refused Save wrote nothing";
  EXPECT_DOUBLE_EQ(item(1)._listaNotasConsignadas.front()->_quantidade, 2);
  // Only item 1 was open, yet both items are zeroed, and closing with F4 does not undo it.
  for (int n : {1, 2}) {
    EXPECT_EQ(item(n)._CST_PIS, "06");
    EXPECT_EQ(item(n)._CST_COFINS, "06");
    EXPECT_DOUBLE_EQ(item(n)._vPIS, 0);
    EXPECT_DOUBLE_EQ(item(n)._pCOFINS, 0);
  }
  EXPECT_EQ(m.pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, TfrmEditarItem_, ::testing::Values(db::Driver::SQLite),
                         [](const auto&) { return "SQLite"; });

}  // namespace
}  // namespace saledialogstest
