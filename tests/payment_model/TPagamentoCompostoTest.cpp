/*
 * Checks the composite payment: its parts add up to montante, and change, remainder and discount
 * percentage are worked out from them. It also covers removing transfers and cheques, clearing the
 * whole payment, the single current payment of the program and the check of the maintenance code.
 * Payments are built with a null connection, so the calls made here must manage without a
 * database.
 */
#include <gtest/gtest.h>

#include "payment/model/Pagamento.h"
#include "payment/model/PagamentoAtual.h"
#include "payment/model/ReconstrucaoNFCe.h"

namespace {

Currency R(const char* t) { return *Currency::fromString(QString::fromLatin1(t)); }

TEST(TPagamentoComposto, NewPaymentIsEmptyAndChangeFollowsTheTenderedAmount) {
  TPagamentoComposto p(nullptr);
  EXPECT_EQ(p.montante(), Currency());
  EXPECT_EQ(p.valorPagoAvista(), Currency());
  EXPECT_EQ(p.getTrocoEmDinheiro(), Currency());
  EXPECT_FALSE(p.confirmado);
  EXPECT_EQ(p.cartao.pastaRequisicao, QStringLiteral("C:\\TEF_DIAL\\Req\\"));
  p.addPagamentoEmDinheiro(R("42,30"), R("50,00"));
  EXPECT_EQ(p.getTrocoEmDinheiro(), R("7,70"));
  // A second cash entry replaces the first. With nothing tendered the change is 0,00 - 42,30, a
  // negative amount and not zero.
  p.addPagamentoEmDinheiro(R("42,30"), Currency());
  EXPECT_EQ(p.getTrocoEmDinheiro(), R("-42,30"));
}

TEST(TPagamentoComposto, TransfersAddUpAndKeepTheirNumbersWhenOneIsRemoved) {
  TPagamentoComposto p(nullptr);
  p.addPagamentoEmTransferencia(R("10,00"), "111", "17", "A");
  p.addPagamentoEmTransferencia(R("5,00"), "222", "16", "B");
  EXPECT_EQ(p.transferencia.valor, R("15,00"));
  // The part itself shows the account of the last transfer added.
  EXPECT_EQ(p.transferencia.conta, QStringLiteral("222"));
  // The argument is the transfer's own number, not its position: after 1 is gone, the other still
  // answers to 2 although it now stands first.
  p.transferencia.removerTransferencia(1);
  ASSERT_EQ(p.transferencia.listaTransferencias.size(), 1);
  EXPECT_EQ(p.transferencia.listaTransferencias[0]._index, 2);
  // The total follows the removal: 15,00 - 10,00.
  EXPECT_EQ(p.transferencia.valor, R("5,00"));
  p.transferencia.removerTransferencia(7);  // no such number: nothing happens
  p.transferencia.removerTransferencia(2);
  EXPECT_EQ(p.transferencia.valor, Currency());
  EXPECT_TRUE(p.transferencia.listaTransferencias.isEmpty());
}

TEST(TPagamentoComposto, ClearingKeepsCardsUnlessAskedAndStoreCreditOfZeroEmptiesThePart) {
  TPagamentoComposto p(nullptr);
  p.valor = R("100,00");
  p.valorDesconto = R("5,00");
  p.addPagamentoEmDinheiro(R("10,00"), R("20,00"));
  p.addPagamentoEmCheque(R("10,00"));
  p.addPagamentoEmCredito(R("10,00"));
  p.addPagamentoEmTransferencia(R("10,00"), "1", "17", "");
  TCartao c;
  c.valor = R("30,00");
  p.cartao.cartoes << c;
  // The card is appended directly to the list, so the part's total has to be set by hand.
  p.cartao.valor = c.valor;
  p.crediario.valor = R("5,00");
  p.crediario.numeroParcelas = 2;
  p.crediario.parcelas << TParcelaPgto{} << TParcelaPgto{};
  // Cash, cheque, credit and transfer of 10,00 each; the card and the store credit are not
  // counted.
  EXPECT_EQ(p.valorPagoAvista(), R("40,00"));
  // The total less discount and everything entered: 100,00 - 5,00 - 75,00 = 20,00.
  EXPECT_EQ(p.restante(), R("20,00"));
  p.addPagamentoEmCrediario(1, Currency(), 3, 30, 4, "X");  // zero clears, no database needed
  EXPECT_EQ(p.crediario.numeroParcelas, 0);
  EXPECT_TRUE(p.crediario.parcelas.isEmpty());
  p.excluirFormasDePagamento(false);
  // Only the card's 30,00 is left. The discount is cleared as well, even though the cards stay.
  EXPECT_EQ(p.montante(), R("30,00"));
  EXPECT_EQ(p.cartao.cartoes.size(), 1);
  EXPECT_EQ(p.valorDesconto, Currency());
  p.excluirFormasDePagamento(true);
  EXPECT_EQ(p.montante(), Currency());
  EXPECT_TRUE(p.cartao.cartoes.isEmpty());
}

TEST(TPagamentoComposto, ChequesOfOneNumberAreAllRemovedAndTodaysChequeIsCash) {
  TPagamentoEmCheque parte;
  // Two equal numbers side by side catch a loop that skips the next cheque after removing one; the
  // last "10" catches one that stops too early.
  for (const char* n : {"10", "10", "11", "10"}) {
    TCheque c;
    c.numeroCheque = QString::fromLatin1(n);
    parte.cheques << c;
  }
  parte.removerCheque("10");
  ASSERT_EQ(parte.cheques.size(), 1);
  EXPECT_EQ(parte.cheques[0].numeroCheque, QStringLiteral("11"));
  TCheque hoje;
  hoje.data = QDate(2024, 4, 1);
  // The day is passed as dd/MM/yyyy text and compared with the cheque's date.
  EXPECT_TRUE(hoje.isAVista("01/04/2024"));
  EXPECT_FALSE(hoje.isAVista("31/03/2024"));
}

TEST(TPagamentoComposto, PercentageOverTheGoodsHasFourDecimals) {
  TPagamentoComposto p(nullptr);
  p.valor = R("120,00");
  p.valorDesconto = R("10,00");
  // The argument is taken off the total before dividing: 10,00 over 120,00 - 20,00 is 10%. With
  // nothing to take off, 10,00 / 120,00 gives 8,3333.
  EXPECT_EQ(p.getDescontoPorcentagem(R("20,00")), R("10,0000"));
  EXPECT_EQ(p.getDescontoPorcentagem(Currency()), R("8,3333"));
}

TEST(TPagamentoComposto, OneCurrentPaymentForTheWholeProgram) {
  // Holds only if earlier tests in the same program released their payment.
  EXPECT_EQ(pagamentoAtual(), nullptr);
  TPagamentoComposto& p = novoPagamentoAtual(nullptr);
  EXPECT_EQ(pagamentoAtual(), &p);
  liberarPagamentoAtual();
  EXPECT_EQ(pagamentoAtual(), nullptr);
}

// The rebuild's setting keeps a salted hash: the code matches in any case, nothing else does, and an
// empty or malformed setting opens nothing.
TEST(ReconstrucaoNFCe, TheAccessCodeIsCheckedAgainstItsSaltedHash) {
  // The stored text is the salt, a "$" and the hash, and the code itself must not appear in it.
  const QString guardado = hashCodigoManutencao("ABCD1234", "9f2c");
  EXPECT_TRUE(guardado.startsWith("9f2c$"));
  EXPECT_FALSE(guardado.contains("ABCD1234"));
  EXPECT_NE(guardado, hashCodigoManutencao("ABCD1234", "0001"));  // another salt, another hash
  // mid(5) cuts off "9f2c$", so that case has the right hash but an empty salt. The typed code may
  // be in any case, but the stored text may not: in capitals it no longer matches.
  struct Caso {
    QString guardado, digitado;
    bool confere;
  } casos[] = {{guardado, "ABCD1234", true}, {guardado, "abcd1234", true},  {guardado, "ABCD1235", false},
               {guardado, "", false},          {"", "ABCD1234", false},     {"9f2c$", "ABCD1234", false},
               {"$" + guardado.mid(5), "ABCD1234", false}, {guardado.toUpper(), "ABCD1234", false}};
  for (const Caso& c : casos)
    EXPECT_EQ(codigoManutencaoConfere(c.guardado, c.digitado), c.confere) << c.guardado.toStdString() << " / "
                                                                            << c.digitado.toStdString();
}

}  // namespace
