#include "payment_windows/PagamentoTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include "payment/windows/TfrmPagamento.h"
#include "payment/windows/TfrmPagamentoCrediario.h"
#include "payment/windows/ServicosPagamentoJanelas.h"
#include "payment/windows/TfrmPagamentoDinheiro.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

using namespace pagamentotest;
using operador::teclar;
using ui::Button;

class TfrmPagamentoTest : public JanelaPagamentoBase {
 protected:
  std::unique_ptr<TfrmPagamento> abrir(const char* total, const char* desconto = "0,00", bool nfc = true) {
    auto j = std::make_unique<TfrmPagamento>(nullptr, conn(), contexto, R(total), R(desconto), nfc);
    operador::mostrar(*j);
    return j;
  }
  // Types into a cell of the instalment grid as the operator does: click, type, Enter.
  static void editar(TfrmPagamento& j, int linha, int coluna, const QString& texto) {
    QTableWidget* g = j.sgCrediario;
    const QRect r = g->visualItemRect(g->item(linha, coluna));
    operador::clicar(g->viewport(), r.center());
    operador::digitar(texto.left(1));  // the first key opens the cell's editor, which takes the rest
    operador::digitar(texto.mid(1));
    teclar(Qt::Key_Return);
    QApplication::processEvents();  // the grid takes the edited text on its next turn of the loop
    ASSERT_EQ(g->item(linha, coluna)->text().toStdString(), texto.toStdString())
        << "triggers " << int(g->editTriggers()) << " current " << g->currentRow() << "," << g->currentColumn()
        << " focus " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  }
  // The cash window, answered by typing the tendered amount after leaving the proposed amount.
  void pagarEmDinheiro(const QString& valor, const QString& recebido) {
    roteiro.expectModal([=](QDialog& d) {
      auto& c = dynamic_cast<TfrmPagamentoDinheiro&>(d);
      operador::mostrar(c);
      if (!valor.isEmpty()) preencher(c.edtValor, valor);
      operador::clicar(c.edtValor);
      teclar(Qt::Key_Return);
      selecionarTudo();
      operador::digitar(recebido);
      teclar(Qt::Key_F2);
      return voltar(c);
    }).caption("Pagamento com Dinheiro");
  }
};

TEST_P(TfrmPagamentoTest, CashWithChangeShownInNotesAndCoinsThenConfirmed) {
  auto j = abrir("42,30");
  EXPECT_EQ(j->windowTitle(), "Formas de Pagamento");
  EXPECT_EQ(j->lblSubtotal->text(), "42,30");
  EXPECT_EQ(j->lblTotal->text(), "42,30");
  EXPECT_EQ(j->lblDesctoPorcentagem->text(), "0,0000");
  EXPECT_FALSE(j->btnConfirmar->isEnabled());
  teclar(Qt::Key_F2);  // nothing: the parts do not pay the total
  EXPECT_TRUE(j->isVisible());

  pagarEmDinheiro(QString(), "50,00");
  teclar(Qt::Key_F5);
  EXPECT_EQ(j->lblDinheiro->text(), "42,30");
  EXPECT_EQ(j->lblTrocoDinheiro->text(), "7,70");
  EXPECT_EQ(j->lblRecebido->text(), "50,00");
  ASSERT_TRUE(j->btnConfirmar->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), j->btnConfirmar);

  teclar(Qt::Key_F12);
  EXPECT_EQ(j->pilha->currentWidget(), j->mmTroco);
  EXPECT_EQ(j->btnTroco->text(), "F12 Ocultar Troco");
  EXPECT_EQ(j->mmTroco->toPlainText(), "1 Cédula de Cinco Reais\n1 Cédula de Dois Reais\n"
                                       "1 Moeda de Cinquenta Centavos\n2 Moedas de Dez Centavos");
  operador::clicar(j->btnTroco);
  EXPECT_EQ(j->pilha->currentWidget(), j->pg);
  EXPECT_EQ(j->btnTroco->text(), "F12 Exibir Troco");

  operador::clicar(j->chkRecibo);
  teclar(Qt::Key_F2);
  EXPECT_FALSE(j->isVisible());
  ASSERT_NE(pagamentoAtual(), nullptr);
  EXPECT_TRUE(pagamentoAtual()->confirmado);
  EXPECT_TRUE(pagamentoAtual()->imprimirRecibo);
}

// The sale's payment step: a payment confirmed for a note that came back (refused) opens again at what is
// due, without the earlier cash; an NF-e's freight without a freight mode is not charged at the counter.
TEST_P(TfrmPagamentoTest, PaymentConfirmedForANoteThatCameBackOpensAgainAtWhatIsDue) {
  ServicosPagamentoDuplo outros;
  ServicosPagamentoJanelas servicos(conn(), contexto, outros);
  EstadoPrincipal estado;
  estado.totaisNF = std::make_unique<TImpostosNF>();
  estado.totaisNF->_vTotalNF = R("65,40");
  estado.isNFC = true;
  QString recebido, total;
  auto janela = [&](bool pagar) {
    roteiro.expectModal([&, pagar](QDialog& d) {
      auto& w = dynamic_cast<TfrmPagamento&>(d);
      operador::mostrar(w);
      recebido = w.lblRecebido->text();
      total = w.lblTotal->text();
      if (pagar) {
        pagarEmDinheiro(QString(), "100,00");
        teclar(Qt::Key_F5);
        teclar(Qt::Key_F2);
      } else {
        teclar(Qt::Key_F4);
      }
      return w.result();
    }).caption("Formas de Pagamento");
  };
  janela(true);
  ASSERT_TRUE(servicos.pagarVenda(estado));
  roteiro.verify();
  EXPECT_EQ(pagamentoAtual()->dinheiro.recebido, R("100,00"));

  janela(false);  // the note was refused: the sale is confirmed again
  EXPECT_FALSE(servicos.pagarVenda(estado));
  roteiro.verify();
  EXPECT_EQ(recebido, "0,00");
  EXPECT_EQ(total, "65,40");

  estado.isNFC = false;
  estado.totaisNF->_vFrete = R("10,00");
  estado.cabecalho.modFrete = 9;
  janela(false);
  servicos.pagarVenda(estado);
  roteiro.verify();
  EXPECT_EQ(total, "55,40");
  estado.cabecalho.modFrete = 1;  // the recipient's freight: on the note's payment
  janela(false);
  servicos.pagarVenda(estado);
  roteiro.verify();
  EXPECT_EQ(total, "65,40");
}

// A loyalty product prize of kind "R$" on the note: the window opens with its value as credit, the
// operator pays the rest in cash by keys and confirms; the payment keeps the prize as its credit part.
TEST_P(TfrmPagamentoTest, LoyaltyProductPrizeComesAsCreditAndTheRestIsPaidInCash) {
  venda.fidelizado = R("12,50");
  auto j = abrir("42,30");
  EXPECT_EQ(j->lblCredito->text(), "12,50");
  EXPECT_EQ(j->lblRecebido->text(), "12,50");
  EXPECT_EQ(j->lblTotal->text(), "42,30");
  EXPECT_FALSE(j->btnConfirmar->isEnabled());
  pagarEmDinheiro(QString(), "29,80");
  teclar(Qt::Key_F5);
  EXPECT_EQ(j->lblDinheiro->text(), "29,80");
  EXPECT_EQ(j->lblRecebido->text(), "42,30");
  ASSERT_TRUE(j->btnConfirmar->isEnabled());
  teclar(Qt::Key_F2);
  EXPECT_FALSE(j->isVisible());
  ASSERT_NE(pagamentoAtual(), nullptr);
  EXPECT_TRUE(pagamentoAtual()->confirmado);
  EXPECT_EQ(pagamentoAtual()->credito.valor, R("12,50"));
  EXPECT_EQ(pagamentoAtual()->dinheiro.valor, R("29,80"));
}

TEST_P(TfrmPagamentoTest, ConfirmStaysOffOneCentShortAndZeroChangeIsSaid) {
  auto j = abrir("42,30");
  pagarEmDinheiro("42,29", "42,29");
  operador::clicar(j->btnDinheiro);
  EXPECT_FALSE(j->btnConfirmar->isEnabled());
  EXPECT_EQ(j->lblTrocoDinheiro->text(), "0,00");
  roteiro.expectMessage(Button::Ok).text("Troco igual a zero.").caption("Atenção");
  teclar(Qt::Key_F12);
  EXPECT_EQ(j->pilha->currentWidget(), j->pg);
  roteiro.expectMessage(Button::Ok).text(
      "Esta operação não é permitida quando já existe pelo menos uma forma de pagamento selecionada pelo usuário.");
  teclar(Qt::Key_F11, Qt::ControlModifier);
  EXPECT_TRUE(j->isVisible());
  teclar(Qt::Key_F4);
  EXPECT_FALSE(j->isVisible());
  EXPECT_EQ(pagamentoAtual(), nullptr);
}

TEST_P(TfrmPagamentoTest, QuickCashFinishOnAnUntouchedPaymentConfirmsWithoutChange) {
  venda.convenio = R("2,00");
  auto j = abrir("98,00", "3,00");  // note total after its discount of 3,00, 2,00 of it an ICMS agreement
  EXPECT_EQ(j->lblSubtotal->text(), "101,00");
  EXPECT_EQ(j->lblDesctoValor->text(), "1,00");
  EXPECT_EQ(j->lblTotal->text(), "98,00");
  teclar(Qt::Key_F11, Qt::ControlModifier);
  EXPECT_FALSE(j->isVisible());
  ASSERT_NE(pagamentoAtual(), nullptr);
  EXPECT_TRUE(pagamentoAtual()->confirmado);
  EXPECT_EQ(pagamentoAtual()->dinheiro.valor, R("98,00"));
  EXPECT_EQ(pagamentoAtual()->getTrocoEmDinheiro(), Currency());
}

TEST_P(TfrmPagamentoTest, CancelIsRefusedWhileACardIsAuthorisedAndEscNeverLeaves) {
  auto j = abrir("50,00");
  TCartao c;
  c.valor = R("50,00");
  c.identificacao = "123";
  pagamentoAtual()->cartao.cartoes << c;
  pagamentoAtual()->cartao.valor = c.valor;
  teclar(Qt::Key_Escape);
  EXPECT_TRUE(j->isVisible());
  roteiro.expectMessage(Button::Ok).textContains("Cancele o recebimento do cartão para sair.");
  operador::clicar(j->btnCancelar);
  EXPECT_TRUE(j->isVisible());
  roteiro.expectMessage(Button::Ok).text("Cancele o pagamento em cartão.");
  EXPECT_FALSE(j->close());
  // Reopened with the card: the payment is kept and its card listed.
  auto outra = std::make_unique<TfrmPagamento>(nullptr, conn(), contexto, R("50,00"), Currency(), true);
  EXPECT_EQ(outra->lblCartao->text(), "50,00");
  ASSERT_NE(outra->sgCartao->item(0, 4), nullptr);
  EXPECT_EQ(outra->sgCartao->item(0, 4)->text(), "123");
  EXPECT_TRUE(outra->btnConfirmar->isEnabled());
}

TEST_P(TfrmPagamentoTest, StoreCreditInstalmentsAreCheckedBeforeTheConfirmation) {
  auto j = abrir("100,00");
  roteiro.expectModal([](QDialog& d) {
    auto& c = dynamic_cast<TfrmPagamentoCrediario&>(d);
    operador::mostrar(c);
    EXPECT_EQ(c.edtValor->text(), "100,00");
    preencher(c.edtNumParcelas, "3");
    operador::clicar(c.cbxTipoCobranca);  // the list opens; the first key finds the line
    operador::digitar("1");
    teclar(Qt::Key_Return);
    EXPECT_EQ(c.cbxTipoCobranca->currentText(), "1 | CARTEIRA");
    operador::clicar(c.btnConfirmar);
    return voltar(c);
  }).caption("Pagamento com Crediário");
  teclar(Qt::Key_F7);
  EXPECT_EQ(j->lblCrediario->text(), "100,00");
  EXPECT_EQ(j->lblTipoCobranca->text(), "CARTEIRA");
  EXPECT_EQ(j->sgCrediario->item(0, 1)->text(), "33,34");
  EXPECT_EQ(j->sgCrediario->item(2, 1)->text(), "33,33");
  ASSERT_TRUE(j->btnConfirmar->isEnabled());

  // The operator edits the second value: the sum no longer matches.
  editar(*j, 1, 1, "30,00");
  editar(*j, 0, 2, "01/04/2024");
  editar(*j, 1, 2, "02/04/2024");
  editar(*j, 2, 2, "03/04/2024");
  roteiro.expectMessage(Button::Ok).text(
      "A soma dos valores das parcelas está diferente do valor no Crediário. Soma: 96,67");
  teclar(Qt::Key_F2);
  EXPECT_TRUE(j->isVisible());
  editar(*j, 1, 1, "33,33");
  editar(*j, 0, 2, "31/03/2024");  // a Sunday
  roteiro.expectMessage(Button::No)
      .text("O vencimento da parcela 1, 31/03/2024, não é um dia útil. Deseja continuar?")
      .defaultButton(Button::No);
  teclar(Qt::Key_F2);
  EXPECT_TRUE(j->isVisible());
  EXPECT_EQ(j->sgCrediario->currentRow(), 0);
  EXPECT_EQ(j->sgCrediario->currentColumn(), 2);
  teclar(Qt::Key_Escape);  // leaves the cell editing the refusal started
  editar(*j, 0, 2, "01/04/2024");
  editar(*j, 2, 3, "na loja");
  operador::clicar(j->btnConfirmar);
  EXPECT_FALSE(j->isVisible());
  ASSERT_NE(pagamentoAtual(), nullptr);
  EXPECT_EQ(pagamentoAtual()->crediario.parcelas[2].observacao, "na loja");
  EXPECT_EQ(pagamentoAtual()->crediario.parcelas[0].dataVencimento, QDate(2024, 4, 1));
}

}  // namespace

// "Outros procedimentos..." from the window's menu: a wrong code ends it; the right one (typed in
// lower case) and the customer's NFC-e number hand the stored key and protocol over and confirm.
TEST_P(TfrmPagamentoTest, TheNfceRebuildTakesTheCodeThenTheCustomersNoteAndConfirms) {
  venda.cliente = 9;
  venda.codigoManutencao = "ABCD1234";
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsModelo, nrChvAcesso, NRPROTOCOLO, Dt_Efefiva_E_S) "
       "VALUES ('321', 9, 'F', '65', '35261211222333000181650010000003211000003215', '135260000000321', "
       "'2026-12-10 14:30:00.000')");
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsModelo) VALUES ('322', 9, 'F', '55')");  // an NF-e
  auto j = abrir("27,90");
  const auto menu = [&] {
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(5, 5), j->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(j.get(), &e);
    ASSERT_TRUE(j->ppmPagamentos->isVisible());
    QTest::keyClick(j->ppmPagamentos, Qt::Key_Up);  // the last entry
    ASSERT_EQ(j->ppmPagamentos->activeAction()->text(), "Outros procedimentos...");
    EXPECT_FALSE(j->ppmPagamentos->activeAction()->toolTip().isEmpty());
    QTest::keyClick(j->ppmPagamentos, Qt::Key_Return);
  };
  roteiro.expectInput(QString("errada")).caption("Reconstrução de NFC-e").text("Para iniciar o processo digite a senha:");
  roteiro.expectMessage(Button::Ok).text("Senha inválida.");
  menu();
  roteiro.verify();
  EXPECT_EQ(venda.tentativas, QStringList{"ERRADA"});
  EXPECT_EQ(roteiro.prompts().first().echo, ui::Echo::Password);  // the code is never shown

  roteiro.expectInput(QString("abcd1234"));
  roteiro.expectInput(QString("322")).text("Digite o número da NFC-e:");
  roteiro.expectMessage(Button::Ok).text("Lançamento não encontrado.");
  menu();
  roteiro.verify();
  EXPECT_TRUE(venda.reconstruidas.isEmpty());

  pagarEmDinheiro(QString(), "27,90");
  teclar(Qt::Key_F5);
  roteiro.expectInput(QString("abcd1234"));
  roteiro.expectInput(QString("321"));
  menu();
  roteiro.verify();
  ASSERT_EQ(venda.reconstruidas.size(), 1);
  const NotaReconstruida& n = venda.reconstruidas.first();
  EXPECT_EQ(n.numero + " " + n.protocolo, "321 135260000000321");
  EXPECT_EQ(n.chaveAcesso, "35261211222333000181650010000003211000003215");
  EXPECT_EQ(n.dataEmissao, "10/12/2026 14:30:00");
  EXPECT_FALSE(j->isVisible());
  EXPECT_TRUE(pagamentoAtual()->confirmado);
}

QUELVAR_BOTH_DATABASES(TfrmPagamentoTest);
