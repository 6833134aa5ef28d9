// What ringing up leaves behind before the sale is paid (the mirror of the items), and the stock
// check of each line, on the real main form on both databases.
#include "sale_items/BalcaoFixture.h"

#include "sale/items/EstoqueProduto.h"

namespace saleitemstest {
namespace {

using ui::testing::ScriptedMessageService;

TEST_P(Balcao, EspelhoDosItensAcompanhaAVenda) {
  ScriptedMessageService m;
  direitos({"612"});
  digitar("1");
  EXPECT_EQ(espelho(), "1|1|1|27,9\n");
  principal->edtQtdC->setText("1,5");
  digitar("4");  // sold by weight
  digitar("7890000000031");
  EXPECT_EQ(espelho(), "1|1|1|27,9\n2|4|1,5|49,9\n3|3|1|18,75\n");
  m.expectInput(QStringLiteral("2"));
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  EXPECT_EQ(espelho(), "1|1|1|27,9\n2|3|1|18,75\n");  // written again, numbered from 1

  principal->estado.agruparPedidos = true;  // a merged line is not written twice
  digitar("1");
  EXPECT_EQ(espelho(), "1|1|2|27,9\n2|3|1|18,75\n");

  m.expectInput(QStringLiteral("1"));
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  m.expectInput(QStringLiteral("3"));
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F3);
  EXPECT_EQ(espelho(), "(sem arquivo)");  // the last item gone, the sale is abandoned and its mirror deleted
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(Balcao, VendaSemFinanceiroOuEmRestauracaoNaoTemEspelho) {
  ScriptedMessageService m;
  servicos->semFinanceiro = true;
  digitar("1");
  EXPECT_EQ(itens(), 1);
  EXPECT_EQ(espelho(), "(sem arquivo)");
  servicos->semFinanceiro = false;
  principal->estado.existeVendaPendente = true;
  digitar("2");
  EXPECT_EQ(espelho(), "(sem arquivo)");
  principal->estado.existeVendaPendente = false;
  digitar("3");
  EXPECT_EQ(espelho(), "3|3|1|18,75\n");
}

TEST_P(Balcao, EstoqueDoBalcaoContaOQueJaEstaNaNota) {
  ScriptedMessageService m;
  principal->estado.vEstqNegativo = QStringLiteral("N");
  produto(80, "PILHA AA", "7890000000800", 5.0);
  conexao.exec("UPDATE Produto SET nrQtdReal = 4, nrQtdContab = 1 WHERE cdProduto = 80");
  principal->edtQtdC->setText("3");
  digitar("80");
  EXPECT_EQ(itens(), 1);
  principal->edtQtdC->setText("2");
  m.expectMessage(ui::Button::Ok)
      .text("O produto código: 80 - PILHA AA, não tem a quantidade 5,000 disponível em estoque.")
      .caption("Atenção")
      .icon(ui::Icon::Warning);
  digitar("80");
  EXPECT_EQ(itens(), 1);
  EXPECT_EQ(linhasComItem(), 1);
  EXPECT_EQ(principal->edtCodigoC->text(), "");

  // A pre-sale typed in asks for the pre-sale to be made again.
  principal->edtPrevendaC->setText("123");
  principal->edtQtdC->setText("2");
  m.expectMessage(ui::Button::Ok).text(
      "O produto código: 80 - PILHA AA, não tem a quantidade 5,000 disponível em estoque. Por favor contact o vendedor "
      "para refazer essa pré-venda.");
  digitar("80");
  principal->edtPrevendaC->clear();

  // The fiscal stock, for the configured issuers only, warns and lets the line in.
  principal->estado.cnpjEmitente = QStringLiteral("11222333000181");
  TChavesInstalacao::instancia().definirCnpjs(QString::fromLatin1(EstoqueProduto::kRegraEstoqueFiscal),
                                              {QStringLiteral("11222333000181")});
  m.expectMessage(ui::Button::Ok)
      .text("O produto código: 80 - PILHA AA, não tem a quantidade 4,000 disponível em estoque FISCAL.")
      .icon(ui::Icon::Information);
  digitar("80");
  EXPECT_EQ(itens(), 2);

  // Negative stock allowed: no check at all.
  principal->estado.vEstqNegativo = QStringLiteral("S");
  principal->edtQtdC->setText("9");
  digitar("80");
  EXPECT_EQ(itens(), 3);
  EXPECT_EQ(m.pending(), 0);
}

}  // namespace
}  // namespace saleitemstest
