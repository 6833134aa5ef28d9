// "Consulta Pré Venda" worked by keys and clicks on its shown widgets over pre-sales written as the
// ERP writes them, on SQLite and PostgreSQL: the filters, the items, seller and gross value, the
// sale's own restrictions and what is handed back.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "sale/header/GrupoOpcoes.h"
#include "sale/header/TConsulta_prevenca.h"
#include "sale_imports/ImportacaoFixture.h"

namespace saleimportstest {
namespace {

using ui::testing::ScriptedMessageService;

// Seeds five pre-sales, each differing from 701 in what one filter looks at, and gives the tests
// helpers to write records, open the window and read the listed numbers. The tests then name the
// exact rows a filter must leave, in order. The window is given its date and its callback by
// abrir(), so a test sets just the restrictions it is about.
class ConsultaPrevenda : public Importacao {
 protected:
  void SetUp() override {
    Importacao::SetUp();
    // A skip or a fatal failure in the base SetUp() returns from that function alone. Without this
    // check the inserts below would run on a fixture that was not set up.
    if (IsSkipped() || HasFatalFailure()) return;
    produto(101, "CAFE 500G", "7890000001011", 10.0);
    produto(103, "ACUCAR 1KG", "7890000001035", 4.0);
    hoje = QDate::currentDate();
    // 701 is worth 2 × 10 + 1,5 × 4 = 26. 702 belongs to another customer and another payment
    // form, 703 is 40 days old, 704 is already launched and 705 is in use.
    registrar(701, maria, {{101, 2, 10.0}, {103, 1.5, 4.0}}, 1, hoje);
    registrar(702, consumidor, {{103, 1, 4.0}}, 3, hoje);
    registrar(703, maria, {{101, 1, 10.0}}, 1, hoje.addDays(-40));
    registrar(704, maria, {{101, 3, 10.0}}, 1, hoje, "S");
    registrar(705, maria, {{101, 4, 10.0}}, 1, hoje, "N", "S");
    // The 10 is a percentage: the 4,00 line of 702 is listed at 3,60 while its gross value stays
    // 4,00. dsVendaWeb decides the origin column, '1' for WEB and '0' for Balcão.
    conexao.exec("UPDATE Orcamento SET nrDesconto = 10, dsFPagamento = 'VISA', dsVendaWeb = '1', dsReferencia = 'W-9' "
                 "WHERE nrOrcamento = '702'");
    conexao.exec("UPDATE Orcamento SET dsVendaWeb = '0' WHERE nrOrcamento = '701'");
    conexao.exec("INSERT INTO MemoOrcamento (nrOrcamento, dsMemo) VALUES ('701', 'ENTREGAR NA PORTA DOS FUNDOS')");
  }
  // Creates the pre-sale first and then overwrites its date and flags, because the filters under
  // test depend on exactly these columns.
  void registrar(int nr, int cliente, const std::vector<LinhaTeste>& linhas, int forma, const QDate& data,
                 const char* impresso = "N", const char* emUso = "N") {
    prevenda(nr, cliente, linhas, forma);
    auto q = conexao.query(QStringLiteral("UPDATE Orcamento SET dtEmissao = :d, dsImpresso = :i, dsEmUso = :u WHERE nrOrcamento = :nr"));
    q.bind("d", QDateTime(data, QTime(10, 0))).bind("i", impresso).bind("u", emUso).bind("nr", QString::number(nr)).exec();
  }
  // Takes the restrictions by value, so a test may change its own copy and open another window
  // without touching the earlier one. It waits until the window is active, since keys and focus
  // checks depend on that. EXPECT is used because a gtest ASSERT cannot stand in a function that
  // returns a value.
  std::unique_ptr<TConsulta_prevenca> abrir(VendaDaConsulta v = {}, TTipoConsulta tipo = TTipoConsulta::prevenda) {
    v.dataServidor = hoje;
    v.voltar = [this] { ++voltas; };
    auto f = std::make_unique<TConsulta_prevenca>(conexao, tipo, std::move(v));
    f->show();
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get(), 60000));
    return f;
  }
  // Reads column 0 from top to bottom, so comparing the result checks the order of the rows as
  // well as which ones are there.
  static QStringList numeros(const TConsulta_prevenca& f) {
    QStringList n;
    for (int r = 0; r < f.DBGrid1->rowCount(); ++r) n << f.DBGrid1->item(r, 0)->text();
    return n;
  }
  // A recorded sale as the ERP writes it: its row in `Lancto` and one line of the product.
  void lancamento(const char* nr, int cliente, const char* status, const QDate& data, int produto, double qtd, double preco,
                  const char* extra = "") {
    // The stored value is 1 above the goods and the discount is 1, so the two cancel out: 3 × 10
    // is stored as 31 and listed as 31 + 0 - 1 = 30,00.
    auto l = conexao.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, vlDesconto, "
                                          "vlAcrescimo, cdComissao) VALUES (:nr, :c, :s, :d, :v, 1, 0, :vend)"));
    l.bind("nr", QString::fromLatin1(nr)).bind("c", cliente).bind("s", QString::fromLatin1(status));
    l.bind("d", QDateTime(data, QTime(10, 0))).bind("v", qtd * preco + 1).bind("vend", QString::number(vendedor)).exec();
    auto i = conexao.query(QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario, "
                                          "dsCfop) VALUES (:nr, :c, :s, :p, :q, :u, '5102')"));
    i.bind("nr", QString::fromLatin1(nr)).bind("c", cliente).bind("s", QString::fromLatin1(status)).bind("p", produto);
    i.bind("q", qtd).bind("u", preco).exec();
    // extra is a piece of a SET clause placed into the statement as it stands, so it must be valid
    // SQL with its own quotes. An empty text skips the update.
    if (*extra) {
      auto u = conexao.query(QStringLiteral("UPDATE Lancto SET %1 WHERE dsLancamento = :nr").arg(QLatin1String(extra)));
      u.bind("nr", QString::fromLatin1(nr)).exec();
    }
  }
  // Clicks the option's own button instead of setting the index, so the list is refreshed through
  // the same path a user takes.
  static void clicar(GrupoOpcoes* g, int i) { QTest::mouseClick(g->item(i), Qt::LeftButton); }
  QDate hoje;
  int voltas = 0;
};

// Walks through the window's filters one at a time without closing it. Each step keeps the filters
// before it, so from "mar" onward just Maria's pre-sales can appear.
TEST_P(ConsultaPrevenda, FiltrosItensVendedorEValorBruto) {
  ScriptedMessageService m;
  auto f = abrir();
  EXPECT_EQ(f->windowTitle(), "Consulta Pré-Vendas");
  EXPECT_TRUE(f->EdtConsulta->hasFocus());
  EXPECT_TRUE(f->EdtDesconto->isHidden());
  EXPECT_EQ(f->LblMdConsulta->text(), "Cliente");
  EXPECT_EQ(numeros(*f), QStringList({"702", "701"})) << "today's, not in use nor launched, newest first";
  EXPECT_EQ(f->LblListados->text(), "Encontrados--> 2");
  EXPECT_EQ(f->DBGrid1->item(0, 4)->text(), "Cartão Parcelado VISA");
  EXPECT_EQ(f->DBGrid1->item(0, 5)->text(), "WEB");
  EXPECT_EQ(f->DBGrid1->item(0, 6)->text(), "W-9");
  EXPECT_EQ(f->DBGrid1->item(1, 4)->text(), "A Prazo");
  EXPECT_EQ(f->DBGrid1->item(1, 5)->text(), "Balcão");
  ASSERT_EQ(f->SgDados->rowCount(), 1);
  EXPECT_EQ(f->SgDados->item(0, 3)->text(), "3,60") << "after the pre-sale's 10 %";
  EXPECT_EQ(f->LblValorBruto->text(), "Valor Bruto: 4,00");
  EXPECT_EQ(f->Label4->text(), QStringLiteral("Vendedor : %1 - VENDEDOR (EXEMPLO)").arg(vendedor));

  // The arrow is typed in the search field yet moves the grid's row, and the items and gross value
  // follow: 2 × 10 + 1,5 × 4 = 26,00.
  QTest::keyClick(f->EdtConsulta, Qt::Key_Down);
  EXPECT_EQ(f->DBGrid1->currentRow(), 1);
  ASSERT_EQ(f->SgDados->rowCount(), 2);
  EXPECT_EQ(f->SgDados->item(1, 1)->text(), "ACUCAR 1KG");
  EXPECT_EQ(f->SgDados->item(1, 2)->text(), "1,50");
  EXPECT_EQ(f->LblValorBruto->text(), "Valor Bruto: 26,00");
  // Clicking a row shows the pre-sale's memo as a tooltip and gives the focus back to the search
  // field, so typing can go on at once.
  QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, f->DBGrid1->visualItemRect(f->DBGrid1->item(1, 0)).center());
  EXPECT_EQ(f->DBGrid1->toolTip(), "ENTREGAR NA PORTA DOS FUNDOS");
  EXPECT_TRUE(f->EdtConsulta->hasFocus());

  QTest::keyClicks(f->EdtConsulta, "mar");
  EXPECT_EQ(numeros(*f), QStringList({"701"}));
  // Dropping the date brings in 703, which is 40 days older than 701 and still comes first: the
  // rows run by descending number.
  clicar(f->rgData, consultaprevenda::SemData);
  EXPECT_EQ(numeros(*f), QStringList({"703", "701"}));
  // The launched list holds 704 alone, and the full list adds 705, the one in use, which neither
  // of the other two lists shows.
  clicar(f->RgTipo, consultaprevenda::Lancadas);
  EXPECT_EQ(numeros(*f), QStringList({"704"}));
  clicar(f->RgTipo, consultaprevenda::Todas);
  EXPECT_EQ(numeros(*f), QStringList({"705", "704", "703", "701"}));
  QTest::mouseClick(f->btnUltimo, Qt::LeftButton);
  EXPECT_EQ(f->DBGrid1->currentRow(), 3);
  QTest::mouseClick(f->btnPrimeiro, Qt::LeftButton);
  EXPECT_EQ(f->DBGrid1->currentRow(), 0);
  // Going back to the first row also reloads the items, here the 4 units of 705.
  EXPECT_EQ(f->SgDados->item(0, 2)->text(), "4,00");
  QTest::keyClick(f->EdtConsulta, Qt::Key_Return);
  EXPECT_EQ(f->entregue(), "") << "only the not-launched list hands a pre-sale over";
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(m.pending(), 0);
}

// The sale being typed narrows the list by its customer, its payment form and the pre-sales it
// already holds. Lifting the last two brings 706 and 701 back, while the customer still keeps 702
// out.
TEST_P(ConsultaPrevenda, AVendaRestringeEEnterOuF2EntregamEscVolta) {
  ScriptedMessageService m;
  prevenda(706, maria, {{101, 1, 10.0}}, 3);
  conexao.exec("UPDATE Orcamento SET dsEmUso = 'N', dsImpresso = 'N' WHERE nrOrcamento = '706'");
  auto q = conexao.query(QStringLiteral("UPDATE Orcamento SET dtEmissao = :d WHERE nrOrcamento = '706'"));
  // 706 is issued an hour before 701 and is listed ahead of it further down, so the time of day
  // does not decide the order.
  q.bind("d", QDateTime(hoje, QTime(9, 0))).exec();
  VendaDaConsulta v;
  v.cliente = maria;
  v.importadas = {QStringLiteral("701")};
  v.formaPagamento = 1;
  auto f = abrir(v);
  EXPECT_EQ(numeros(*f), QStringList()) << "701 is in the sale; 706 is paid otherwise; 702 is another customer's";
  EXPECT_EQ(f->Label4->text(), "Vendedor : ");
  EXPECT_EQ(f->SgDados->rowCount(), 0);
  // Esc calls the voltar callback once and rejects the dialog, so the caller can tell leaving from
  // choosing.
  QTest::keyClick(f->EdtConsulta, Qt::Key_Escape);
  EXPECT_EQ(voltas, 1);
  EXPECT_EQ(f->result(), QDialog::Rejected);

  v.importadas.clear();
  v.formaPagamento.reset();
  auto g = abrir(v);
  EXPECT_EQ(numeros(*g), QStringList({"706", "701"}));
  // Moves to the second row before Enter, so the number handed over is the selected row's and not
  // simply the first one's.
  QTest::keyClick(g->EdtConsulta, Qt::Key_Down);
  QTest::keyClick(g->EdtConsulta, Qt::Key_Return);
  EXPECT_EQ(g->entregue(), "701");

  // Starts the window searching by number instead of by customer, as the label shows.
  v.buscaPorNumero = true;
  auto h = abrir(v);
  EXPECT_EQ(h->LblMdConsulta->text(), "Pré-venda");
  QTest::keyClicks(h->EdtConsulta, "706");
  EXPECT_EQ(numeros(*h), QStringList({"706"}));
  // F2 is sent to the window itself, not to the search field, and hands the row over just as Enter
  // does.
  QTest::keyClick(h.get(), Qt::Key_F2);
  EXPECT_EQ(h->entregue(), "706");
  EXPECT_EQ(m.pending(), 0);
}

// Orders, service orders and issued NFC-e: by customer or number, the sale's recipient and what it already
// holds, the items with their CFOP and seller; Enter hands the number and its customer over.
TEST_P(ConsultaPrevenda, PedidosOSENFCePorClienteOuLancamento) {
  ScriptedMessageService m;
  // 9401 and 9402 are open orders; the next three each fail one condition of the order list:
  // invoiced, cancelled and too old. 9406 and 9407 are issued model 65 notes, the second one old
  // and denied.
  lancamento("9401", maria, "F", hoje, 101, 3, 10.0);
  lancamento("9402", consumidor, "F", hoje, 103, 2, 4.0);
  lancamento("9403", maria, "F", hoje, 101, 1, 10.0, "dsLancamento_1 = '0000012'");  // invoiced
  lancamento("9404", maria, "F", hoje, 101, 1, 10.0, "dsCancelado = 'S'");
  lancamento("9405", maria, "F", hoje.addDays(-40), 101, 1, 10.0);
  lancamento("9406", maria, "E", hoje, 101, 1, 10.0, "dsModelo = '65'");
  lancamento("9407", consumidor, "E", hoje.addDays(-40), 103, 1, 4.0, "dsModelo = '65', dsCancelado = 'D'");
  // Moves 9402 an hour after 9401; at the same time of day, their order in the list would not be
  // settled by the date.
  auto mais = conexao.query(QStringLiteral("UPDATE Lancto SET dtEmissao = :d WHERE dsLancamento = '9402'"));
  mais.bind("d", QDateTime(hoje, QTime(11, 0))).exec();

  auto f = abrir({}, TTipoConsulta::pedido);
  EXPECT_EQ(f->windowTitle(), "Consultar Pedidos");
  ASSERT_EQ(f->RgTipo->quantidade(), 2);
  EXPECT_TRUE(f->RgTipo->isEnabled());
  EXPECT_EQ(f->RgTipo->itemIndex(), consultaprevenda::PorCliente);
  EXPECT_EQ(f->LblMdConsulta->text(), "Cliente");
  EXPECT_FALSE(f->LblValorBruto->isVisible());
  EXPECT_EQ(numeros(*f), QStringList({"9402", "9401"})) << "today's orders, not invoiced nor cancelled, newest first";
  EXPECT_EQ(f->LblListados->text(), "Listados -> 2");
  EXPECT_EQ(f->DBGrid1->item(1, 2)->text(), "30,00") << "value + addition - discount";
  ASSERT_EQ(f->SgDados->rowCount(), 1);
  EXPECT_EQ(f->SgDados->item(0, 1)->text(), "ACUCAR 1KG");
  EXPECT_EQ(f->SgDados->item(0, 3)->text(), "8,00");
  EXPECT_EQ(f->SgDados->item(0, 4)->text(), "5102");
  EXPECT_TRUE(f->SgDados->isColumnHidden(5)) << "no delivery place on orders";
  EXPECT_EQ(f->Label4->text(), QStringLiteral("Vendedor : %1 - VENDEDOR (EXEMPLO)").arg(vendedor));
  QTest::keyClicks(f->EdtConsulta, "mar");
  EXPECT_EQ(numeros(*f), QStringList({"9401"}));
  clicar(f->rgData, consultaprevenda::SemData);
  // Orders run by date, newest first, so the older 9405 comes last despite its higher number.
  EXPECT_EQ(numeros(*f), QStringList({"9401", "9405"}));
  clicar(f->RgTipo, consultaprevenda::PorLancamento);
  EXPECT_EQ(f->LblMdConsulta->text(), "Lançamento");
  // Changing the search mode leaves "mar" in the field, and the number typed next would be
  // appended to it.
  f->EdtConsulta->clear();
  QTest::keyClicks(f->EdtConsulta, "9405");
  EXPECT_EQ(numeros(*f), QStringList({"9405"}));
  QTest::keyClick(f->EdtConsulta, Qt::Key_Return);
  EXPECT_EQ(f->entregue(), "9405");
  EXPECT_EQ(f->clienteEntregue(), maria);

  VendaDaConsulta v;
  v.cliente = maria;
  v.importadas = {QStringLiteral("9401")};
  auto g = abrir(v, TTipoConsulta::os);
  ASSERT_EQ(g->RgTipo->quantidade(), 1);
  EXPECT_FALSE(g->RgTipo->isEnabled());
  EXPECT_EQ(g->LblMdConsulta->text(), "Lancamento");
  // Sorted before comparing, because both records carry the same date and time and their order
  // says nothing.
  QStringList os = numeros(*g);
  os.sort();
  EXPECT_EQ(os, QStringList({"9403", "9406"})) << "the recipient's, issued and invoiced too, without what the sale holds";

  auto h = abrir({}, TTipoConsulta::cupom);
  EXPECT_EQ(h->windowTitle(), "Consultar NFCe");
  EXPECT_EQ(h->LblMdConsulta->text(), "Cliente");
  EXPECT_EQ(numeros(*h), QStringList({"9406"})) << "today's, any customer while no code is typed";
  // 9407 is this customer's, but it is 40 days old and the date filter is still on today, so the
  // list is empty.
  QTest::keyClicks(h->EdtConsulta, QString::number(consumidor));
  EXPECT_EQ(numeros(*h), QStringList()) << "by customer code";
  VendaDaConsulta nfe;
  // Away from the NFC-e tab the customer comes from the note's header, and searching by number
  // then finds 9407 with nothing typed and in spite of its age.
  nfe.abaNFC = false;
  nfe.clienteDoCabecalho = consumidor;
  auto k = abrir(nfe, TTipoConsulta::cupom);
  clicar(k->RgTipo, consultaprevenda::PorLancamento);
  EXPECT_EQ(numeros(*k), QStringList({"9407"})) << "the header's customer, any date, a denied one too";
  QTest::keyClick(k.get(), Qt::Key_F2);
  EXPECT_EQ(k->entregue(), "9407");
  EXPECT_EQ(m.pending(), 0);
}

// gtest expands the suite when the program starts, so the test defined after this line also runs
// on both databases.
INSTANTIATE_TEST_SUITE_P(Bancos, ConsultaPrevenda, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saleimportstest

namespace saleimportstest {
namespace {

// Customer key 10: a pre-sale brought into the NF-e shows each line's product in the tax panel; the
// counter's panel is left alone.
TEST_P(ConsultaPrevenda, ChaveDezMostraOsImpostosDoProdutoNaNFe) {
  TChavesInstalacao::instancia().definirChaveCliente("10", "LOJA DEZ");
  principal->estado.vEmpresa = QStringLiteral("LOJA DEZ");
  // The panel's fields are looked up by object name. findChild() returns null for a name that is
  // not there, so both are asserted before use.
  auto* icms = principal->findChild<QLineEdit*>(QStringLiteral("EdtIcmsDevolucao"));
  auto* reducao = principal->findChild<QLineEdit*>(QStringLiteral("edtReducaoICMS"));
  ASSERT_TRUE(icms && reducao);
  ScriptedMessageService m;
  prevenda(760, maria, {{103, 1, 4.0}});
  importarPorTeclas(760);
  ASSERT_EQ(itens(), 1);
  EXPECT_EQ(icms->text(), "0,00") << "the counter's sale leaves the NF-e panel";
  // Abandons the counter's sale, so the single item expected after the next import is the NF-e's
  // own.
  principal->cancelarTela(1, false, false);

  // The tab must be active before the import, since it decides whether the tax panel is filled.
  principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
  servicos->natureza = natureza::Venda;
  servicos->tipo = lancamento::Prevenda;
  prevenda(761, maria, {{103, 1, 4.0}});
  EXPECT_TRUE(principal->carregarPrevendaSelecionada(761));
  ASSERT_EQ(itens(), 1);
  EXPECT_EQ(principal->cbxCST->currentText(), principal->estado.listas.listaDeItensNF->front()->_CST_ICMS);
  // The comparison above would also hold if both texts were empty; this check rules that out.
  EXPECT_FALSE(principal->cbxCST->currentText().isEmpty());
  // The same field read 0,00 after the counter's import, so the 18,00 was put there by this one.
  EXPECT_EQ(icms->text(), "18,00");
  EXPECT_EQ(reducao->text(), "0,00");
  EXPECT_EQ(m.pending(), 0);
}

}  // namespace
}  // namespace saleimportstest
