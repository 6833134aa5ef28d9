/*
 * Follows the current payment through the view that the emission uses. The view holds no payment
 * of its own: it is created before one exists, reads as zero, and then shows whatever
 * novoPagamentoAtual has set up. Writing goes the other way too, as reiniciar and the add methods
 * change the same current payment. The steps share that one object, so their order matters.
 */
#include <gtest/gtest.h>

#include "payment/model/PagamentoAtual.h"
#include "payment/model/PagamentoEmissao.h"

namespace {

Currency R(const char* t) { return *Currency::fromString(QString::fromLatin1(t)); }

TEST(PagamentoEmissaoAtual, ReadsTheCurrentPaymentAndIsZeroWithoutOne) {
  // The current payment is global to the program, so one left by another test would break the
  // empty checks below.
  liberarPagamentoAtual();
  PagamentoEmissaoAtual e(nullptr);
  EXPECT_FALSE(e.existe());
  EXPECT_EQ(e.valorDinheiro(), Currency());
  EXPECT_TRUE(e.parcelasCrediario().isEmpty());
  e.addPagamentoEmDinheiro(R("1,00"), R("1,00"));  // nothing to add to: ignored

  TPagamentoComposto& p = novoPagamentoAtual(nullptr);
  p.valor = R("80,00");
  p.addPagamentoEmDinheiro(R("30,00"), R("50,00"));
  p.addPagamentoEmTransferencia(R("20,00"), "99887-1", "17", "5");
  // The store-credit part is filled by hand because there is no connection here.
  p.crediario.valor = R("30,00");
  p.crediario.codigoTipoCobranca = 2;
  p.crediario.parcelas << TParcelaPgto{R("30,00"), Currency(), QDate(2024, 4, 1), "loja"};
  EXPECT_TRUE(e.existe());
  EXPECT_EQ(e.recebidoDinheiro(), R("50,00"));
  // Change is tendered less due: 50,00 - 30,00 = 20,00.
  EXPECT_EQ(e.getTrocoEmDinheiro(), R("20,00"));
  // Cash 30,00 plus transfer 20,00; the 30,00 of store credit is not paid at sight and stays out.
  EXPECT_EQ(e.valorPagoAvista(), R("50,00"));
  ASSERT_EQ(e.transferencias().size(), 1);
  EXPECT_EQ(e.transferencias()[0].conta, "99887-1");
  ASSERT_EQ(e.parcelasCrediario().size(), 1);
  EXPECT_EQ(e.parcelasCrediario()[0].dataVencimento.date(), QDate(2024, 4, 1));
  EXPECT_EQ(e.codigoTipoCobranca(), 2);

  // An imported order's payment rebuilt by the emission.
  e.reiniciar(R("40,00"));
  // The restart sets the new total and drops the amounts entered before, so cash reads zero again.
  EXPECT_EQ(pagamentoAtual()->valor, R("40,00"));
  EXPECT_EQ(e.valorDinheiro(), Currency());
  CartaoEmissao c;
  c.valor = R("25,00");
  c.cAut = "A1";
  c.codigo = 7;
  c.CNPJ = "01027058000191";
  c.tBand = "01";
  c.tpIntegra = "2";
  c.nomeCartaoSistema = "MASTER DEBITO";
  c.parcelas = {{R("25,00"), Currency(), QDateTime(QDate(2024, 4, 3), QTime()), "pos"}};
  e.addCartao(c);
  e.addPagamentoEmCheque(R("15,00"));
  EXPECT_EQ(e.valorCartao(), R("25,00"));
  // Card 25,00 plus cheque 15,00. The earlier store credit of 30,00 would show up here if the
  // restart had kept it.
  EXPECT_EQ(pagamentoAtual()->montante(), R("40,00"));
  ASSERT_EQ(e.cartoes().size(), 1);
  EXPECT_EQ(e.cartoes()[0].cAut, "A1");
  EXPECT_EQ(e.cartoes()[0].codigo, 7);
  EXPECT_EQ(e.cartoes()[0].CNPJ, "01027058000191");
  EXPECT_EQ(e.cartoes()[0].tBand, "01");
  EXPECT_EQ(e.cartoes()[0].tpIntegra, "2");
  EXPECT_EQ(e.cartoes()[0].nomeCartaoSistema, "MASTER DEBITO");
  // The test sets no count on the card, yet one is read back, matching its single instalment.
  EXPECT_EQ(e.cartoes()[0].numeroParcelas, 1);
  EXPECT_EQ(e.cartoes()[0].parcelas.at(0).dataVencimento.date(), QDate(2024, 4, 3));
  // not a card of the module: nothing to confirm or undo
  EXPECT_TRUE(pagamentoAtual()->cartao.cartoes[0].identificacao.isEmpty());

  // A TEF card reaches the note, the card rows and the receivables whole.
  TCartao t;
  t.codigo = 10;
  t.valor = R("30,00");
  t.identificacao = "57";
  t.tipoTransacao = "20";
  // A number in the payment's card, but text in the emission's card: 1 is read back as "1".
  t.tpIntegra = 1;
  t.cAut = "AUT057";
  t.tBand = "02";
  t.CNPJ = "01027058000191";
  t.nomeCartaoSistema = "VISA CREDITO";
  t.dataTransacao = QDateTime(QDate(2024, 3, 2), QTime(9, 30));
  // Net amount and fee make up the card's amount: 29,40 + 0,60 = 30,00.
  t.parcelas = {{R("29,40"), R("0,60"), QDate(2024, 4, 2), {}}};
  // Replaces the list directly, without going through addCartao, so the checks below look at the
  // card itself and not at the part's total.
  pagamentoAtual()->cartao.cartoes = {t};
  const CartaoEmissao lido = e.cartoes().at(0);
  EXPECT_EQ(lido.codigo, 10);
  EXPECT_EQ(lido.tipoTransacao, "20");
  EXPECT_EQ(lido.tpIntegra, "1");
  EXPECT_EQ(lido.cAut, "AUT057");
  EXPECT_EQ(lido.tBand, "02");
  EXPECT_EQ(lido.CNPJ, "01027058000191");
  EXPECT_EQ(lido.nomeCartaoSistema, "VISA CREDITO");
  EXPECT_EQ(lido.dataTransacao, QDateTime(QDate(2024, 3, 2), QTime(9, 30)));
  EXPECT_EQ(lido.valor, R("30,00"));
  EXPECT_EQ(lido.numeroParcelas, 1);
  ASSERT_EQ(lido.parcelas.size(), 1);
  EXPECT_EQ(lido.parcelas[0].valor, R("29,40"));
  EXPECT_EQ(lido.parcelas[0].desconto, R("0,60"));
  EXPECT_EQ(lido.parcelas[0].dataVencimento.date(), QDate(2024, 4, 2));
  // Releases the shared payment so that a later test does not start with this one.
  liberarPagamentoAtual();
}

}  // namespace
