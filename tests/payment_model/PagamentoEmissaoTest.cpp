#include <gtest/gtest.h>

#include "payment/model/PagamentoAtual.h"
#include "payment/model/PagamentoEmissao.h"

namespace {

Currency R(const char* t) { return *Currency::fromString(QString::fromLatin1(t)); }

TEST(PagamentoEmissaoAtual, ReadsTheCurrentPaymentAndIsZeroWithoutOne) {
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
  p.crediario.valor = R("30,00");
  p.crediario.codigoTipoCobranca = 2;
  p.crediario.parcelas << TParcelaPgto{R("30,00"), Currency(), QDate(2024, 4, 1), "loja"};
  EXPECT_TRUE(e.existe());
  EXPECT_EQ(e.recebidoDinheiro(), R("50,00"));
  EXPECT_EQ(e.getTrocoEmDinheiro(), R("20,00"));
  EXPECT_EQ(e.valorPagoAvista(), R("50,00"));
  ASSERT_EQ(e.transferencias().size(), 1);
  EXPECT_EQ(e.transferencias()[0].conta, "99887-1");
  ASSERT_EQ(e.parcelasCrediario().size(), 1);
  EXPECT_EQ(e.parcelasCrediario()[0].dataVencimento.date(), QDate(2024, 4, 1));
  EXPECT_EQ(e.codigoTipoCobranca(), 2);

  // An imported order's payment rebuilt by the emission.
  e.reiniciar(R("40,00"));
  EXPECT_EQ(pagamentoAtual()->valor, R("40,00"));
  EXPECT_EQ(e.valorDinheiro(), Currency());
  CartaoEmissao c;
  c.valor = R("25,00");
  c.cAut = "A1";
  e.addCartao(c);
  e.addPagamentoEmCheque(R("15,00"));
  EXPECT_EQ(e.valorCartao(), R("25,00"));
  EXPECT_EQ(pagamentoAtual()->montante(), R("40,00"));
  ASSERT_EQ(e.cartoes().size(), 1);
  EXPECT_EQ(e.cartoes()[0].cAut, "A1");
  liberarPagamentoAtual();
}

}  // namespace
