// The DANFC-e footer's data read from the sale on the main form and the shop's database: the
// salesman by its person code, the pre-sales and orders, the service order's object and the
// loyalty line, in the forms the receipt and the XML print.
#include "emission/receipts/RodapeDaVenda.h"

#include "../domain_schema/EsquemaTestSupport.h"
#include "domain/model/DocumentosVenda.h"
#include "domain/model/ItemNF.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// Each test starts from a migrated database and a small sale: one item of 100, a customer from
// another state and salesman 3. The tests change e and then ask for the footer's data again, so
// the order of the steps inside a test matters.
class RodapeDaVenda : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testdominio::BancoMigrado::SetUp();
    // Returning from the base SetUp does not stop this one. Without the check, the insert would
    // run after a skipped or failed setup.
    if (IsSkipped() || HasFatalFailure()) return;
    // The salesman travels as "code|name", so a bar inside the name would split it in the wrong
    // place. The footer must show it as a dash, JOAO-VENDEDOR.
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (3, 'JOAO|VENDEDOR')");
    e.vEstado = "AM";
    e.dest = std::make_unique<TDestinatario2G>();
    e.dest->_CODIGO = "15";
    e.dest->_xNome = "MARIA DA SILVA";
    // The customer is in PA and the shop in AM. The poverty fund line is printed only between
    // states, so equal states would remove it from the expected text.
    e.dest->_UF = "PA";
    e.dest->_codigoVendedor = "3";
    e.dest->_observacao = "ENTREGAR A TARDE";
    e.totaisNF = std::make_unique<TImpostosNF>();
    e.totaisNF->_vTotalNF = Currency::fromInt(100);
    e.totaisNF->_vFCP = 1.5;
    auto item = std::make_unique<TItemNF>();
    item->_codigo = "7";
    item->_descricao = "ARROZ";
    item->_quantidade = 2;
    // Both totals start equal. The loyalty test later lowers only _PrecoRealTotal to create a
    // difference.
    item->_precoTotal = item->_PrecoRealTotal = Currency::fromInt(100);
    TListasVenda::garantir(e.listas.listaDeItensNF).push_back(std::move(item));
  }
  void prevenda(const char* numero) {
    auto p = std::make_unique<TPrevenda>();
    p->_numero = numero;
    TListasVenda::garantir(e.listas.listaDePrevendas).push_back(std::move(p));
  }
  EstadoPrincipal e;
  AjustesRodape a{"EPSON", false, false, "VOLTE SEMPRE", {}, {}, {}, {}};
};

TEST_P(RodapeDaVenda, ReciboEXmlDizemOQueAVendaTem) {
  prevenda("15");
  prevenda("27");
  e.sequenciaPainel = "042";
  const DadosRodape d = dadosRodapeDaVenda(conn(), e, a);
  EXPECT_EQ(d.prevendas, (QStringList{"15", "27"}));
  EXPECT_TRUE(d.ordemServico.isEmpty());  // a pre-sale, not a service order
  // No tax table is given, so the tax line shows zeros yet still appears. The pieces come one per
  // line, with the panel number last and in bold.
  EXPECT_EQ(retornarObsDanfNFC(d, true),
            "Val Aprox Tributos (Lei Federal 12.741/2012) R$ 0,00 (0,00%) Fonte: IBPT\n"
            "Valor do Fundo de Combate a Pobreza: 1,50\nVOLTE SEMPRE\nENTREGAR A TARDE\nFunc: 3-JOAO-VENDEDOR\n"
            "Prevenda(s): 15;27\n<b>SENHA: 042 Aguarde seu numero no PAINEL</b>\n");
  // The XML form holds the same facts on a running line, adds the customer's name and leaves out
  // the bold tags.
  const QString xml = retornarObsDanfNFC(d, false);
  EXPECT_TRUE(xml.startsWith("Val Aprox Tributos")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("Cliente: MARIA DA SILVA ENTREGAR A TARDE")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("Func...: 3-JOAO-VENDEDOR Prevenda(s): 15;27 SENHA: 042")) << xml.toStdString();

  // No salesman: the code that is no number names nobody.
  e.dest->_codigoVendedor.clear();
  EXPECT_EQ(dadosRodapeDaVenda(conn(), e, a).vendedor, "|");

  // The panel ticket exists only while the sale has a panel number; clearing it below gives an
  // empty optional.
  const std::optional<SenhaPainel> s = senhaDaVenda(e, "17/12/2026", "09:01:02");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->sequencia, "042");
  ASSERT_EQ(s->itens.size(), 1u);
  EXPECT_EQ(s->itens.front().descricao, "ARROZ");
  e.sequenciaPainel.clear();
  EXPECT_FALSE(senhaDaVenda(e, {}, {}));
}

TEST_P(RodapeDaVenda, OrdemDeServicoComEQuilometragem) {
  exec("INSERT INTO Objeto (nrObjeto, cdPessoa, dsModelo, dsNumSeriePlaca) VALUES (9, 15, 'GOL 1.0', 'ABC1D23')");
  // Two documents for the same vehicle, where only 502 has a mileage. The zero in 501 must leave
  // the Km part out and not print "Km: 0".
  exec("INSERT INTO Orcamento (nrOrcamento, cdPessoa, nrObjeto, nrQuantd) VALUES ('501', 15, 9, 0)");
  exec("INSERT INTO Orcamento (nrOrcamento, cdPessoa, nrObjeto, nrQuantd) VALUES ('502', 15, 9, 45210)");
  prevenda("501");
  EXPECT_TRUE(mensagemOrdemServico(conn(), e).isEmpty());  // a pre-sale of a sale not from a service order
  e.lancamentoDeOS = true;
  EXPECT_EQ(mensagemOrdemServico(conn(), e), "Serie / Placa: ABC1D23   Equipamento / Veiculo: GOL 1.0");
  auto pedido = std::make_unique<TPedido>();
  pedido->_numero = "502";
  TListasVenda::garantir(e.listas.listaDePedidos).push_back(std::move(pedido));
  // Pre-sale 501 is still in the sale, yet the mileage of order 502 is the one shown.
  EXPECT_EQ(mensagemOrdemServico(conn(), e), "Serie / Placa: ABC1D23   Equipamento / Veiculo: GOL 1.0   Km: 45210");
  EXPECT_TRUE(dadosRodapeDaVenda(conn(), e, a).ordemServico.endsWith("Km: 45210"));
}

TEST_P(RodapeDaVenda, FidelidadePorTipoDePremio) {
  // The update and the conditional insert together leave product 7 at 60, whether or not the
  // migrated database already has it.
  exec("UPDATE Produto SET vlPreco = 60 WHERE cdProduto = 7");
  exec("INSERT INTO Produto (cdProduto, nmProduto, vlPreco) SELECT 7, 'ARROZ', 60 WHERE NOT EXISTS (SELECT 1 FROM Produto WHERE cdProduto = 7)");
  EXPECT_TRUE(mensagemProgFidelizacao(conn(), e, {}).isEmpty());  // no prize, no member
  e.premioFidelidade = std::make_unique<TPremio>();
  e.totaisNF->_vDesconto = Currency::fromInt(5);
  // A prize without a product reports the sale's discount, here 5,00.
  EXPECT_EQ(mensagemProgFidelizacao(conn(), e, {}), "Bonificação da fidelização de R$ 5,00");
  e.premioFidelidade->produto = std::make_unique<TDOMProduto>();
  e.premioFidelidade->tipo = std::make_unique<TTipoPremio>();
  e.premioFidelidade->tipo->dsTipo = "R$";
  // For a prize of type "R$" the amount is the one passed in, 12.50, and not the discount of 5
  // that is still set. This form prints a point where the others print a comma.
  EXPECT_EQ(mensagemProgFidelizacao(conn(), e, Currency::fromDouble(12.5)), "Bonificação da fidelização de R$ 12.50");
  e.premioFidelidade->tipo->dsTipo = "%";
  e.listas.listaDeItensNF->front()->_itemFidelidade = true;
  e.listas.listaDeItensNF->front()->_PrecoRealTotal = Currency::fromInt(54);
  // For a percentage prize, the items flagged as loyalty are named by code. The 6,00 is the
  // product's price of 60 less the 54 actually charged.
  EXPECT_EQ(mensagemProgFidelizacao(conn(), e, {}), "Bonificação da fidelização nos itens codigo 7 de R$ 6,00");
  const DadosRodape d = dadosRodapeDaVenda(conn(), e, a);
  EXPECT_TRUE(retornarObsDanfNFC(d, true).contains("nos itens codigo 7 de R$ 6,00\nCiente do premio: "));
}

}  // namespace

// Parameterised tests need an instantiation to run; this one supplies it for the cases above.
QUELVAR_BOTH_DATABASES(RodapeDaVenda);
