/*
 * Checks the queries behind the receipts against a migrated database: customer names, payments
 * taken at the till, the last consumer invoice, the discount limit and the documents a sale
 * receipt settles. Each test inserts its own rows, including some that must be left out, and
 * compares the text or records returned. The suite is parameterized and is instantiated by the
 * macro at the end, so new cases have to be written as TEST_P on the same fixture.
 */
#include "emission/receipts/ConsultasRecibo.h"

#include "../domain_schema/EsquemaTestSupport.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "emission/receipts/ReciboVenda.h"

namespace {

class ConsultasRecibo : public testdominio::BancoMigrado {};

TEST_P(ConsultasRecibo, pessoaPagamentosDoCaixaEUltimaNFCe) {
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (12, 'JOSE')");
  EXPECT_EQ(CodigoENomeCliente(conn(), 12), "12|JOSE");
  // An unknown customer still yields the separator, so code that splits the text finds two parts,
  // both empty.
  EXPECT_EQ(CodigoENomeCliente(conn(), 99), "|");

  // Rows of the same payment type are added together, 20 + 2.5 = 22,50. The cheque has status 'C'
  // and must not appear, and the PIX row belongs to another customer and sale.
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('345', 12, 'E', 'DINHEIRO', 20)");
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('345', 12, 'E', 'DINHEIRO', 2.5)");
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('345', 12, 'E', 'CARTAO', 10)");
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('345', 12, 'C', 'CHEQUE', 99)");
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('7', 1, 'E', 'PIX', 5)");
  const QString daruma = MontarPagamentosCaixa(conn(), "DARUMA", "12", "345");
  // Two payment lines give two parts, so the break tag stands between them and not after the last.
  EXPECT_EQ(daruma.split("<l></l>").size(), 2);
  EXPECT_TRUE(daruma.contains(AlinharRotuloValor(48, "DINHEIRO R$", "22,50")));
  EXPECT_TRUE(daruma.contains(AlinharRotuloValor(48, "CARTAO R$", "10,00")));
  EXPECT_EQ(MontarPagamentosCaixa(conn(), "EPSON", "NF", "7"), AlinharRotuloValor(48, "PIX R$", "5,00"));  // homologation: customer 1
  // The same customer and sale have payments, yet SPOOLER gets no text.
  EXPECT_TRUE(MontarPagamentosCaixa(conn(), "SPOOLER", "12", "345").isEmpty());
  // A customer code that is not a number, other than "NF", gives an empty result.
  EXPECT_TRUE(MontarPagamentosCaixa(conn(), "EPSON", "JOSE", "345").isEmpty());

  EXPECT_TRUE(XmlDaUltimaNFCe(conn()).isEmpty());
  // The newest row does not simply win: number 3 is later but cancelled, and number 4 is later
  // still but of model 55. That leaves the newer of the first two, <b/>.
  exec("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsModelo, dtemissao, arquivo) VALUES ('1', 1, '65', '2026-12-16 10:00:00', '<a/>')");
  exec("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsModelo, dtemissao, arquivo) VALUES ('2', 1, '65', '2026-12-17 10:00:00', '<b/>')");
  exec("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsModelo, dtemissao, arquivo, dsCancelado) "
       "VALUES ('3', 1, '65', '2026-12-17 11:00:00', '<cancelada/>', 'S')");
  exec("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsModelo, dtemissao, arquivo) VALUES ('4', 1, '55', '2026-12-18 10:00:00', '<nfe/>')");
  EXPECT_EQ(XmlDaUltimaNFCe(conn()), "<b/>");
}

TEST_P(ConsultasRecibo, PercentualMaximoDesconto) {
  // The table is emptied first so that the missing-row case, which must give 0, does not depend on
  // what the migration put there.
  exec("DELETE FROM configuracao");
  EXPECT_EQ(PercentualMaximoDesconto(conn()), 0.0);
  exec("INSERT INTO configuracao (cdConfiguracao, dsPorcDesconto) VALUES (1, 12.5)");
  EXPECT_EQ(PercentualMaximoDesconto(conn()), 12.5);
}

TEST_P(ConsultasRecibo, documentosENomeDoReciboDaVenda) {
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Existir) VALUES (12, 'JOSE', 'F')");
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Existir) VALUES (13, 'LOJA', 'J')");
  exec("INSERT INTO P_Juridica (cdPessoa, nmRazao) VALUES (13, 'LOJA DO JOSE LTDA')");
  EXPECT_EQ(nomeClienteRecibo(conn(), "12"), "JOSE");
  // For a person of kind 'J' the name comes from P_Juridica, not from nmPessoa, which holds just
  // "LOJA".
  EXPECT_EQ(nomeClienteRecibo(conn(), "13"), "LOJA DO JOSE LTDA");
  EXPECT_TRUE(nomeClienteRecibo(conn(), "99").isEmpty());
  EXPECT_TRUE(nomeClienteRecibo(conn(), "").isEmpty());

  exec("INSERT INTO Recibo (nrRecibo, cdPessoa, vlValor) VALUES (40, 12, 30)");
  exec("INSERT INTO IteRecibo (nrRecibo, dsLancamento, dsDocumento, vlpagamento, dtEmissao_Doc) "
       "VALUES (40, '345', '345/1', 30, '2026-12-17 00:00:00')");
  // Sale 345 has an agreement (cdConvenio) and 346 has none. Their instalments are otherwise
  // alike, so this column decides which of them reaches the receipt.
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, cdConvenio) VALUES ('345', 12, 'E', '2026-12-16 00:00:00', 3)");
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao) VALUES ('346', 12, 'E', '2026-12-16 00:00:00')");
  exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor) VALUES ('345', 12, 'E', '345/2', 12.5)");
  exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor) VALUES ('346', 12, 'E', '346/1', 99)");
  ReciboVenda r;
  r.codigoCliente = "12";
  r.numeroRecibo = "40";
  r.numeroVenda = "345";
  r.statusVenda = "E";
  const auto docs = documentosReciboVenda(conn(), r);
  ASSERT_EQ(docs.size(), 2u);
  // The receipt's own items come first with their own issue date; the instalments follow.
  EXPECT_EQ(docs[0].documento, "345/1");
  EXPECT_EQ(docs[0].pagamento, Currency::fromInt(30));
  EXPECT_EQ(docs[0].emissao, QDate(2026, 12, 17));
  EXPECT_EQ(docs[1].documento, "345/2");  // the agreement instalment of the sale, dated by the sale
  EXPECT_EQ(docs[1].pagamento, Currency::fromDouble(12.5));
  EXPECT_EQ(docs[1].emissao, QDate(2026, 12, 16));
  r.numeroRecibo.clear();  // no receipt: its items are not looked up, the instalments still are
  r.numeroVenda = "346";
  // Sale 346 has an instalment of 99 but no agreement, so with the receipt number cleared nothing
  // is left to list.
  EXPECT_TRUE(documentosReciboVenda(conn(), r).empty());
}

}  // namespace

// Without an instantiation GoogleTest has no parameter to run the TEST_P bodies with, so this line
// must stay for the tests above to execute.
QUELVAR_BOTH_DATABASES(ConsultasRecibo);
