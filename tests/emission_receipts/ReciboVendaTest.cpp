/*
 * Checks the sale receipt and the goods-return voucher at two levels: the content worked out from
 * the sale data, and the paper a test station's printer yields for a brand. Printing tests send
 * the job through the station, then read it back with impresso() as text lines plus counted events
 * such as the drawer and the cut. The fixtures carry amounts whose totals the assertions spell
 * out, so changing one number in them breaks several tests. The suites with a brand parameter
 * repeat the same checks per printer model, as layouts differ by brand.
 */
#include "emission/receipts/ReciboVenda.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "EstacaoDeTeste.h"
#include "platform/helpers/ValorPorExtenso.h"
#include "domain/model/DocumentosVenda.h"
#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "emission/receipts/ComprovanteDevolucao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "sale/state/EstadoPrincipal.h"

using namespace testsupport;

namespace {

ConfiguracaoRecibos configuracao(const QString& marca) { return configuracaoDeTeste(marca); }

// The three amounts add up to 18, the figure the words test expects. The other payment kinds keep
// their defaults, which is why no Cheque or Credito line may appear.
ReciboVenda recibo() {
  ReciboVenda r;
  r.codigoCliente = "12";
  r.numeroRecibo = "40";
  r.data = "17/12/2026";
  r.dinheiro = Currency::fromInt(10);
  r.cartao = Currency::fromInt(5);
  r.deposito = Currency::fromInt(3);
  return r;
}

const std::vector<DocumentoReciboVenda> kDocs{{"345", "345/1", Currency::fromDouble(1234.5), {}, {}, QDate(2026, 12, 17), {}}};

TEST(ImprimirReciboVenda, linhasDoRecibo) {
  const QStringList l = linhasReciboVenda(configuracao("ELGINI9"), recibo(), "JOSE", kDocs);
  EXPECT_EQ(l[0], CentralizarTexto(40, "MERCADO BOM"));
  // Checked by position and not by search, so a header that grows or loses a line fails here.
  EXPECT_EQ(l[6], "RECIBO      n:  40      Emissao: 17/12/2026");
  EXPECT_EQ(l[8], EscreverValorPorExtenso(Currency::fromInt(18)));
  EXPECT_TRUE(l.contains("Recebi(emos) de(a) JOSE"));
  EXPECT_TRUE(l.contains(CentralizarTexto(40, "Dinheiro.........: 10,00")));
  EXPECT_TRUE(l.contains(CentralizarTexto(40, "Cartao...........: 5,00")));
  EXPECT_TRUE(l.contains(CentralizarTexto(40, "Deposito/Pix.....: 3,00")));  // transfer 0 plus deposit 3
  // A payment kind without an amount gets no line at all, rather than one showing 0,00.
  EXPECT_TRUE(l.filter("Cheque").isEmpty());
  EXPECT_TRUE(l.filter("Credito").isEmpty());
  EXPECT_TRUE(l.contains("345         17/12/2026 345/1        1.234,50"));
  EXPECT_EQ(l.last(), CentralizarTexto(40, "Usuario: 7-ANA"));

  // The blanks around the number are fixed, two before and six after, so an empty number leaves
  // eight blanks between "n:" and "Emissao".
  ReciboVenda semNumero = recibo();
  semNumero.numeroRecibo.clear();
  EXPECT_TRUE(linhasReciboVenda(configuracao("ELGINI9"), semNumero, "", {}).contains("RECIBO      n:        Emissao: 17/12/2026"));
  EXPECT_TRUE(extensoReciboVenda(Currency::fromInt(1000000000)).isEmpty());  // 16 characters: no words
}

class ReciboVendaPorMarca : public ::testing::TestWithParam<const char*> {};

// Every brand prints from the header's fifth line on (DARUMA and EPSON the whole header), with the
// drawer opened first and the cut at the end.
TEST_P(ReciboVendaPorMarca, imprimeNaImpressora) {
  ConfiguracaoRecibos c = configuracao(GetParam());
  // Asks for the drawer, so the job must hold exactly one drawer event, ahead of everything else.
  c.vGaveta = "S";
  EstacaoDeTeste s(c);
  // The customer's name carries a cut tag and ESC p, the ESC/POS drawer command. Both must end up
  // as plain text: the brackets and the escape byte go and "JOSE gui/guip" stays. The single
  // drawer event and single cut counted below would become two if the name reached the printer as
  // commands.
  ASSERT_TRUE(ImprimirReciboVenda40Colunas(s.estacao, recibo(), "JOSE <gui></gui>\x1b" "p", kDocs));
  const Impressao r = s.impresso();
  const QStringList l = r.linhas();
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty()) << r.comandosDesconhecidos.join('|').toStdString();
  const bool daruma = QString(GetParam()) == "DARUMA";
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), 1) << l.join('|').toStdString();
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
  ASSERT_FALSE(r.eventos.empty());
  EXPECT_EQ(r.eventos.front().tipo, TipoEvento::Gaveta);
  EXPECT_FALSE(l.filter("RECIBO      n:  40").isEmpty()) << l.join('|').toStdString();
  EXPECT_FALSE(l.filter("Recebi(emos) de(a) JOSE gui/guip").isEmpty()) << l.join('|').toStdString();
  EXPECT_FALSE(l.filter("Usuario: 7-ANA").isEmpty());
  // The shop's name is the header's first line, so a brand that starts at the fifth line never
  // shows it.
  const bool cabecalhoInteiro = daruma || QString(GetParam()) == "EPSON";
  EXPECT_EQ(l.filter("MERCADO BOM").size(), cabecalhoInteiro ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Marcas, ReciboVendaPorMarca, ::testing::Values("DARUMA", "EPSON", "BEMATECH", "ELGINI9", "SPOOLER"));

// A printer without paper makes the call return false after one message titled "Recibo" that holds
// the code [-51]. The scripted Ok stands in for the operator.
TEST(ImprimirReciboVenda, semPapelDizOMotivo) {
  EstacaoDeTeste s(configuracao("EPSON"));
  s.impressora.definirFalha(FalhaImpressora::SemPapel);
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(ui::Button::Ok).caption("Recibo").textContains("[-51]");
  EXPECT_FALSE(ImprimirReciboVenda40Colunas(s.estacao, recibo(), "JOSE", {}));
}

// The line total is worked out here from quantity and price, so 2 at 10 gives 20,00 on the
// voucher.
std::unique_ptr<TItemNF> item(const char* codigo, const char* descricao, double qtd, double preco) {
  auto i = std::make_unique<TItemNF>();
  i->_codigo = codigo;
  i->_descricao = descricao;
  i->_unidade = "UN";
  i->_quantidade = qtd;
  i->_precoUnitario = preco;
  i->_precoTotal = Currency::fromDouble(qtd * preco);
  return i;
}

// A return of 2 x 10 plus 1 x 50, matching the total of 70. Two notes are referenced and the flag
// is set on the last one only, so a credit shows that one flagged note among several is enough.
EstadoPrincipal devolucao(bool credito) {
  EstadoPrincipal e;
  e.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
  e.listas.listaDeItensNF->push_back(item("1", "CAFE", 2, 10));
  e.listas.listaDeItensNF->push_back(item("2", "INSTALACAO", 1, 50));
  e.listas.listaDeReferenciamento = std::make_unique<Lista<TNotaReferenciada>>();
  e.listas.listaDeReferenciamento->push_back(std::make_unique<TNotaReferenciada>());
  e.listas.listaDeReferenciamento->push_back(std::make_unique<TNotaReferenciada>());
  e.listas.listaDeReferenciamento->back()->_gerarCredito = credito;
  e.totaisNF = std::make_unique<TImpostosNF>();
  e.totaisNF->_vTotalNF = Currency::fromInt(70);
  e.dest = std::make_unique<TDestinatario2G>();
  e.dest->_CODIGO = "12";
  e.dest->_xNome = "JOSE";
  e.numeroDaNota = "900";
  e.emissao.dataServidorTexto = "17/12/2026";
  return e;
}

TEST(ImprimirComprovanteDevolucao, creditoDeQualquerNotaReferenciada) {
  const DevolucaoRecibo d = devolucaoDaVenda(devolucao(true), 3, 2);
  ASSERT_EQ(d.itens.size(), 2u);  // services too
  EXPECT_EQ(d.itens[0].quantidade, "2,000");
  EXPECT_EQ(d.credito, Currency::fromInt(70));
  EXPECT_EQ(d.cliente, "12 - JOSE");
  // The total is still 70 here. Without a flagged note the credit is zero, whatever the return is
  // worth.
  EXPECT_TRUE(devolucaoDaVenda(devolucao(false), 3, 2).credito.isZero());
}

class DevolucaoPorMarca : public ::testing::TestWithParam<const char*> {};

TEST_P(DevolucaoPorMarca, imprimeNaImpressora) {
  EstacaoDeTeste s(configuracao(GetParam()));
  ASSERT_TRUE(ImprimirComprovanteDevolucao40Colunas(s.estacao, devolucaoDaVenda(devolucao(true), 3, 2)));
  const Impressao r = s.impresso();
  const QStringList l = r.linhas();
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty()) << r.comandosDesconhecidos.join('|').toStdString();
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1) << l.join('|').toStdString();
  // Unlike the sale receipt, the voucher leaves the drawer shut.
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), 0);
  EXPECT_FALSE(l.filter("DEVOLUCAO DE CLIENTE").isEmpty()) << l.join('|').toStdString();
  EXPECT_FALSE(l.filter("Cliente: 12 - JOSE").isEmpty());
  // The first 1 is the line number and the second the item code. The runs of blanks are left open
  // because column widths may differ between brands.
  EXPECT_FALSE(l.filter(QRegularExpression("^1 1 CAFE +2,000UNx10,00 +20,00$")).isEmpty()) << l.join('|').toStdString();
  EXPECT_FALSE(l.filter(QRegularExpression("^2 2 INSTALACAO ")).isEmpty());
  EXPECT_TRUE(l.contains("Total R$ 70,00   NF-e de devolucao: 900"));
  EXPECT_TRUE(l.contains("Credito gerado no valor de R$ 70,00"));
  EXPECT_FALSE(l.filter("Visto").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Marcas, DevolucaoPorMarca, ::testing::Values("DARUMA", "EPSON", "BEMATECH"));

TEST(ImprimirComprovanteDevolucao, marcasSemComprovanteEFalha) {
  // These brands have no voucher. The call still reports success, so a caller cannot take true as
  // proof that paper came out.
  for (const char* m : {"ELGINI9", "SPOOLER"}) {
    EstacaoDeTeste s(configuracao(m));
    EXPECT_TRUE(ImprimirComprovanteDevolucao40Colunas(s.estacao, devolucaoDaVenda(devolucao(false), 3, 2)));
    EXPECT_TRUE(s.impresso().linhas().isEmpty()) << m;
  }
  EstacaoDeTeste s(configuracao("BEMATECH"));
  s.impressora.definirFalha(FalhaImpressora::SemPapel);
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(ui::Button::Ok).caption("Impressão comprovante devolução").textContains("[-51]");
  EXPECT_FALSE(ImprimirComprovanteDevolucao40Colunas(s.estacao, devolucaoDaVenda(devolucao(false), 3, 2)));
}

}  // namespace
