// A returned consigned item on the NF-e tab: entered with CFOP 1918, the sale screen opens the
// consignment window; the recipient's own consignment notes of the product with a balance are
// listed, the returned quantity typed and checked, and Confirm points the item to its note and lot.
// Cancel cancels the item the window was opened for.
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "domain/model/ChavesInstalacao.h"
#include "domain/model/DocumentosVenda.h"
#include "sale/dialogs/TFormNotasConsignadas.h"
#include "sale/items/AmbienteItens.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

using C = TFormNotasConsignadas;

// Returns consigned goods through the sale screen and checks what the consignment window leaves
// behind. SetUp puts a recipient on the NF-e tab and stores notes of which few lines qualify;
// devolver then rings up a product with CFOP 1918, and leaving the quantity box opens the window,
// worked by the test's callback. Afterwards the tests read the item's lots, its list of source
// notes and the sale's list of references. The grid helpers keep typing a quantity apart from
// leaving the grid, because the window checks quantities at the second step.
class TFormNotasConsignadas_ : public Janelas {
 protected:
  void SetUp() override {
    Janelas::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    EstadoPrincipal& e = principal->estado;
    // The same CNPJ goes into the sale's state and into the shared list under "notasConsignadas",
    // so the issuer is among those registered there.
    e.cnpjEmitente = QStringLiteral("11222333000181");
    TChavesInstalacao::instancia().definirCnpjs(QStringLiteral("notasConsignadas"), {e.cnpjEmitente});
    principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
    // Code 3 ties the recipient to the cdPessoa of the notes below; the name and code are shown
    // again in the window.
    e.dest = std::make_unique<TDestinatario2G>();
    e.dest->_CODIGO = QStringLiteral("3");
    e.dest->_xNome = QStringLiteral("LOJA CONSIGNATARIA");
    e.dest->_UF = QStringLiteral("SP");
    servicos->natureza = natureza::DevolucaoCliente;
    servicos->tipo = lancamento::Natureza;
    principal->abrirPrecoNFE(false);
    // The return of consigned goods, registered as a shop's CFOP table has it.
    conexao.exec(QStringLiteral("INSERT INTO CFOP (cdCFOP, dsCFOP, FL_AlterarEstoque) SELECT '1918', "
                                "'Devolução de mercadoria remetida em consignação', 1 "
                                "WHERE NOT EXISTS (SELECT 1 FROM CFOP WHERE cdCFOP = '1918')"));
    // For product 1 two lines qualify: 5917 of note 000101 with balance 4, and 6917 of note 000102
    // with balance 3. The 5102 line has a balance too, but it is an ordinary sale and must stay
    // out.
    nota("000101", 3, "P", QDate(2026, 11, 2), {}, {{"5917", "L1", 4, 27.9, 1}, {"5102", "L1", 9, 27.9, 1}});
    // The second line is the one that product 2 finds: balance 5 at 8.49, without a lot.
    nota("000102", 3, "P", QDate(2026, 11, 5), {}, {{"6917", "", 3, 27.9, 1}, {"5917", "", 5, 8.49, 2}});
    nota("000103", 3, "P", QDate(2026, 11, 6), "S", {{"5917", "", 7, 27.9, 1}});   // cancelled
    nota("000104", 3, "T", QDate(2026, 11, 7), {}, {{"5917", "", 7, 27.9, 1}});     // a supplier's note
    nota("000105", 4, "P", QDate(2026, 11, 8), {}, {{"5917", "", 7, 27.9, 1}});     // another customer
    nota("000106", 3, "P", QDate(2026, 11, 9), {}, {{"5917", "", 0, 27.9, 1}});     // no balance left
    auto l = conexao.query(QStringLiteral(
        "INSERT INTO IteLote (cdProduto, nrLote, validade, dtFabricacao, nrQtd) VALUES (1, 'L1', :v, :f, 10)"));
    // The item lines carry just the lot number, so the expiry and manufacturing dates shown in the
    // grid have to come from this row.
    l.bind("v", QDate(2027, 3, 31)).bind("f", QDate(2026, 1, 15)).exec();
  }
  // One item line of a note, written in the order CFOP, lot, balance, unit price, product. An
  // empty lot stands for none.
  struct Linha {
    const char* cfop;
    const char* lote;
    double saldo, unitario;
    int produto;
  };
  // Stores a note's header and its lines. The quantity sold is 10 on each line, whatever the
  // balance, so a test that sees 4,000 knows it read the balance and not the quantity.
  void nota(const QString& numero, int pessoa, const QString& emitente, const QDate& emissao, const QString& cancelado,
            std::initializer_list<Linha> linhas) {
    auto n = conexao.query(QStringLiteral(
        "INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, dsCancelado, dsEmitente, nrChvAcesso) "
        "VALUES (:n, :p, 'V', :d, :c, :e, :k)"));
    n.bind("n", numero).bind("p", pessoa).bind("d", QDateTime(emissao, QTime(10, 0)))
        .bind("e", emitente).bind("k", QStringLiteral("1326111122233300018155001") + numero + QStringLiteral("1234567891"));
    // An empty text is stored as NULL, the state of a note that was not cancelled; note 000103
    // gets S instead.
    if (cancelado.isEmpty()) n.bind("c", db::NullOf::Text); else n.bind("c", cancelado);
    n.exec();
    for (const Linha& x : linhas) {
      auto i = conexao.query(QStringLiteral(
          "INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario, dsCfop, nrLote, "
          "nrSaldoConsignado) VALUES (:n, :p, 'V', :prod, 10, :v, :cfop, :lote, :saldo)"));
      i.bind("n", numero).bind("p", pessoa).bind("prod", x.produto).bind("v", x.unitario).bind("cfop", x.cfop)
          .bind("saldo", x.saldo);
      // Looks at the first character: an empty lot becomes NULL in the table, not an empty string.
      if (*x.lote) i.bind("lote", x.lote); else i.bind("lote", db::NullOf::Text);
      i.exec();
    }
  }
  // Finds the key of a line by note and CFOP for customer 3. This is unambiguous because no note
  // here repeats a CFOP among its lines.
  int idDaLinha(const QString& numero, const QString& cfop) {
    auto q = conexao.query(QStringLiteral("SELECT cdIteLcto FROM IteLcto WHERE dsLancamento = :n AND dsCfop = :c AND cdPessoa = 3"));
    return q.bind("n", numero).bind("c", cfop).scalar().toInt();
  }
  // The product entered on the NF-e tab with CFOP 1918 and that quantity, the window worked by `f`.
  void devolver(const char* produto, const char* qtd, std::function<void(C&)> f) {
    // Queued before the first key, since the window opens in the middle of the Tab at the end of
    // this method.
    m.expectModal(janela<C>(std::move(f)));
    // The offscreen platform leaves no window active once a modal one closed: the operator's next
    // keys go to the main window again, so that leaving the quantity adds the item.
    (void)QTest::qWaitFor([this] {
      if (QApplication::activeWindow() == principal.get()) return true;
      principal->activateWindow();
      return false;
    }, 60000);
    // A fatal failure here leaves this helper, not the calling test, which goes on to its own
    // checks.
    ASSERT_EQ(QApplication::activeWindow(), principal.get());
    principal->EdtCodigo->clear();
    principal->EdtCodigo->setFocus();
    QTest::keyClicks(principal->EdtCodigo, produto);
    QTest::keyClick(principal->EdtCodigo, Qt::Key_Return);
    // The CFOP goes in after Return has taken the code and before the quantity is left, because
    // leaving it adds the item and 1918 is what brings up the window.
    principal->EdtCFOP->setText(QStringLiteral("1918"));
    QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
    principal->EdtQtd->selectAll();
    QTest::keyClicks(principal->EdtQtd, qtd);
    // Returns only after the consignment window has closed, so the caller can check the item right
    // away.
    QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  }
  // A missing cell reads as empty text, so a wrong grid fails the comparison instead of crashing
  // the test.
  static QString cel(C& f, int r, int c) {
    const QTableWidgetItem* i = f.sgDados->item(r, c);
    return i ? i->text() : QString();
  }
  // Types the quantity into the row's quantity cell and takes it with Enter.
  static void quantidade(C& f, int r, const QString& texto) {
    // The row must be filled already: the click position is taken from the centre of its quantity
    // cell.
    const QRect celula = f.sgDados->visualItemRect(f.sgDados->item(r, C::cQuantidade));
    QTest::mouseClick(f.sgDados->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseDClick(f.sgDados->viewport(), Qt::LeftButton, {}, celula.center());
    // The grid creates the editor when the cell is opened, so it has no member to name it by and
    // is found through the focus.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && f.sgDados->isAncestorOf(editor)) << "the cell's editor is open";
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the view takes the typed text from its editor queued
  }
  // Moving the focus out of the grid is what triggers the checks on balance and on a single
  // reference. Enter in a cell merely cleans the text: "2a" becomes "2", and turns into "2,000"
  // here.
  static void sairDaGrade(C& f) { QTest::mouseClick(f.EdtLote, Qt::LeftButton); }
  ScriptedMessageService m;
};

TEST_P(TFormNotasConsignadas_, ListaConfereEConfirmaOReferenciamento) {
  devolver("1", "2", [&](C& f) {
    EXPECT_EQ(f.windowTitle(), "Referenciamento notas consignadas");
    EXPECT_EQ(f.EdtCodigo->text(), "1");
    EXPECT_EQ(f.EdtDescricao->text(), "ARROZ TIPO 1 5KG (EXEMPLO)");
    EXPECT_EQ(f.edtNumeroItem->text(), "1");
    EXPECT_EQ(f.EdtCodigoDest->text(), "3");
    EXPECT_EQ(f.EdtDest->text(), "LOJA CONSIGNATARIA");
    EXPECT_EQ(f.sgDados->horizontalHeaderItem(C::cChave)->text(), "Chave Acesso");
    QTest::mouseClick(f.BtnDestinatario, Qt::LeftButton);
    ASSERT_EQ(f.sgDados->rowCount(), 2) << "own consignment notes of the recipient and product with a balance";
    EXPECT_EQ(cel(f, 0, C::cNota), "000101");
    EXPECT_EQ(cel(f, 0, C::cEmissao), "02/11/2026");
    EXPECT_EQ(cel(f, 0, C::cLote), "L1");
    EXPECT_EQ(cel(f, 0, C::cValidade), "31/03/2027");
    EXPECT_EQ(cel(f, 0, C::cFabricacao), "15/01/2026");
    EXPECT_EQ(cel(f, 0, C::cValor), "27,90");
    EXPECT_EQ(cel(f, 0, C::cSaldo), "4,000");
    EXPECT_EQ(cel(f, 0, C::cQuantidade), "0,00");
    EXPECT_EQ(cel(f, 1, C::cNota), "000102");

    // 5 exceeds the balance of 4. The message appears on leaving the grid, not on Enter, and the
    // cell goes back to zero.
    quantidade(f, 0, "5");
    m.expectMessage(ui::Button::Ok).text("Quantidade digitada maior que o saldo.");
    sairDaGrade(f);
    EXPECT_EQ(cel(f, 0, C::cQuantidade), "0,00");
    quantidade(f, 0, "2a");
    EXPECT_EQ(cel(f, 0, C::cQuantidade), "2") << "digits only";
    // Now two rows hold a quantity, 2 and 1, each within its balance; the first row is kept and
    // the second is reset.
    quantidade(f, 1, "1");
    m.expectMessage(ui::Button::Ok).text("Cada item digitado na nota fiscal só pode ter um referenciamento por vez.");
    sairDaGrade(f);
    EXPECT_EQ(cel(f, 0, C::cQuantidade), "2,000");
    EXPECT_EQ(cel(f, 1, C::cQuantidade), "0,00");
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_FALSE(f.isVisible());
    // Read inside the callback: the sale screen already has the quantity before the modal call
    // returns to it.
    EXPECT_EQ(principal->EdtQtd->text(), "2,000") << "the returned quantity in the sale screen's box";
  });
  EXPECT_EQ(m.pending(), 0);
  ASSERT_EQ(itens(), 1);
  const TItemNF& item = *principal->estado.listas.listaDeItensNF->front();
  // Confirming gives the item one lot, with the number and expiry from the grid and the returned
  // quantity of 2.
  ASSERT_EQ(item.Count(), 1);
  EXPECT_EQ(item._listaDeLoteValidade[0]->_nLote, "L1");
  EXPECT_DOUBLE_EQ(item._listaDeLoteValidade[0]->_qLote, 2);
  EXPECT_EQ(item._listaDeLoteValidade[0]->_dVal.date(), QDate(2027, 3, 31));
  EXPECT_TRUE(item._listaDeLoteValidade[0]->_flAlterarEstoque);
  ASSERT_FALSE(item._listaNotasConsignadas.empty());
  const TNotaMaeConsignacao& mae = *item._listaNotasConsignadas[0];
  EXPECT_EQ(mae._numeroNota, "000101");
  EXPECT_DOUBLE_EQ(mae._quantidade, 2);
  // The item points to the exact line of the note, the 5917 one; the 5102 line of the same note
  // and product would be the wrong source.
  EXPECT_EQ(mae._chaveItemTabelaItelcto, idDaLinha("000101", "5917"));
  const auto& refs = *principal->estado.listas.listaDeReferenciamento;
  // The sale also keeps the referenced note in a list of its own, with the issue date as text.
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0]->_numero, "000101");
  EXPECT_EQ(refs[0]->_emissao, "02/11/2026");
  EXPECT_FALSE(refs[0]->_gerarCredito);

  // The line used by the first item is not offered to the next one.
  devolver("1", "1", [&](C& f) {
    QTest::mouseClick(f.BtnDestinatario, Qt::LeftButton);
    // 4 less the 2 returned would leave 2 on note 000101, yet its line is not listed again while
    // the first item uses it.
    ASSERT_EQ(f.sgDados->rowCount(), 1);
    EXPECT_EQ(cel(f, 0, C::cNota), "000102");
    // No quantity was typed, so Confirm is refused and the window stays open.
    m.expectMessage(ui::Button::Ok).text("Quantidade incorreta para o referenciamento.");
    QTest::mouseClick(f.btnConfirmarC, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(&f, Qt::Key_F4);
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(itens(), 1) << "cancel cancels the item the window was opened for";
  // Cancelling the second item must not disturb the reference held by the first.
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->front()->_listaNotasConsignadas.size(), 1u);
}

// Covers the lot filter and a source line that has no lot, which is referenced without giving the
// item one.
TEST_P(TFormNotasConsignadas_, LotePesquisadoENadaComSaldo) {
  devolver("2", "1", [&](C& f) {
    QTest::mouseClick(f.EdtLote, Qt::LeftButton);
    QTest::keyClicks(f.EdtLote, "L9");
    QTest::mouseClick(f.BtnDestinatario, Qt::LeftButton);
    EXPECT_EQ(f.sgDados->rowCount(), 0) << "no line of that lot";
    // With the box emptied the lot no longer filters, so the line whose lot is NULL is found.
    f.EdtLote->clear();
    QTest::mouseClick(f.BtnDestinatario, Qt::LeftButton);
    ASSERT_EQ(f.sgDados->rowCount(), 1);
    EXPECT_EQ(cel(f, 0, C::cValor), "8,49");
    quantidade(f, 0, "1");
    // The quantity of 1 is within the balance of 5, so leaving the grid raises no message; Confirm
    // is clicked here instead of using F2.
    sairDaGrade(f);
    QTest::mouseClick(f.btnConfirmarC, Qt::LeftButton);
  });
  EXPECT_EQ(m.pending(), 0);
  const TItemNF& item = *principal->estado.listas.listaDeItensNF->front();
  EXPECT_EQ(item.Count(), 0) << "a line without lot adds none";
  // at() throws on an empty list, so a missing reference fails the test cleanly.
  EXPECT_EQ(item._listaNotasConsignadas.at(0)->_numeroNota, "000102");
}

// Both databases must give the same rows, as the balance, cancellation and lot conditions are
// worked out in queries on NULL and text columns.
INSTANTIATE_TEST_SUITE_P(Bancos, TFormNotasConsignadas_, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saledialogstest
