// "Referenciamento de notas para devolução ou complemento" worked by keys: a sale found by its
// number, typed keys, coupons and paper notes, duplicates, removal, the complement's single
// reference, the consigned return, and the list the confirmation hands to the sale; and the header's
// "Referenciar" that opens it.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "CabecalhoTestSupport.h"
#include "domain/model/ListasVenda.h"
#include "sale/header/Referenciamento.h"
#include "sale/header/TFormReferenciamento.h"
#include "sale/header/TFrmDestinatario.h"

namespace {

using ui::Button;
using ui::Icon;
// An NF-e key has 44 digits: state 13, year and month 2612, the issuer's CNPJ, model 55, series
// 001, number 000000123, emission type 1, the code 00000123 and the check digit 0. The window
// verifies that last digit, so an edited key needs a new one.
constexpr const char* kChave = "13261211222333000181550010000001231000001230";
constexpr const char* kOutraChave = "13261211222333000181550010000009991000009993";
// A key with a right check digit that no note of the store has.
constexpr const char* kChaveAusente = "13991211222333000181550010000001231000001233";

// Holds three sales chosen for the search's answers: 123 can be referenced for recipient 2, 456
// belongs to another person, and 789 is of recipient 2 but has no access key.
class TFormReferenciamentoTest : public testcabecalho::JanelaCabecalho {
 protected:
  void SetUp() override {
    testcabecalho::JanelaCabecalho::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The note value expected later is worked out from these columns: 100 + 5 of surcharge - 2,50
    // of discount = 102,50 for sale 123. The commission column, '4' here, is the seller reported
    // to the header.
    exec(QStringLiteral(
        "INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, vlAcrescimo, vlDesconto, dsSerie, "
        "dsModelo, nrChvAcesso, dsUf, cdComissao, dsEmitente, dsCFOP) VALUES "
        "('123', 2, 'S', '2026-11-05 10:00:00', 100, 5, 2.5, '1', '55', '%1', 'AM', '4', 'P', '5102'), "
        "('456', 3, 'S', '2026-10-01 10:00:00', 40, 0, 0, '1', '65', '%2', 'AM', '8', 'P', '5102'), "
        "('789', 2, 'S', '2026-10-01 10:00:00', 40, 0, 0, '1', '55', '', 'AM', '4', 'P', '1202')")
             .arg(QLatin1String(kChave), QLatin1String(kOutraChave)));
    exec(QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto) VALUES "
                        "('123', 2, 'S', 1), ('456', 3, 'S', 1), ('789', 2, 'S', 1)"));
    // Only sale 123 has a row among the issued documents; the key of 456 is found in its Lancto
    // row alone.
    exec(QStringLiteral("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, chaveacesso) VALUES "
                        "('123', 2, 'S', '55', '%1')").arg(QLatin1String(kChave)));
  }
  // Opens the window for recipient 2. The operation kind is passed as a function over a member of
  // the fixture, not as a number, and sellers the window reports are gathered in vendedores, in
  // order.
  std::unique_ptr<TFormReferenciamento> abrir(int natureza = 1) {
    m_natureza = natureza;
    TFormReferenciamento::Ambiente a{conn(), tela.e.listas, [this] { return m_natureza; },
                                     [this](int v) { vendedores << v; }};
    auto f = std::make_unique<TFormReferenciamento>(std::move(a), 2);
    ativar(*f);
    return f;
  }
  // Types after whatever the box already holds; where old text must go, substituir is used. The
  // assertion returns only from this helper.
  static void digitar(QWidget* w, const QString& texto) {
    ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
    w->setFocus();
    QTest::keyClicks(w, texto);
  }
  // The box's text replaced by typing, as the operator selects and overtypes it.
  static void substituir(QLineEdit* e, const QString& texto) {
    ASSERT_TRUE(e->isVisible() && e->isEnabled()) << e->objectName().toStdString();
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
  }
  // A cell never filled reads as an empty text, so the unused last row can be read without a null
  // check.
  static QString celula(TFormReferenciamento& f, int r, int c) {
    const QTableWidgetItem* i = f.StringGrid1->item(r, c);
    return i ? i->text() : QString();
  }
  // Valid only after a confirmation has created the list: the pointer is dereferenced unchecked,
  // and one case below ends with it still null.
  const Lista<TNotaReferenciada>& lista() { return *tela.e.listas.listaDeReferenciamento; }
  // Called before the key that adds, since the message has to be expected by the time the window
  // shows it.
  void adicionado() {
    mensagens.expectMessage(Button::Ok).text("Lançamento adicionado para referenciamento com sucesso!").icon(Icon::Information);
  }
  int m_natureza = 1;
  QList<int> vendedores;
};

// Walks one window from the refusals to the confirmed list, then shows it again to see how an
// existing list changes the answers.
TEST_P(TFormReferenciamentoTest, SaleFoundByNumberOnlyForTheRecipientUnlessUnlinked) {
  auto f = abrir();
  QTest::keyClick(f.get(), Qt::Key_F5);
  ASSERT_EQ(f->pgcReferenciamento->currentWidget(), f->tsBuscar);
  EXPECT_EQ(f->edtDestinatario->text(), "2");
  // Nothing typed yet: the number itself is refused, before any search for a sale.
  mensagens.expectMessage(Button::Ok).text("Número do lançamento está inválido!").icon(Icon::Warning);
  QTest::keyClick(f->EdtLancto, Qt::Key_F7);
  mensagens.expectMessage(Button::Ok).text("Lançamento não encontrado para este destinatário!").icon(Icon::Warning);
  digitar(f->EdtLancto, "456");  // another recipient's
  QTest::keyClick(f->EdtLancto, Qt::Key_F7);
  // Sale 789 is found, but its model 55 demands an access key and its key is empty.
  mensagens.expectMessage(Button::Ok).textContains("Chave de acesso inconpatível com o modelo (55)");
  substituir(f->EdtLancto, "789");
  QTest::keyClick(f->EdtLancto, Qt::Key_F7);
  adicionado();
  substituir(f->EdtLancto, "12a3");  // only the digits are searched
  QTest::keyClick(f->EdtLancto, Qt::Key_F7);
  mensagens.verify();
  EXPECT_EQ(f->EdtLancto->text(), "");
  // Neither the three refusals nor the failed searches left a row behind.
  ASSERT_EQ(f->StringGrid1->rowCount(), 2);  // one row and the empty last one
  // Read by column: the total 102,50; the issue date 2026-11-05 as year and month, "2611"; the CPF
  // with an empty state registration after it; 13 as the code of state AM; "Não" for the credit;
  // and recipient 2 at the end.
  const QStringList esperado{"001", "123", "102,50", "2611", "55", "1", kChave, "Própria", "52998224725", "",
                             "13", "Não", "1", "1", "2"};
  for (int c = 0; c < referenciamento::NumeroDeColunas; ++c) EXPECT_EQ(celula(*f, 0, c), esperado.at(c)) << c;
  EXPECT_EQ(vendedores, QList<int>{4});
  // A repeat within the grid: the sale is found, refused as a duplicate, and the count of rows
  // stays the same.
  mensagens.expectMessage(Button::Ok).text("Lançamento referenciado.").icon(Icon::Information);
  digitar(f->EdtLancto, "123");
  QTest::keyClick(f->EdtLancto, Qt::Key_F7);
  EXPECT_EQ(f->StringGrid1->rowCount(), 2);
  QTest::mouseClick(f->chkBuscarLancamento, Qt::LeftButton);  // unlinked: any recipient's sale
  adicionado();
  substituir(f->EdtLancto, "456");
  QTest::keyClick(f->EdtLancto, Qt::Key_F7);
  mensagens.verify();
  // The document is shown as stored, blanks included, and goes into the list below in that same
  // form.
  EXPECT_EQ(celula(*f, 1, referenciamento::CnpjCpf), "11 444 777 000161");
  EXPECT_EQ(celula(*f, 1, referenciamento::IE), "12345");
  EXPECT_EQ(celula(*f, 1, referenciamento::TipoEmitente), "0");  // a supplier
  EXPECT_EQ(celula(*f, 1, referenciamento::Item), "002");
  // Confirming only hides the window and turns the grid's rows into notes of the sale's list,
  // which is created here.
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_FALSE(f->isVisible());
  ASSERT_EQ(lista().size(), 2u);
  // The texts of the grid are turned back into typed values: "102,50" into 102.5, "13" into 13,
  // "Não" into false. The single document column is split again: a CPF leaves _CNPJ empty, and the
  // CNPJ of the second note fills it.
  const TNotaReferenciada& n = *lista().front();
  EXPECT_EQ(n._numero, "123");
  EXPECT_DOUBLE_EQ(n._valor, 102.5);
  EXPECT_EQ(n._emissao, "2611");
  EXPECT_EQ(n._modelo, "55");
  EXPECT_EQ(n._chaveAcesso, kChave);
  EXPECT_EQ(n._CPF, "52998224725");
  EXPECT_EQ(n._CNPJ, "");
  EXPECT_EQ(n._cUF, 13);
  EXPECT_EQ(n._tipoEmisao, "P");
  EXPECT_EQ(n._codigoPessoa, 2);
  EXPECT_FALSE(n._gerarCredito);
  EXPECT_EQ(lista().back()->_CNPJ, "11 444 777 000161");
  // Already in the sale: refused before the search.
  ativar(*f);
  // Another text than for a repeat within the grid: this check looks at the sale's list and comes
  // before the search.
  mensagens.expectMessage(Button::Ok).text("Número do lançamento encontra-se referenciado!");
  QTest::keyClick(f.get(), Qt::Key_F5);
  digitar(f->EdtLancto, "123");
  QTest::keyClick(f->EdtLancto, Qt::Key_F7);
  mensagens.verify();
}

// Adds four references through the key tab, one absent key, one known key, a coupon and a paper
// note, with the refusals each kind can give on the way.
TEST_P(TFormReferenciamentoTest, TypedKeyCouponAndPaperNoteWithTheirRequiredFields) {
  auto f = abrir();
  QTest::keyClick(f.get(), Qt::Key_F6);
  ASSERT_TRUE(f->edtChaveAcesso->hasFocus());
  // The tab starts on the access key kind, where the coupon's box is locked; choosing the coupon
  // below reverses the two.
  EXPECT_FALSE(f->edtCupomFiscal->isEnabled());
  mensagens.expectMessage(Button::Ok).text("Um ou mais campos obrigatórios, não foi preenchido!").icon(Icon::Error);
  // The blank is dropped, leaving six digits, which counts as a required field not filled and not
  // as a wrong check digit.
  QTest::keyClicks(f->edtChaveAcesso, "1326 12");  // digits only, a short key
  QTest::keyClick(f->edtChaveAcesso, Qt::Key_F8);
  mensagens.verify();
  // A wrong check digit is refused before anything else.
  const int linhas = f->StringGrid1->rowCount();
  f->edtChaveAcesso->clear();
  // The first 43 digits of a good key with 9 in place of its check digit 0: the length is right,
  // so only the digit can cause the refusal.
  digitar(f->edtChaveAcesso, QString::fromLatin1(kChave).left(43) + QLatin1Char('9'));
  mensagens.expectMessage(Button::Ok)
      .text("Chave de acesso inválida: o dígito verificador não confere. Confira a chave digitada.")
      .icon(Icon::Error);
  QTest::keyClick(f->edtChaveAcesso, Qt::Key_F8);
  mensagens.verify();
  // The refused key adds no row, and the focus goes back to the box so that it can be corrected.
  EXPECT_EQ(f->StringGrid1->rowCount(), linhas);
  EXPECT_TRUE(f->edtChaveAcesso->hasFocus());
  f->edtChaveAcesso->clear();
  // A key with a right check digit is accepted even when no note has it: the warning comes first,
  // then the usual success message, both from one F8.
  mensagens.expectMessage(Button::Ok).text("Chave de acesso não encontrada, porém será referencida mesmo assim");
  adicionado();
  QTest::keyClicks(f->edtChaveAcesso, QString::fromLatin1(kChaveAusente));
  QTest::keyClick(f->edtChaveAcesso, Qt::Key_F8);
  mensagens.verify();
  adicionado();
  digitar(f->edtChaveAcesso, kChave);  // the issued note's key: its seller too
  QTest::keyClick(f->edtChaveAcesso, Qt::Key_F8);
  // The order of the two messages shows that the search runs before the check for a repeat. The
  // repeat then adds nothing.
  mensagens.expectMessage(Button::Ok).text("Chave de acesso não encontrada, porém será referencida mesmo assim");
  mensagens.expectMessage(Button::Ok).text("Lançamento referenciado.");
  digitar(f->edtChaveAcesso, QString::fromLatin1(kChaveAusente));
  QTest::keyClick(f->edtChaveAcesso, Qt::Key_F8);
  mensagens.verify();
  // The two accepted keys and the empty last row.
  EXPECT_EQ(f->StringGrid1->rowCount(), 3);
  // A coupon: the model locked to 2D.
  f->cbbTipo->setFocus();
  QTest::keyClick(f->cbbTipo, Qt::Key_Down);
  ASSERT_EQ(f->cbbTipo->currentText(), "Cupom Fiscal");
  EXPECT_EQ(f->cbbModelo->currentText(), "2D");
  EXPECT_FALSE(f->edtChaveAcesso->isEnabled());
  adicionado();
  // One text carries two numbers: the first six digits, 123456, are the COO and the rest, 78, the
  // ECF, filled to three places as "078".
  digitar(f->edtCupomFiscal, "12345678");
  QTest::keyClick(f->edtCupomFiscal, Qt::Key_F8);
  mensagens.verify();
  // A paper note: 10 digits are too few for a CPF; "RN" is state 24.
  f->cbbTipo->setFocus();
  QTest::keyClick(f->cbbTipo, Qt::Key_Down);
  ASSERT_EQ(f->cbbTipo->currentText(), "NF Formulário Contínuo");
  f->cbbModelo->setFocus();
  // Keys typed on a closed combo box look for the item that begins with them, so the choice is
  // made without opening it.
  QTest::keyClicks(f->cbbModelo, "01");
  ASSERT_EQ(f->cbbModelo->currentText(), "01");
  digitar(f->edtSerie, "1");
  f->cbbUF->setFocus();
  QTest::keyClicks(f->cbbUF, "RN");
  EXPECT_EQ(f->edtCodigoMunicipio->text(), "24");
  digitar(f->edtNumeroNota, "5566");
  // Overtyped and not appended: the box holds the mask text "AAMM" until a date is entered, and
  // gets it back after the note is added, as checked further down.
  substituir(f->EdtEmissao, "2610");
  digitar(f->edtCNPJ, "5299822472");
  mensagens.expectMessage(Button::Ok).text("Um ou mais campos obrigatórios, não foi preenchido!");
  QTest::keyClick(f->edtCNPJ, Qt::Key_F8);
  mensagens.verify();
  adicionado();
  // The eleventh digit is added to the ten still in the box, giving the CPF 52998224725. The
  // refusal had cleared nothing, so the other fields are not typed again.
  QTest::keyClicks(f->edtCNPJ, "5");
  QTest::keyClick(f->edtCNPJ, Qt::Key_F8);
  mensagens.verify();
  EXPECT_EQ(f->EdtEmissao->text(), "AAMM");
  // The absent key reports seller 0 and the issued note its own, 4; the coupon and the paper note
  // report none.
  EXPECT_EQ(vendedores, (QList<int>{0, 4}));
  QTest::mouseClick(f->btnConfirmarC, Qt::LeftButton);
  // The list follows the order of adding: absent key, known key, coupon, paper note. The indexes
  // below rely on it.
  ASSERT_EQ(lista().size(), 4u);
  EXPECT_EQ(lista().at(1)->_chaveAcesso, kChave);
  EXPECT_EQ(lista().at(1)->_codigoPessoa, 0);
  const TNotaReferenciada& cupom = *lista().at(2);
  EXPECT_EQ(cupom._modelo, "2D");
  EXPECT_EQ(cupom._coo, "123456");
  EXPECT_EQ(cupom._numeroECF, "078");
  EXPECT_EQ(cupom._tipoEmitente, 2);
  EXPECT_EQ(cupom._tipoOperacao, 1);
  const TNotaReferenciada& papel = *lista().at(3);
  EXPECT_EQ(papel._CPF, "52998224725");
  EXPECT_EQ(papel._cUF, 24);
  EXPECT_EQ(papel._emissao, "2610");
  EXPECT_EQ(papel._serie, "1");
  EXPECT_EQ(papel._numero, "5566");
}

// Follows the grid down from two rows to none, and then the question that stands between an empty
// grid and its confirmation.
TEST_P(TFormReferenciamentoTest, RemovedRowsRenumberAndAnEmptyListIsConfirmedOnlyOnYes) {
  auto f = abrir(2);
  EXPECT_FALSE(f->chkConsignado->isEnabled());  // only for a customer's return
  QTest::keyClick(f.get(), Qt::Key_F5);
  adicionado();
  digitar(f->EdtLancto, "123");
  QTest::keyClick(f->EdtLancto, Qt::Key_F7);
  // Unticked because sale 456 is not of recipient 2 and would not be found otherwise.
  QTest::mouseClick(f->chkBuscarLancamento, Qt::LeftButton);
  adicionado();
  digitar(f->EdtLancto, "456");
  QTest::keyClick(f->EdtLancto, Qt::Key_F7);
  mensagens.verify();
  QTest::mouseClick(f->chkCredito, Qt::LeftButton);
  EXPECT_EQ(celula(*f, 0, referenciamento::GerarCredito), "Sim");
  QTest::keyClick(f.get(), Qt::Key_F4);
  // Takes the row as it stands at the moment of the call, so after a removal the same index 0
  // means the next reference.
  auto duplo = [&](int linha) {
    // Through the window, as the platform delivers a double click (its own timing apart from the last).
    QWidget* v = f->StringGrid1->viewport();
    const QPoint ponto = v->mapTo(f.get(), f->StringGrid1->visualItemRect(f->StringGrid1->item(linha, 1)).center());
    QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, {}, ponto);
  };
  mensagens.expectMessage(Button::No).text("Deseja excluir esta linha?");
  duplo(0);
  // Answering No keeps both references; with the empty last row that makes three.
  EXPECT_EQ(f->StringGrid1->rowCount(), 3);
  mensagens.expectMessage(Button::Yes).text("Deseja excluir esta linha?");
  duplo(0);
  EXPECT_EQ(f->StringGrid1->rowCount(), 2);
  // Sale 456 moves up into the first row and its item number changes from 002 to 001, so the
  // numbering has no gaps.
  EXPECT_EQ(celula(*f, 0, referenciamento::Lancamento), "456");
  EXPECT_EQ(celula(*f, 0, referenciamento::Item), "001");
  mensagens.expectMessage(Button::Yes).text("Deseja excluir esta linha?");
  duplo(0);
  // One F2 shows both: the answer No to the question brings the hint on how to add a reference,
  // and the window stays open.
  mensagens.expectMessage(Button::No).textContains("A lista de referenciamento está vazia.");
  mensagens.expectMessage(Button::Ok).textContains("Para adicionar um referenciamento, clique no botão [F8 Adicionar]");
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_TRUE(f->isVisible());
  mensagens.expectMessage(Button::Yes).textContains("A lista de referenciamento está vazia.");
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_FALSE(f->isVisible());
  // Confirming without references still creates the list, only empty; the consigned case in the
  // next test leaves it null instead.
  EXPECT_TRUE(lista().empty());
  mensagens.verify();
}

// Two separate windows: the first under operation kind 8, limited to one reference, the second
// under kind 1, where the consigned return can be ticked.
TEST_P(TFormReferenciamentoTest, ComplementTakesOneReferenceAndConsignedReturnLeavesItToItsWindow) {
  auto f = abrir(8);
  QTest::keyClick(f.get(), Qt::Key_F5);
  adicionado();
  // Expected on top of the success message because a single F7 shows both: as soon as the first
  // reference is in, the window announces the limit and locks the search.
  mensagens.expectMessage(Button::Ok).text("Nota Complementar / Ressarcimento ST só poderá haver um referenciamento!");
  digitar(f->EdtLancto, "123");
  QTest::keyClick(f->EdtLancto, Qt::Key_F7);
  mensagens.verify();
  EXPECT_FALSE(f->BtnAdicionar->isEnabled());
  EXPECT_FALSE(f->EdtLancto->isEnabled());
  QTest::keyClick(f.get(), Qt::Key_F2);
  ASSERT_EQ(lista().size(), 1u);
  ativar(*f);
  // The limit also counts what the sale already holds: after the confirmation a different key is
  // refused, not merely a repeat.
  mensagens.expectMessage(Button::Ok).text("Nota Complementar / Ressarcimento ST só poderá haver um referenciamento!");
  QTest::keyClick(f.get(), Qt::Key_F6);
  digitar(f->edtChaveAcesso, kOutraChave);
  QTest::keyClick(f->edtChaveAcesso, Qt::Key_F8);
  mensagens.verify();
  f->close();

  // Drops the list left by the first window, so that the null check at the end speaks about the
  // second window alone.
  tela.e.listas.listaDeReferenciamento.reset();
  auto c = abrir(1);
  EXPECT_FALSE(c->chkAguardandoVenda->isEnabled());
  QTest::mouseClick(c->chkConsignado, Qt::LeftButton);
  ASSERT_TRUE(c->chkAguardandoVenda->isEnabled());
  QTest::mouseClick(c->chkAguardandoVenda, Qt::LeftButton);
  // Unticking the consigned return also clears the box that depends on it; otherwise a hidden
  // choice would survive into the confirmation. Both are then ticked again for the last step.
  QTest::mouseClick(c->chkConsignado, Qt::LeftButton);
  EXPECT_FALSE(c->chkAguardandoVenda->isChecked());
  QTest::mouseClick(c->chkConsignado, Qt::LeftButton);
  QTest::mouseClick(c->chkAguardandoVenda, Qt::LeftButton);
  QTest::keyClick(c.get(), Qt::Key_F2);  // no question: the consignment window references
  EXPECT_FALSE(c->isVisible());
  // No list is created at all, not even an empty one, so lista() must not be called here.
  EXPECT_FALSE(tela.e.listas.listaDeReferenciamento);
  mensagens.verify();
}

// Runs the TEST_P cases above on each of the two databases.
QUELVAR_BOTH_DATABASES(TFormReferenciamentoTest);

}  // namespace
