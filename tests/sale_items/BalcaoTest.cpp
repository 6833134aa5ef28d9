// The counter sale typed key by key on the real main form, on SQLite and on PostgreSQL.
#include "sale_items/BalcaoFixture.h"

#include "domain/model/DOMProduto.h"
#include "emission/sending/TFrmAguardaNFe.h"
#include "platform/ui/GridHelpers.h"

namespace saleitemstest {
namespace {

using ui::testing::ScriptedMessageService;

// Types three codes and follows each through the grid row, the free-line display and the subtotal.
// Rows are numbered from 1 in celula() and columns from 0, so celula(1, 0) is the first item's
// sequence number "001". The sale adds up to 27,90 + 8,49 + 3 × 18,75 = 92,64.
TEST_P(Balcao, VendaDigitadaPorCodigoInternoCodigoDeBarrasEQuantidade) {
  ScriptedMessageService m;
  digitar("1");
  EXPECT_EQ(linhasComItem(), 1);
  EXPECT_EQ(celula(1, 0), "001");
  EXPECT_EQ(celula(1, 1), "1");
  EXPECT_EQ(celula(1, 2), "ARROZ TIPO 1 5KG (EXEMPLO)");
  EXPECT_EQ(celula(1, 4), "1,000");
  EXPECT_EQ(celula(1, 5), "27,90");
  EXPECT_EQ(celula(1, 6), "27,90");
  EXPECT_EQ(celula(1, 8), "5102");  // the sample product is bought from third parties
  EXPECT_EQ(celula(1, 9), "0102");
  EXPECT_EQ(principal->edtCaixaLivreC->text(), "ARROZ TIPO 1 5KG (EXEMPLO)   R$  27,90");
  EXPECT_EQ(principal->edtSubTotalC->text(), "R$ 27,90");
  EXPECT_TRUE(principal->sgProdutosC->isVisible());
  // The code field has to be empty after a read, because the next code is typed straight into it
  // and would otherwise be appended to this one.
  EXPECT_EQ(principal->edtCodigoC->text(), "");

  // The same field takes an internal code or a bar code, and the row shows the registered
  // description whichever was typed.
  digitar("7890000000024");  // a bar code
  EXPECT_EQ(celula(2, 2), "FEIJAO CARIOCA 1KG (EXEMPLO)");

  // This is the answer the quantity window will give. It must be set before the key, since the
  // window opens while the key is being handled.
  janelas.quantidade = QStringLiteral("3");
  QTest::keyClick(principal->edtCodigoC, '+');
  EXPECT_EQ(janelas.quantidades, 1);
  EXPECT_EQ(principal->edtQtdC->text(), "3");
  // Both '+' and 'x' open the quantity window, so the count goes from 1 to 2. Neither sign is left
  // in the field, or the "3" typed next would not be found as a code.
  QTest::keyClick(principal->edtCodigoC, 'x');
  EXPECT_EQ(janelas.quantidades, 2);
  digitar("3");
  EXPECT_EQ(celula(3, 4), "3,000");
  EXPECT_EQ(celula(3, 6), "56,25");
  // The quantity serves one item and falls back to 1; if it stayed at 3, the next code would be
  // sold three times.
  EXPECT_EQ(principal->edtQtdC->text(), "1");
  EXPECT_EQ(principal->edtSubTotalC->text(), "R$ 92,64");
  EXPECT_EQ(itens(), 3);
  EXPECT_EQ(m.pending(), 0);
}

// Covers the keys that add nothing to the sale by themselves. The beep counter is cumulative
// through the test, so each expected value includes the beeps before it.
TEST_P(Balcao, EnterVazioNaoLeNemApitaEscLimpaEAsteriscoConsulta) {
  ScriptedMessageService m;
  QTest::keyClick(principal->edtCodigoC, Qt::Key_Return);
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(linhasComItem(), 0);
  EXPECT_FALSE(principal->estado.dest) << "no consumer asked for an empty field";
  QTest::keyClicks(principal->edtCodigoC, "12a");
  EXPECT_EQ(principal->edtCodigoC->text(), "12");
  EXPECT_EQ(beeps, 1);  // the letter
  // Esc resets the code, the quantity and the price together, so nothing set for an abandoned
  // entry reaches the next item.
  QTest::keyClick(principal->edtCodigoC, Qt::Key_Escape);
  EXPECT_EQ(principal->edtCodigoC->text(), "");
  EXPECT_EQ(principal->edtQtdC->text(), "1");
  EXPECT_EQ(principal->edtPrecoC->text(), "0,00");
  // '*' puts the code picked in the lookup into the field without reading it. The item enters with
  // the Enter that follows, which leaves the operator room to change the quantity first.
  janelas.codigoEscolhido = QStringLiteral("5");
  QTest::keyClick(principal->edtCodigoC, '*');
  EXPECT_EQ(principal->edtCodigoC->text(), "5");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_Return);
  EXPECT_EQ(celula(1, 2), "DETERGENTE 500ML (EXEMPLO)");
  EXPECT_EQ(beeps, 2);  // a read ends with the filter's beep
}

// Reads a 13-digit scale label as a 7-digit product code followed by an amount. In 2000001045670
// the product is 2000001 and the amount is 04567, which is money or weight depending on
// vTipoCodigoBalanca.
TEST_P(Balcao, EtiquetasDaBalancaPorPrecoEPorPeso) {
  ScriptedMessageService m;
  produto(20, "QUEIJO PRATO KG", "2000001", 10.0, "KG");
  produto(21, "SALAME KG", "2000002", 0.0, "KG");
  // With 1 the amount is a price: 04567 is 45,67, and 45,67 / 10,00 a kilo gives 4,567 kg.
  principal->estado.vTipoCodigoBalanca = 1;
  digitar("2000001045670");
  EXPECT_EQ(celula(1, 1), "20");
  EXPECT_EQ(celula(1, 4), "4,567");
  EXPECT_EQ(celula(1, 6), "45,67");
  // With 0 the amount is the weight itself, 04567 being 4,567 kg. At 10,00 a kilo both readings of
  // this label give the same quantity, so row 2 repeats the 4,567 of row 1.
  principal->estado.vTipoCodigoBalanca = 0;
  digitar("2000001045670");
  EXPECT_EQ(celula(2, 4), "4,567");
  principal->estado.vTipoCodigoBalanca = 1;
  // A price label needs the division by the registered price, which is 0 for this product. The
  // sale warns with the product's name and adds nothing.
  m.expectMessage(ui::Button::Ok).textContains("SALAME KG").caption("Atenção");
  digitar("2000002012340");  // priced 0: the label cannot be turned into a quantity
  EXPECT_EQ(itens(), 2);
  // The message names the 7 digits that were looked up, not the whole 13-digit label.
  m.expectMessage(ui::Button::Ok).text("O produto 2000009 não foi encontrado ou está inativo.");
  digitar("2000009012340");
  EXPECT_EQ(itens(), 2);
}

// For a company holding this key, a 13-digit code starting with 2 is matched whole against the
// product's bar code, instead of being split like the scale labels of the test above.
TEST_P(Balcao, ChavesOnzeEDozeLeemTrezeCaracteresComoCodigoDeBarras) {
  ScriptedMessageService m;
  TChavesInstalacao::instancia().definirChaveCliente("11", "LOJA ONZE");
  // The key is registered for a company name, and the sale's company must carry that same name for
  // the rule to apply.
  principal->estado.vEmpresa = QStringLiteral("LOJA ONZE");
  produto(22, "BOLO CASEIRO", "2000000000022", 12.0);
  QTest::keyClick(principal->edtCodigoC, 'x');  // no quantity dialog for these companies
  EXPECT_EQ(janelas.quantidades, 0);
  // The refused 'x' beeps once. The count is checked before the next code is read, because a read
  // ends with a beep of its own.
  EXPECT_EQ(beeps, 1);
  digitar("2000000000022");
  EXPECT_EQ(celula(1, 2), "BOLO CASEIRO");
}

// With this key each typed code is followed by a question for the price. The answer replaces the
// registered price for that item, and giving up keeps the registered one.
TEST_P(Balcao, PrecoPerguntadoNoBalcaoParaAsLojasQueOPedem) {
  ScriptedMessageService m;
  TChavesInstalacao::instancia().definirChaveCliente("41", "LOJA QUARENTA");
  principal->estado.vEmpresa = QStringLiteral("LOJA QUARENTA");
  m.expectInput(QStringLiteral("12.5*")).caption("Preço do produto").text("Entre com o valor deste produto para venda!");
  digitar("1");
  EXPECT_EQ(celula(1, 5), "12,50") << "signs dropped, the point a decimal comma";
  m.expectInput(std::nullopt);  // given up: the registered price
  digitar("2");
  EXPECT_EQ(celula(2, 5), "8,49");
  // 12,50 as typed plus 8,49 as registered, so the subtotal follows the price in the row.
  EXPECT_EQ(principal->edtSubTotalC->text(), "R$ 20,99");
  // The key stays registered, but it belongs to another company name now, so the third code goes
  // in with nothing scripted to answer a question.
  principal->estado.vEmpresa = QStringLiteral("OUTRA LOJA");
  digitar("3");  // no question
  EXPECT_EQ(itens(), 3);
  EXPECT_EQ(m.pending(), 0);
}

// With this key the quantity chooses between two prices: 10 units take vlAtacado, 8,00 each and
// 80,00 in all, and a single unit takes the retail 10,00.
TEST_P(Balcao, ChaveTrezeNoBalcaoVendeNoAtacadoAcimaDeNove) {
  ScriptedMessageService m;
  TChavesInstalacao::instancia().definirChaveCliente("13", "LOJA TREZE");
  principal->estado.vEmpresa = QStringLiteral("LOJA TREZE");
  produto(30, "CANETA AZUL", "7891000000309", 10.0);
  // The wholesale price is written straight to the table after the product is created, and before
  // the code is read, since the read takes the price from there.
  conexao.exec("UPDATE Produto SET vlAtacado = 8 WHERE cdProduto = 30");
  janelas.quantidade = QStringLiteral("10");
  QTest::keyClick(principal->edtCodigoC, '+');
  digitar("30");
  EXPECT_EQ(celula(1, 5), "8,00");
  EXPECT_EQ(celula(1, 6), "80,00");
  // The quantity went back to 1 after the first read, so the same code now falls below the
  // wholesale limit and is priced at retail.
  digitar("30");
  EXPECT_EQ(celula(2, 5), "10,00") << "one at retail again";
}

// The line of the loyalty prize's product is marked as the prize's line; the payment takes an "R$"
// prize's marked lines as credit. Another product is no prize line.
TEST_P(Balcao, LinhaDoProdutoDoPremioEhMarcada) {
  ScriptedMessageService m;
  auto premio = std::make_unique<TPremio>();
  premio->tipo = std::make_unique<TTipoPremio>();
  premio->tipo->dsTipo = QStringLiteral("R$");
  premio->produto = TDOMProduto::novo();
  // The prize is tied to its product by this code alone here, so typing "2" marks the line and
  // typing "1" does not.
  premio->produto->cdProduto = 2;
  // The sale state takes ownership of the prize, and premio is null from here on. It must be in
  // place before the codes are typed, because the mark is set as the item enters.
  principal->estado.premioFidelidade = std::move(premio);
  digitar("1");
  digitar("2");
  ASSERT_EQ(itens(), 2);
  EXPECT_FALSE((*principal->estado.listas.listaDeItensNF)[0]->_itemFidelidade);
  EXPECT_TRUE((*principal->estado.listas.listaDeItensNF)[1]->_itemFidelidade);
  EXPECT_EQ(m.pending(), 0);
}

// Cancelling an item drops the sale's prize if that item carried the prize mark. Keeping the prize
// without its line would leave a credit with no product behind it.
TEST_P(Balcao, CancelarOItemDoPremioTiraOPremio) {
  ScriptedMessageService m;
  direitos({"612"});
  for (const char* c : {"1", "2", "3"}) digitar(QLatin1String(c));
  ASSERT_EQ(itens(), 3);
  (*principal->estado.listas.listaDeItensNF)[1]->_itemFidelidade = true;
  principal->estado.premioFidelidade = std::make_unique<TPremio>();
  m.expectInput(QStringLiteral("1"));
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  EXPECT_TRUE(principal->estado.premioFidelidade) << "another item: the prize stays";
  // Item 1 is already gone from the list, yet "2" still finds the marked item. The number typed is
  // the item's own number in the grid, not its present position in the list.
  m.expectInput(QStringLiteral("2"));
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  EXPECT_FALSE(principal->estado.premioFidelidade);
  EXPECT_EQ(itens(), 1);
}

// A cancelled item leaves the list of items but keeps its row, marked and prefixed with "(Canc)".
// That is why three rows stand against two items, and why the later numbers do not shift.
TEST_P(Balcao, CancelamentoDoItemComAuditoria) {
  ScriptedMessageService m;
  direitos({"612"});
  digitar("1");
  digitar("2");
  digitar("3");
  m.expectInput(QStringLiteral("2")).caption("Cancelamento de item").text("Digite o número do item a ser cancelado");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  EXPECT_EQ(celula(2, 7), "Cancelado");
  EXPECT_EQ(celula(2, 2), "(Canc) FEIJAO CARIOCA 1KG (EXEMPLO)");
  EXPECT_EQ(principal->edtCaixaLivreC->text(), "Cancelado o item: (Canc) FEIJAO CARIOCA 1KG (EXEMPLO)");
  // 27,90 + 18,75 = 46,65, with the cancelled 8,49 taken out.
  EXPECT_EQ(principal->edtSubTotalC->text(), "R$ 46,65");
  EXPECT_EQ(linhasComItem(), 3);
  EXPECT_EQ(itens(), 2);
  double valor = 0;
  // The audit row carries the item's number, its description without the "(Canc)" prefix, and the
  // cancelled value, which is returned through the pointer.
  EXPECT_EQ(auditorias("Cancelamento item 2-FEIJAO CARIOCA 1KG (EXEMPLO) NFCe", &valor), 1);
  EXPECT_DOUBLE_EQ(valor, 8.49);

  // Two refusals with slightly different texts: a number already cancelled is reported as an
  // error, and a text that is no number as a warning. Neither writes an audit row, so the count
  // stays at 1.
  m.expectInput(QStringLiteral("2"));
  m.expectMessage(ui::Button::Ok).text("Item não encontrado ou já estava cancelado anteriormente!").icon(ui::Icon::Error);
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  m.expectInput(QStringLiteral("dois"));
  m.expectMessage(ui::Button::Ok).text("Item não encontrado ou já foi cancelado anteriormente!").caption("Aviso");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  EXPECT_EQ(auditorias("Cancelamento item"), 1);
}

// Cancelling the last item ends the whole sale: the consumer record is dropped, the display
// returns to "Caixa Livre" and the grid is emptied, cancelled row included.
TEST_P(Balcao, CancelarOUnicoItemAbandonaAVenda) {
  ScriptedMessageService m;
  direitos({"612"});
  digitar("1");
  m.expectInput(QStringLiteral("1"));
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  EXPECT_EQ(itens(), 0);
  EXPECT_FALSE(principal->estado.dest);
  EXPECT_EQ(principal->edtCaixaLivreC->text(), "Caixa Livre");
  EXPECT_EQ(linhasComItem(), 0);
  // With no items the key stops at this message before asking for a number, so no input is
  // scripted for it.
  m.expectMessage(ui::Button::Ok).text("Não existem itens para cancelamento!").caption("Aviso");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
}

// With an empty set of rights F3 ends in a message instead of asking for the item number, and the
// sale keeps its item.
TEST_P(Balcao, SemODireitoOCancelamentoPedeOSupervisor) {
  ScriptedMessageService m;
  direitos({});
  digitar("1");
  m.expectMessage(ui::Button::Ok).textContains("ainda não está disponível");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  EXPECT_EQ(itens(), 1);
}

// Ctrl+F10 asks first for the item number and then for the new price. The price may go down but
// not up, and the accepted change is recorded in the audit with the new value.
TEST_P(Balcao, PrecoSoBaixaEFicaNaAuditoria) {
  ScriptedMessageService m;
  direitos({"617"});
  digitar("1");
  digitar("2");
  m.expectInput(QStringLiteral("1")).caption("Alterar valor do item.");
  // 30,00 is above the registered 27,90, so the row keeps its price and no audit row is written.
  // No message is scripted because the refusal shows none.
  m.expectInput(QStringLiteral("30,00")).caption("Alterar valo do item.");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F10, Qt::ControlModifier);
  EXPECT_EQ(celula(1, 5), "27,90");
  EXPECT_EQ(auditorias("Alteração do preço"), 0);
  // The note number must be known before the change, since the audit row stores it at the moment
  // it is written.
  servicos->proximaNota = QStringLiteral("042");
  m.expectInput(QStringLiteral("1"));
  m.expectInput(QStringLiteral("20,00"));
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F10, Qt::ControlModifier);
  EXPECT_EQ(celula(1, 5), "20,00");
  EXPECT_EQ(celula(1, 6), "20,00");
  // 20,00 + 8,49 = 28,49: the change reaches the row total and the subtotal as well as the unit
  // price.
  EXPECT_EQ(principal->edtSubTotalC->text(), "R$ 28,49");
  double valor = 0;
  EXPECT_EQ(auditorias("Alteração do preço do item 1-ARROZ", &valor), 1);
  EXPECT_DOUBLE_EQ(valor, 20.0);
  // The row names the number the emission's numbering gives, and nothing of the tables' own when
  // the numbering cannot read it.
  const auto notaDaAuditoria = [this](const QString& inicio) {
    auto q = conexao.query(QStringLiteral("SELECT dsLancamento FROM LogEventos WHERE dsEvento LIKE :e"));
    return q.bind("e", inicio + QStringLiteral("%")).scalar().toString();
  };
  EXPECT_EQ(notaDaAuditoria("Alteração do preço do item 1-ARROZ"), "042");
  servicos->proximaNota.clear();
  m.expectInput(QStringLiteral("9"));
  m.expectMessage(ui::Button::Ok).text("Item não encontrado ou já foi cancelado anteriormente!");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F10, Qt::ControlModifier);

  // An item that came from a pre-sale is refused as soon as its number is given, so no price input
  // is scripted.
  principal->estado.listas.listaDeItensNF->at(1)->_itemDePrevenda = true;
  m.expectInput(QStringLiteral("2"));
  m.expectMessage(ui::Button::Ok).text("Esse item não poderá ter o valor alterado !");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F10, Qt::ControlModifier);
  // This refusal does leave an audit row, with value 0 instead of a price. valor still held 20.0
  // from the earlier check, so the 0.0 below comes from this row.
  EXPECT_EQ(auditorias("Alteração do preço do item 2-", &valor), 1);
  EXPECT_DOUBLE_EQ(valor, 0.0);
  EXPECT_EQ(notaDaAuditoria("Alteração do preço do item 2-"), "");
}

// A kit enters as one item per component, and its price is shared out in proportion to the
// components' own prices. Here they add up to 150, so the kit's 100 gives 100 × 60 / 150 = 40 and
// 100 × 90 / 150 = 60.
TEST_P(Balcao, KitEntraComoSeusComponentes) {
  ScriptedMessageService m;
  produto(30, "KIT CAFE DA MANHA", "7890000000300", 100.0, "UN", 2);
  produto(31, "XICARA", "7890000000310", 60.0);
  produto(32, "BULE", "7890000000320", 90.0);
  componente(30, 31, 1);
  componente(30, 32, 1);
  digitar("30");
  EXPECT_EQ(itens(), 2);
  EXPECT_EQ(celula(1, 2), "XICARA");
  EXPECT_EQ(celula(1, 5), "40,000");
  EXPECT_EQ(celula(2, 5), "60,000");
  EXPECT_EQ(principal->edtSubTotalC->text(), "R$ 100,00");
  // Shared prices are kept with three decimals, which is why the rows show 40,000 where a plain
  // item shows two places.
  EXPECT_EQ(principal->estado.vCasasPreco, 3);

  produto(33, "KIT TRES", "7890000000330", 30.0, "UN", 2);
  produto(34, "PIRES", "7890000000340", 10.0);
  componente(33, 34, 3);
  // Two kits of three saucers make 6 units. The kit's 30 spread over three saucers is 10 each, and
  // the number of kits does not change that unit price.
  principal->edtQtdC->setText("2");
  digitar("33");
  EXPECT_EQ(celula(3, 4), "6,000");
  EXPECT_EQ(celula(3, 5), "10,000");
}

// A kit goes in whole or not at all. One bad component keeps out the good one too, with no row and
// no leftover in the list of composite products.
TEST_P(Balcao, KitComComponenteAusenteOuSemValorNaoEntra) {
  ScriptedMessageService m;
  produto(40, "KIT QUEBRADO", "7890000000400", 50.0, "UN", 2);
  produto(41, "PECA BOA", "7890000000410", 20.0);
  componente(40, 41, 1);
  // Nothing registers product 4999, and the message must name that code so the operator knows
  // which component is missing.
  componente(40, 4999, 1);
  m.expectMessage(ui::Button::Ok).textContains("4999");
  digitar("40");
  EXPECT_EQ(itens(), 0);
  EXPECT_EQ(linhasComItem(), 0);
  // The list may be null or merely empty; both mean that no kit is pending for the next code.
  EXPECT_FALSE(principal->estado.listas.listaDeProdutosCompostos && !principal->estado.listas.listaDeProdutosCompostos->empty());

  produto(42, "KIT DE BRINDES", "7890000000420", 50.0, "UN", 2);
  produto(43, "BRINDE", "7890000000430", 0.0);
  componente(42, 43, 1);
  // A component priced 0 gives no base for sharing out the kit's price, so the kit is refused with
  // a message.
  m.expectMessage(ui::Button::Ok).textContains("sem valor");
  digitar("42");
  EXPECT_EQ(itens(), 0);
}

// The stock check for a kit adds what the sale already holds. Three kits use 6 of the 10 units,
// which leaves 4, and three more would need 6.
TEST_P(Balcao, EstoqueDoKitContaOQueJaEstaNaVenda) {
  ScriptedMessageService m;
  // "N" forbids selling below stock, which is what turns the shortage into a refusal here.
  principal->estado.vEstqNegativo = QStringLiteral("N");
  produto(50, "KIT PAR", "7890000000500", 20.0, "UN", 2);
  produto(51, "MEIA", "7890000000510", 10.0);  // 10 in stock, 2 a kit: 5 kits
  componente(50, 51, 2);
  principal->edtQtdC->setText("3");
  digitar("50");
  EXPECT_EQ(itens(), 1);
  principal->edtQtdC->setText("3");
  m.expectMessage(ui::Button::Ok)
      .text("A quantidade solicitada do produto composto KIT PAR, é maior que a quantidade disponível em estoque.");
  digitar("50");
  EXPECT_EQ(itens(), 1);
}

// An item that fails while it is being assembled must leave the grid and the list in step: one
// item, one filled row.
TEST_P(Balcao, ItemQueNaoSeMontaNaoDeixaLinha) {
  ScriptedMessageService m;
  digitar("1");
  impostos.falhar = true;
  digitar("2");
  EXPECT_EQ(itens(), 1);
  EXPECT_EQ(linhasComItem(), 1);
  EXPECT_EQ(principal->sgProdutosC->rowCount(), 2);
  // The display goes back to "Caixa Livre" although item 1 is still in the sale, so it does not go
  // on naming a product that was not sold.
  EXPECT_EQ(principal->edtCaixaLivreC->text(), "Caixa Livre");
  impostos.falhar = false;
  digitar("2");
  // The failed attempt uses up no number, so the retry becomes "002".
  EXPECT_EQ(celula(2, 0), "002");
}

// With grouping on, a repeated product adds to its existing line instead of opening another: 3 + 2
// = 5 at an unchanged 10,00.
TEST_P(Balcao, AgrupandoOMesmoProdutoFazUmaLinha) {
  ScriptedMessageService m;
  produto(60, "CANETA", "7890000000600", 10.0);
  principal->estado.agruparPedidos = true;
  principal->edtQtdC->setText("3");
  digitar("60");
  principal->edtQtdC->setText("2");
  digitar("60");
  EXPECT_EQ(itens(), 1);
  EXPECT_EQ(linhasComItem(), 1);
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->front()->_quantidade, 5.0);
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->front()->_precoReal, 10.0);
  EXPECT_EQ(celula(1, 4), "5,000");
  conexao.exec("UPDATE Produto SET vlPreco = 20 WHERE cdProduto = 60");
  // The items and the grid are separate stores, so both are emptied; clearing one alone would
  // leave rows without items behind them.
  principal->estado.listas.listaDeItensNF->clear();
  LimparStringGrid(principal->sgProdutosC);
  digitar("1");  // a different product first
  conexao.exec("UPDATE Produto SET vlPreco = 10 WHERE cdProduto = 60");
  digitar("60");
  // The price changes between two reads of the same product. One unit at 10 and one at 20 merge
  // into 2 at 15, which keeps the line's total at 30.
  conexao.exec("UPDATE Produto SET vlPreco = 20 WHERE cdProduto = 60");
  digitar("60");
  EXPECT_EQ(itens(), 2);
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->back()->_quantidade, 2.0);
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->back()->_precoReal, 15.0);
  EXPECT_EQ(celula(2, 5), "15,00");
}

// In emission environment 2 the first item's description is replaced by the test-environment
// notice and the later ones keep their own.
TEST_P(Balcao, HomologacaoSoNoPrimeiroItemEChecagensDeQuantidade) {
  ScriptedMessageService m;
  principal->estado.vAmbienteEmissao = 2;
  digitar("1");
  digitar("2");
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->at(0)->_descricao,
            "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->at(1)->_descricao, "FEIJAO CARIOCA 1KG (EXEMPLO)");

  // The limit itself is allowed: 6 is refused and 5 goes in.
  principal->estado.vMaxQtd = 5;
  principal->edtQtdC->setText("6");
  m.expectMessage(ui::Button::Ok).text(
      "Está definido nas configurações do sistema que a quantidade máxima de venda de cada item é de: 5");
  digitar("1");
  principal->edtQtdC->setText("5");
  digitar("1");
  EXPECT_EQ(itens(), 3);
  // 1,5 is below the maximum of 5, so this refusal comes from the unit and not from the limit.
  principal->edtQtdC->setText("1,5");  // "UN" is sold whole
  m.expectMessage(ui::Button::Ok)
      .text("Incompatibilidade na quantidade digitada.  Este item não pode ser vendido fracionado!").caption("Aviso");
  digitar("1");
  EXPECT_EQ(itens(), 3);
}

// A unit missing from the units refuses a fraction without a message; a service takes 5933 inside the
// state and 6933 outside it when it has no CFOP of its own.
TEST_P(Balcao, UnidadeSemCadastroEServicoSemCfop) {
  ScriptedMessageService m;
  produto(91, "CABO POR METRO", "", 2.0, "ZZ");
  principal->edtQtdC->setText("1,5");
  digitar("91");
  EXPECT_EQ(itens(), 0);
  EXPECT_EQ(linhasComItem(), 0) << "no row without its item";

  produto(90, "INSTALACAO", "", 50.0, "SV", 0, "S05");
  for (const char* uf : {"", "AM"}) {
    // setDadosItem() is called directly here, without a typed code, so the current product that a
    // read would have loaded has to be set by hand.
    principal->itens().ambiente.produto = ProdutoAtual::consultar(conexao, "90", 3, "00,", "S");
    if (*uf) {
      principal->estado.dest = std::make_unique<TDestinatario2G>();
      principal->estado.dest->_UF = QLatin1String(uf);
    }
    // CFOP is left blank on purpose of the fallback: the blank pass sets no recipient state and
    // gives 5933, and "AM" counts as another state and gives 6933.
    DadosItem d;
    d.codigoProduto = "90";
    d.descricao = "INSTALACAO";
    d.unidade = "SV";
    d.quantidade = "1";
    d.precoUnitario = "50,00";
    d.cstIcms = "0102";
    d.itemDePrevenda = true;
    // The NFC-e warns about 6933 and about the service's blank NCM, and takes the item.
    if (*uf) m.expectMessage(ui::Button::Ok).textContains("campo CFOP preenchido incorretamente");
    m.expectMessage(ui::Button::Ok).text("Este serviço está com o campo NCM preenchido incorretamente, ou em branco!");
    EXPECT_TRUE(principal->itens().montagem.setDadosItem(d));
    ASSERT_FALSE(principal->estado.listas.listaDeItensNF->empty());
    const TItemNF& item = *principal->estado.listas.listaDeItensNF->back();
    EXPECT_EQ(item._CFOP, *uf ? "6933" : "5933") << uf;
    // A service is flagged as no product and moves no stock.
    EXPECT_FALSE(item._isProduto);
    EXPECT_FALSE(item._alterarEstoque);
  }
}

// A pre-sale item asking for more than its lot holds is still accepted, but flagged: 5 wanted
// against 2 in lot L1. A message warns, the row reads "Sem estoque" and the sale remembers the
// shortage.
TEST_P(Balcao, LoteDaPrevendaSemEstoqueFicaSemEstoque) {
  ScriptedMessageService m;
  principal->marcar(Opcao::LoteValidade, true);
  principal->estado.vEstqNegativo = QStringLiteral("N");
  produto(70, "DIPIRONA GOTAS", "7890000000700", 12.0);
  // The validity lies far ahead, so the lot does not expire as the calendar moves on.
  conexao.exec("INSERT INTO IteLote (cdProduto, nrLote, validade, dtFabricacao, nrQtd) VALUES (70, 'L1', '2099-01-31', '2025-01-01', 2)");
  principal->estado.dest = std::make_unique<TDestinatario2G>();
  principal->estado.isNFC = true;
  principal->itens().ambiente.produto = ProdutoAtual::consultar(conexao, "70", 3, "00,", "S");
  DadosItem d;
  d.codigoProduto = "70";
  d.descricao = "DIPIRONA GOTAS";
  d.unidade = "UN";
  d.quantidade = "5";
  d.precoUnitario = "12,00";
  d.cstIcms = "0102";
  d.NCM = "30049099";
  d.CFOP = "5102";
  d.lote = "L1";
  d.itemDePrevenda = true;
  m.expectMessage(ui::Button::Ok)
      .text("A quantidade do produto DIPIRONA GOTAS , é maior que a quantidade disponível deste lote.")
      .caption("Será necessário refazer a pré-venda");
  EXPECT_TRUE(principal->itens().montagem.setDadosItem(d));
  EXPECT_EQ(celula(1, 7), "Sem estoque");
  EXPECT_TRUE(principal->estado.loteComEstoqueNegativo);
  const TItemNF* item = principal->estado.listas.listaDeItensNF->front().get();
  ASSERT_EQ(item->_listaDeLoteValidade.size(), 1u);
  EXPECT_EQ(item->_listaDeLoteValidade[0]->_nLote, "L1");
  // The lot keeps the 5 that were asked for; it is not cut down to the 2 in stock.
  EXPECT_DOUBLE_EQ(item->_listaDeLoteValidade[0]->_qLote, 5.0);
  EXPECT_EQ(janelas.janelasDeLote, 0);  // the counter opens no lot window

  // With the lot option off, the same product enters with no lot attached.
  principal->marcar(Opcao::LoteValidade, false);
  digitar("70");
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->back()->_listaDeLoteValidade.size(), 0u);
}

// Double-clicking a row opens the editor filled from the item behind it, including its lots, but
// without a way to save. A cancelled row opens nothing.
TEST_P(Balcao, DuploCliqueMostraOItemNoEditor) {
  ScriptedMessageService m;
  direitos({"612"});
  // The tax code is inserted only when absent, since a plain insert could collide with a row the
  // database already has.
  conexao.exec("INSERT INTO CodigoST (cdCodigoST, dsCodigoST) SELECT '000', '000' WHERE NOT EXISTS "
               "(SELECT 1 FROM CodigoST WHERE cdCodigoST = '000')");
  produto(80, "AMOXICILINA", "7890000000800", 30.0);
  conexao.exec("UPDATE Produto SET dsSituacaoTributaria = '000' WHERE cdProduto = 80");
  principal->estado.vTipoEmpresa = QStringLiteral("N");
  digitar("80");
  digitar("80");
  TItemNF* item = principal->estado.listas.listaDeItensNF->front().get();
  for (const char* lote : {"A1", "B2"}) {
    auto l = std::make_unique<TLoteValidade>();
    l->_nLote = QString::fromLatin1(lote);
    l->_qLote = 0.5;
    l->_dVal = QDateTime(QDate(2027, 3, 1), QTime(0, 0));
    // The item takes ownership of the lot, so l must not be used after this call.
    item->Add(std::move(l));
  }
  // Grid rows count from 0 and items from 1, hence linha - 1. Mouse events go to the viewport,
  // because that is the widget which receives them in a Qt item view.
  auto duploClique = [&](int linha) {
    QTableWidget* g = principal->sgProdutosC;
    const QRect r = g->visualItemRect(g->item(linha - 1, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
  };
  duploClique(1);
  ASSERT_TRUE(janelas.editado);
  EXPECT_EQ(janelas.editado->campos.value("edtCSTICMS"), "00");
  EXPECT_EQ(janelas.editado->campos.value("edtCodigoItem"), "80");
  EXPECT_EQ(janelas.editado->campos.value("edtPrecoItem"), "30");
  // Two lots fill two rows, and a blank row follows them. Each filled row holds a sequence number,
  // the lot, an empty date, the validity and the quantity with three decimals.
  ASSERT_EQ(janelas.editado->lotes.size(), 3);
  EXPECT_EQ(janelas.editado->lotes[0], (QStringList{"001", "A1", "", "01/03/2027", "0,500"}));
  EXPECT_EQ(janelas.editado->lotes[1].value(0), "002");
  EXPECT_TRUE(janelas.editado->lotes[2].isEmpty());
  EXPECT_FALSE(janelas.salvar);  // the counter's editor only shows

  m.expectInput(QStringLiteral("2"));
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  // Clears the record of the first opening, which would otherwise make the check below fail.
  janelas.editado.reset();
  duploClique(2);
  EXPECT_FALSE(janelas.editado) << "a cancelled line opens nothing";
}

// A failed emission leaves its problem-details link; clicked, it rebuilds the counter's grid from the
// sale's items, unless the station has a fiscal printer.
TEST_P(Balcao, DetalhesDoProblemaDaEmissaoRefazemAGradeDaVenda) {
  ScriptedMessageService m;
  digitar("1");
  digitar("5");
  ASSERT_EQ(linhasComItem(), 2);
  // A copy of the nine columns of both rows, taken before anything is cleared, against which the
  // rebuilt grid is compared.
  QStringList antes;
  for (int item = 1; item <= 2; ++item)
    for (int coluna = 0; coluna < 9; ++coluna) antes << celula(item, coluna);
  for (const bool ecf : {false, true}) {
    SCOPED_TRACE(ecf);
    principal->estado.isECF = ecf;
    TFrmAguardaNFe janela(principal.get());
    janela.recarregarGrade = [this] { principal->recarregarGrade(); };  // as the program wires it
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela, 60000));
    janela.adicionarErro(QStringLiteral("539 - Rejeição"));
    janela.mostrarRelatorio();  // what a failed sending job does
    // The grid is cleared while the sale keeps its items, so rows that reappear can only have been
    // rebuilt from the items.
    LimparStringGrid(principal->sgProdutosC);
    ASSERT_EQ(linhasComItem(), 0);
    ASSERT_TRUE(janela.lblRelatorio->isVisible());
    // The click lands near the left edge, where the link's text begins, rather than at the middle
    // of the label.
    QTest::mouseClick(janela.lblRelatorio, Qt::LeftButton, {}, QPoint(10, janela.lblRelatorio->height() / 2));
    // This holds in both passes and shows that the click was handled, so the empty grid of the
    // fiscal-printer pass is a decision and not a missed click.
    EXPECT_TRUE(janela.lblXMLCriado->isVisible());
    if (ecf) {
      EXPECT_EQ(linhasComItem(), 0);
      continue;
    }
    ASSERT_EQ(linhasComItem(), 2);
    QStringList depois;
    for (int item = 1; item <= 2; ++item)
      for (int coluna = 0; coluna < 9; ++coluna) depois << celula(item, coluna);
    EXPECT_EQ(depois, antes);
  }
}

// Runs each test above once per database. The generator supplies readable suffixes, which gtest
// requires to be valid in a test name.
INSTANTIATE_TEST_SUITE_P(Bancos, Balcao, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saleitemstest
