/*
 * Tests discounts and increases given as a percentage or as a new net total, mostly through the
 * payment window's F3 and Ctrl+F3. The sale double says how much of the sale may be discounted and
 * records the rate sent to the items, while the rights double sets a 5 % limit and records
 * supervisor requests and audit texts. Expected figures therefore depend on both doubles, which
 * are set before the keys are pressed.
 */
#include "payment_windows/PagamentoTestSupport.h"

#include <QPushButton>

#include "payment/windows/TfrmDescontoEmValor.h"
#include "payment/windows/TfrmDescontoPercentual.h"
#include "payment/windows/TfrmPagamento.h"

namespace {

using namespace pagamentotest;
using operador::teclar;
using ui::Button;

class TfrmDescontoPercentualTest : public JanelaPagamentoBase {
 protected:
  // The value dialog, answered by typing the net total.
  void netoDigitado(const QString& liquido) {
    // The text is captured by value because the callback runs later, after this method has
    // returned.
    roteiro.expectModal([liquido](QDialog& d) {
      auto& w = dynamic_cast<TfrmDescontoEmValor&>(d);
      operador::mostrar(w);
      // The gross total is fixed; only the net one can be typed.
      EXPECT_FALSE(w.edtValorBruto->isEnabled());
      preencher(w.edtValorLiquido, liquido);
      teclar(Qt::Key_F2);
      return voltar(w);
    }).caption("Alterar o total da venda em R$");
  }
};

TEST_P(TfrmDescontoPercentualTest, TenPercentOnlyOverTheEligibleItems) {
  venda.podem = R("100,00");
  venda.naoPodem = R("20,00");
  // 10 % is over the limit of 5, and holding 615 lets the user give it without a supervisor.
  direitos.direitos = {"615"};
  TfrmPagamento j(nullptr, conn(), contexto, R("120,00"), Currency(), true);
  operador::mostrar(j);
  roteiro.expectModal([](QDialog& d) {
    auto& w = dynamic_cast<TfrmDescontoPercentual&>(d);
    operador::mostrar(w);
    EXPECT_EQ(w.edtDesconto->text(), "0,00");
    preencher(w.edtDesconto, "10");
    teclar(Qt::Key_F2);
    return voltar(w);
  }).caption("DESCONTO EM %");
  teclar(Qt::Key_F3);
  // 10 % of the eligible 100,00, not of 120,00, which would have been 12,00.
  EXPECT_EQ(pagamentoAtual()->valorDesconto, R("10,00"));
  EXPECT_EQ(j.lblDesctoPorcentagem->text(), "10,0000");
  EXPECT_EQ(j.lblTotal->text(), "110,00");
  ASSERT_EQ(venda.aplicados.size(), 1);
  EXPECT_EQ(venda.aplicados[0], R("10"));
  ASSERT_EQ(direitos.eventos.size(), 1);
  EXPECT_EQ(direitos.eventos[0].first, "Deu um desconto de 10,0000 %, (ACIMA do limite)");
  // Without a supervisor the audit carries the logged-in user's code, 7.
  EXPECT_EQ(direitos.eventos[0].second, 7);
}

// The percentage typed as the window opens replaces its "0,00": 5 is 5 %, not 0,005 %.
TEST_P(TfrmDescontoPercentualTest, PercentageTypedOnOpeningReplacesTheZero) {
  venda.podem = R("65,40");
  // 613 is enough here because 5 % is exactly the limit and still counts as within it.
  direitos.direitos = {"613"};
  TfrmPagamento j(nullptr, conn(), contexto, R("65,40"), Currency(), true);
  operador::mostrar(j);
  roteiro.expectModal([](QDialog& d) {
    auto& w = dynamic_cast<TfrmDescontoPercentual&>(d);
    operador::mostrar(w);
    EXPECT_EQ(QApplication::focusWidget(), w.edtDesconto);
    operador::digitar("5");
    EXPECT_EQ(w.edtDesconto->text(), "5");
    teclar(Qt::Key_F2);
    return voltar(w);
  }).caption("DESCONTO EM %");
  teclar(Qt::Key_F3);
  // 5 % of 65,40 is 3,27, leaving 62,13.
  EXPECT_EQ(pagamentoAtual()->valorDesconto, R("3,27"));
  EXPECT_EQ(j.lblTotal->text(), "62,13");
  ASSERT_EQ(direitos.eventos.size(), 1);
  EXPECT_EQ(direitos.eventos[0].first, "Deu um desconto de 5,0000 %, (DENTRO do limite)");
}

TEST_P(TfrmDescontoPercentualTest, LimitRulesAskTheSupervisorAndWriteTheirAudit) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("100,00");
  p.addPagamentoEmDinheiro(R("20,00"), R("20,00"));
  // The window writes its result into this variable on confirmation, so it must outlive the
  // window.
  Currency desconto;
  TfrmDescontoPercentual w(nullptr, R("100,00"), desconto, p, contexto);
  operador::mostrar(w);
  // Exactly 100 is already refused; the rate has to stay below it.
  preencher(w.edtDesconto, "100");
  roteiro.expectMessage(Button::Ok).text("O desconto deve ser menor que 100").caption("Valor inválido");
  teclar(Qt::Key_F2);
  // The user holds no right at all, so even 3 %, within the limit, needs a supervisor. The refusal
  // must leave discount, audit and cash part untouched.
  direitos.supervisorLibera = false;
  preencher(w.edtDesconto, "3,00");
  teclar(Qt::Key_F2);
  ASSERT_EQ(direitos.pedidos.size(), 1);
  EXPECT_EQ(direitos.pedidos[0], "613 | O desconto de 3,00 %, está DENTRO do limite permitido.");
  EXPECT_TRUE(direitos.eventos.isEmpty());
  EXPECT_EQ(desconto, Currency());
  EXPECT_EQ(p.dinheiro.valor, R("20,00"));
  direitos.supervisorLibera = true;
  operador::clicar(w.btnConfirmar);
  ASSERT_EQ(direitos.eventos.size(), 1);
  EXPECT_EQ(direitos.eventos[0].first, "Autorizou desconto de 3,0000 %, (DENTRO do limite)");
  // 42 is the code the rights double hands back for the supervisor, so the audit names who
  // authorised and not the logged-in user.
  EXPECT_EQ(direitos.eventos[0].second, 42);
  EXPECT_EQ(desconto, R("3,00"));
  EXPECT_EQ(p.dinheiro.valor, Currency());  // the parts were dropped
}

TEST_P(TfrmDescontoPercentualTest, CardAuthorisedBoundsTheDiscount) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("100,00");
  // Set directly on the card part, so the test needs no card exchange.
  p.cartao.valor = R("60,00");
  Currency desconto;
  TfrmDescontoPercentual w(nullptr, R("100,00"), desconto, p, contexto);
  operador::mostrar(w);
  preencher(w.edtDesconto, "1");
  roteiro.expectMessage(Button::Ok).text("Para desconto acima de 0,00% será necessario cancelar o recebimento em cartão");
  teclar(Qt::Key_F2);
  // The refusal keeps the window open and writes nothing to the discount.
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(desconto, Currency());
}

TEST_P(TfrmDescontoPercentualTest, NetTotalInValueGivesTheSameTenPercentOverTheEligibleItems) {
  venda.podem = R("100,00");
  venda.naoPodem = R("20,00");
  venda.notas.vTotalNF = R("120,00");
  venda.notas.vTotalProdutos = R("120,00");
  direitos.direitos = {"615"};
  TfrmPagamento j(nullptr, conn(), contexto, R("120,00"), Currency(), true);
  operador::mostrar(j);
  // 120,00 down to 110,00 is 10,00 off: 10 % of the eligible 100,00 for the items.
  netoDigitado("110,00");
  teclar(Qt::Key_F3, Qt::ControlModifier);
  EXPECT_EQ(pagamentoAtual()->valorDesconto, R("10,00"));
  EXPECT_EQ(j.lblTotal->text(), "110,00");
  // Checked first because last() needs a non-empty list; only the final rate sent to the items
  // matters.
  ASSERT_FALSE(venda.aplicados.isEmpty());
  EXPECT_EQ(venda.aplicados.last(), R("10"));
  EXPECT_EQ(venda.fixados, 1);
  ASSERT_EQ(direitos.eventos.size(), 1);
  // The audit measures the same 10,00 against the full 120,00, giving 8,3333 %, which is still
  // over 5.
  EXPECT_EQ(direitos.eventos[0].first, "Deu um desconto de 8,3333 %, (ACIMA do limite)");
}

TEST_P(TfrmDescontoPercentualTest, IncreaseIsAskedSpreadNegativeAndUndoneByTheCancellation) {
  venda.podem = R("100,00");
  venda.notas.vTotalNF = R("100,00");
  venda.notas.vTotalProdutos = R("100,00");
  TfrmPagamento j(nullptr, conn(), contexto, R("100,00"), Currency(), true);
  operador::mostrar(j);
  netoDigitado("110,00");
  // An increase has to be confirmed, and No is the default button. It is scripted after the value
  // dialog because it follows it.
  roteiro.expectMessage(Button::Yes).textContains("Confirma a alteração do valor dessa venda?").defaultButton(Button::No);
  teclar(Qt::Key_F3, Qt::ControlModifier);
  // An increase is held as a negative discount: 100,00 - 110,00 = -10,00, or -10 % over the items.
  EXPECT_EQ(pagamentoAtual()->valorDesconto, R("-10,00"));
  EXPECT_EQ(j.lblTotal->text(), "110,00");
  EXPECT_EQ(j.lblDesctoPorcentagem->text(), "-10,0000");
  EXPECT_EQ(venda.aplicados.last(), R("-10"));
  EXPECT_TRUE(direitos.eventos.isEmpty());  // an increase needs no release
  operador::clicar(j.btnCancelar);
  EXPECT_FALSE(j.isVisible());
  // Cancelling restores the prices with the rate's sign turned round, 10 for the -10 applied, then
  // sends rate zero to the items and drops the payment.
  ASSERT_EQ(venda.voltas.size(), 1);
  EXPECT_DOUBLE_EQ(venda.voltas[0], 10.0);
  EXPECT_EQ(venda.aplicados.last(), Currency());
  EXPECT_EQ(pagamentoAtual(), nullptr);
}

}  // namespace

QUELVAR_BOTH_DATABASES(TfrmDescontoPercentualTest);
