/*
 * Checks the texts that close a sale: the invoice footer in its receipt and XML forms, the tax
 * estimate, the panel ticket and the purchase summary. Everything is built in memory from plain
 * structures, except the ticket, which is written to a temporary folder and read back byte by
 * byte. rodape() gives a minimal footer for a brand, and each test adds only the pieces whose
 * presence or order it checks.
 */
#include "emission/receipts/RodapeDanfce.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "emission/receipts/ResumoCompra.h"
#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

Currency reais(double v) { return Currency::fromDouble(v); }

// Shop and customer share a state, so the poverty fund line stays out until a test changes one of
// them.
DadosRodape rodape(const QString& marca) {
  DadosRodape d;
  d.modeloImpressora = marca;
  d.vEstado = "AM";
  d.destUF = "AM";
  d.vMensagemPromocional = "OBRIGADO PELA PREFERENCIA";
  d.vendedor = "3|JOAO";
  d.tributos = "Trib aprox R$: 1,00 Federal";
  return d;
}

TEST(retornarObsDanfNFC, ordemEPecasAusentesPorMarca) {
  DadosRodape d = rodape("EPSON");
  d.destObservacao = "ENTREGAR A TARDE";
  d.prevendas = {"15", "27"};
  // Pre-sales and orders are both set, but only the pre-sales are printed. Orders show up when
  // there are no pre-sales, as in the BEMATECH case.
  d.pedidos = {"9"};
  d.sequenciaPainel = "42";
  EXPECT_EQ(retornarObsDanfNFC(d, true),
            "Trib aprox R$: 1,00 Federal\nOBRIGADO PELA PREFERENCIA\nENTREGAR A TARDE\nFunc: 3-JOAO\nPrevenda(s): 15;27\n"
            "<b>SENHA: 42 Aguarde seu numero no PAINEL</b>\n");
  // DARUMA wraps each piece in its own tags and keeps an empty pair after the salesman. The other
  // brands drop a missing piece completely.
  d = rodape("DARUMA");
  EXPECT_EQ(retornarObsDanfNFC(d, true),
            "<c>Trib aprox R$: 1,00 Federal</c><l></l><c>OBRIGADO PELA PREFERENCIA</c><l></l><c>Func: 3-JOAO</c><l></l><c></c><l></l>");
  d = rodape("BEMATECH");
  d.pedidos = {"9", "10"};
  EXPECT_EQ(retornarObsDanfNFC(d, true), "Trib aprox R$: 1,00 Federal\nOBRIGADO PELA PREFERENCIA\nFunc: 3-JOAO\nPedido(s): 9;10\n");
  EXPECT_TRUE(retornarObsDanfNFC(rodape("SPOOLER"), true).isEmpty());
}

TEST(retornarObsDanfNFC, procomSoNoRioGrandeDoNorteEFundoSoInterestadual) {
  DadosRodape d = rodape("ELGINI9");
  d.vEstado = "RN";
  d.destUF = "RN";
  d.enderecoProcon = "RUA DO PROCON, 1 - (84) 3232-0000";
  d.vFCP = reais(1.5);
  // The PROCON block needs the shop in RN and the receipt form. The fund is set but hidden while
  // both states are RN, and appears once the customer moves to PB.
  const QString t = retornarObsDanfNFC(d, true);
  EXPECT_TRUE(t.contains("PROCON NATAL\nRUA DO PROCON, 1 - (84) 3232-0000\nLEI MUNICIPAL N° 6216/2011\n"));
  EXPECT_FALSE(t.contains("Fundo"));
  EXPECT_FALSE(retornarObsDanfNFC(d, false).contains("PROCON"));
  d.destUF = "PB";
  EXPECT_TRUE(retornarObsDanfNFC(d, true).contains("Valor do Fundo de Combate a Pobreza: 1,50\n"));
  d.vEstado = "AM";
  EXPECT_FALSE(retornarObsDanfNFC(d, true).contains("PROCON"));
}

TEST(retornarObsDanfNFC, formaSimplesParaOXml) {
  DadosRodape d = rodape("EPSON");
  d.destNome = "MARIA";
  d.prevendas = {"15"};
  EXPECT_EQ(retornarObsDanfNFC(d, false),
            "Trib aprox R$: 1,00 FederalOBRIGADO PELA PREFERENCIA Cliente: MARIA Func...: 3-JOAO Prevenda(s): 15 ");
  // The company name matches the direct-sale key regardless of case, and the fixed text then
  // replaces the salesman.
  d.vEmpresa = "loja x";
  d.chaveVendaDireta = "LOJA X";
  d.prevendas.clear();
  EXPECT_TRUE(retornarObsDanfNFC(d, false).contains("Func...: Venda direta no caixa "));
  d.modeloImpressora.clear();
  EXPECT_FALSE(retornarObsDanfNFC(d, false).contains("Trib aprox"));
}

TEST(codigoDoVendedor, textoQueNaoEhNumeroEhSemVendedor) {
  EXPECT_EQ(codigoDoVendedor("12"), 12);
  // Text that is not a number gives 0, the same as an empty code, so callers can treat 0 as no
  // salesman.
  EXPECT_EQ(codigoDoVendedor("ABC"), 0);
  EXPECT_EQ(codigoDoVendedor(""), 0);
}

TEST(MontarTextoTributosIBPT, estadualENacional) {
  Lista<TIBPT> tabela;
  auto linha = std::make_unique<TIBPT>();
  // The row's short code covers longer ones that begin with it, so 1006 applies to 10063021.
  // Origin "0" picks the national rate of 10 and not the imported 20.
  linha->_NCM = "1006";
  linha->_aliquotaNacionalFederal = 10;
  linha->_aliquotaImportadaFederal = 20;
  linha->_aliquotaEstadual = 18;
  linha->_aliquotaMunicipal = 0;
  tabela.push_back(std::move(linha));
  const std::vector<ItemTributos> itens = {{"10063021", "0", reais(100)}, {"99999999", "0", reais(50)}};
  // The item without a row adds nothing (it does not borrow the rates of the one before).
  EXPECT_EQ(MontarTextoTributosIBPT({&tabela, 1, "26.2.A"}, itens, Currency(), reais(150)),
            "Trib aprox R$ 10,00 (10,00% Federal), R$ 18,00 (18,00% Estadual) e R$ 0,00 (0,00% Municipal) Fonte: IBPT 26.2.A");
  // The short form adds the separate tax of 1 to the federal 10: 11 / 150 = 7,33%. The state's 18
  // is not part of it.
  EXPECT_EQ(MontarTextoTributosIBPT({&tabela, 0, ""}, itens, reais(1), reais(150)),
            "Val Aprox Tributos (Lei Federal 12.741/2012) R$ 11,00 (7,33%) Fonte: IBPT");
  // A zero sale total gives no text, as there is nothing to take a percentage of.
  EXPECT_TRUE(MontarTextoTributosIBPT({&tabela, 0, ""}, itens, Currency(), Currency()).isEmpty());
  EXPECT_EQ(MontarTextoTributosIBPT({&tabela, 1, "X"}, {{"99999999", "0", reais(50)}}, reais(2), reais(50)),
            "Trib aprox R$: 0,00 Federal e 2,00 Municipal Fonte: IBPT X");
}

TEST(ImprimirSenhaPainel, arquivoComCrLfEComCorte) {
  QTemporaryDir pasta;
  const SenhaPainel s{"42", "17/12/2026", "09:01:02", "SEM CEBOLA", {{2, "7", "X-BURGUER"}}};
  ui::testing::ScriptedMessageService msgs;
  // The fresh folder has no PrintSenha, so the call shows a message and returns false. Texto.txt
  // has been written by then, which lets the test read it.
  msgs.expectMessage(ui::Button::Ok).caption("Impressão de senha").textContains("PrintSenha");
  EXPECT_FALSE(ImprimirSenhaPainel(s, pasta.path(), pasta.filePath("PrintSenha")));
  QFile f(pasta.filePath("Texto.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  const QByteArray hifens(44, '-');
  EXPECT_TRUE(b.startsWith("SENHA: 42    17/12/2026  09:01:02\r\n" + hifens + "\r\nQtd  Codigo Descricao                       \r\n"));
  // The accented letters are single bytes of the DOS code page. The literal is split before "es"
  // because e is a hex digit and would be read as part of \xe4.
  EXPECT_TRUE(b.contains("\r\n2,00 7 X-BURGUER\r\n" + hifens + "\r\nObserva\x87\xe4" "es:\r\nSEM CEBOLA\r\n \r\n \r\n \r\n \r\n"));
  EXPECT_TRUE(b.endsWith(" \r\n\x1bm\r\n"));
  // A folder that does not exist throws, unlike a failed print, which only returns false.
  EXPECT_THROW(ImprimirSenhaPainel(s, pasta.filePath("nao/existe"), "x"), std::runtime_error);
}

TEST(textoResumoCompra, faturamentoSerieEParcelas) {
  ConfiguracaoRecibos c;
  c.modeloImpressora = "DARUMA";
  c.linhaContato = "Vandrel";
  // The instalments are deliberately out of date order: they are numbered as given, so February
  // stays 01 and January 02. A zero down payment reads "sem entrada".
  ResumoCompra r{"345", "17-12-2026 08:30:05", 2, Currency(), {{QDate(2027, 2, 1), reais(20)}, {QDate(2027, 1, 1), reais(30.5)}}, "15", "MARIA", false};
  QString t = textoResumoCompra(c, r).juntar();
  EXPECT_TRUE(t.contains("<ce>Faturado com 2 parcelas sem entrada</ce>"));
  EXPECT_TRUE(t.contains("<b>Numero:345</b> <c>Serie:01 Emissao:17-12-2026 08:30:05</c>"));
  EXPECT_TRUE(t.contains("01    01/02/2027       20,00<l></l>02    01/01/2027       30,50<l></l>"));
  EXPECT_TRUE(t.contains("Eu, 15-MARIA, confirmo ter efetuado a compra acima<sl>03</sl>"));
  EXPECT_TRUE(t.endsWith("<ce><c>Vandrel</ce></c><sl>4</sl><gui></gui>"));
  r.valorPagoAvista = reais(50);
  EXPECT_TRUE(textoResumoCompra(c, r).juntar().contains("Faturado com 2 parcelas com entrada de 50,00"));
  c.modeloImpressora = "SPOOLER";
  EXPECT_TRUE(textoResumoCompra(c, r).juntar().contains("</corte_parcial></zera>"));
  c.modeloImpressora = "";
  EXPECT_TRUE(textoResumoCompra(c, r).vazio());
  c.modeloImpressora = "EPSON";
  // An imported order suppresses the summary even for a brand that would print it.
  r.temPedidoImportado = true;
  EXPECT_TRUE(textoResumoCompra(c, r).vazio());
}

}  // namespace
