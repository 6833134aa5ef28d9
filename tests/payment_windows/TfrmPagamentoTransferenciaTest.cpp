/*
 * Drives the transfer and cheque windows by simulated clicks and keys, then checks the payment
 * object they fill and what the main payment window shows of it. The first test opens the transfer
 * window directly on a payment; the other two reach their window through a function key of the
 * main one. A modal window or message holds up the key press that raises it, so its answer is
 * queued in roteiro before that key is sent.
 */
#include "payment_windows/PagamentoTestSupport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include "payment/windows/TfrmPagamento.h"
#include "payment/windows/TfrmPagamentoCheque.h"
#include "payment/windows/TfrmPagamentoTransferencia.h"

namespace {

using namespace pagamentotest;
using operador::teclar;
using ui::Button;

class TfrmPagamentoTransferenciaTest : public JanelaPagamentoBase {
 protected:
  // Both accounts belong to one bank and differ in ativo, so a single line in the account list
  // shows that the inactive one was filtered out.
  void contas() {
    exec("INSERT INTO Banco (cdBanco, nmBanco) VALUES ('001', 'BANCO DO BRASIL')");
    exec("INSERT INTO Conta (cdConta, cdBanco, nrAgencia, nrConta, ativo) VALUES (5, '001', '1234', '99887-1', 1)");
    exec("INSERT INTO Conta (cdConta, cdBanco, nrAgencia, nrConta, ativo) VALUES (6, '001', '1234', '11111-0', 0)");
  }
};

TEST_P(TfrmPagamentoTransferenciaTest, BankControlAsksForAnAccountAndTheKindGivesTheMeansCode) {
  contas();
  // A reference to the current payment: both windows below write into this one object, which is
  // why the second finds 10,00 of the 30,00 already taken.
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("30,00");
  TfrmPagamentoTransferencia j(nullptr, p, true);
  operador::mostrar(j);
  preencher(j.edtValor, "0");
  teclar(Qt::Key_F2);  // nothing happens with zero
  EXPECT_TRUE(j.isVisible());
  preencher(j.edtValor, "10,00");
  roteiro.expectMessage(Button::Ok).text("É obrigatório a seleção de uma conta corrente.");
  teclar(Qt::Key_F2);
  operador::clicar(j.CbnmBanco);
  teclar(Qt::Key_Down);
  teclar(Qt::Key_Return);
  EXPECT_EQ(j.CbnmBanco->currentText(), "BANCO DO BRASIL | 001 | 1234");
  ASSERT_EQ(j.CbConta->count(), 1);  // the inactive account is not offered
  operador::clicar(j.CbConta);
  teclar(Qt::Key_Down);
  teclar(Qt::Key_Return);
  // F6 switches the kind to button 0, which yields tPag 16; the second window leaves the kind as
  // it opened and yields 17.
  teclar(Qt::Key_F6);
  EXPECT_EQ(j.rgTipo->checkedId(), 0);
  operador::clicar(j.btnConfirmar);
  EXPECT_FALSE(j.isVisible());
  ASSERT_EQ(p.transferencia.listaTransferencias.size(), 1);
  EXPECT_EQ(p.transferencia.listaTransferencias[0].tPag, "16");
  EXPECT_EQ(p.transferencia.listaTransferencias[0]._conta, "99887-1");
  // participante carries the account's key, cdConta 5, while _conta carries its printed number.
  EXPECT_EQ(p.transferencia.listaTransferencias[0].participante, "5");

  TfrmPagamentoTransferencia k(nullptr, p, false);
  operador::mostrar(k);
  preencher(k.edtValor, "20,01");
  // 30,00 less the first transfer of 10,00 leaves 20,00, so 20,01 is one cent too much. The window
  // puts the 20,00 back itself, and the next F2 can confirm it.
  roteiro.expectMessage(Button::Ok).text("O valor é maior que o que resta a pagar!");
  teclar(Qt::Key_F2);
  EXPECT_EQ(k.edtValor->text(), "20,00");
  teclar(Qt::Key_F2);  // without bank control the account may be left out; PIX as it opened
  EXPECT_EQ(p.transferencia.valor, R("30,00"));
  EXPECT_EQ(p.transferencia.listaTransferencias[1].tPag, "17");
  // _index counts from 1, so the entry at list position 1 holds 2.
  EXPECT_EQ(p.transferencia.listaTransferencias[1]._index, 2);
  EXPECT_TRUE(p.transferencia.listaTransferencias[1]._conta.isEmpty());
}

TEST_P(TfrmPagamentoTransferenciaTest, WithoutRight852TheSupervisorReleasesTheTransferAndDoubleClickRemovesIt) {
  TfrmPagamento j(nullptr, conn(), contexto, R("40,00"), Currency(), true);
  operador::mostrar(j);
  roteiro.expectModal([](QDialog& d) {
    auto& t = dynamic_cast<TfrmPagamentoTransferencia&>(d);
    operador::mostrar(t);
    EXPECT_EQ(t.edtValor->text(), "40,00");
    teclar(Qt::Key_F2);
    return voltar(t);
  });
  teclar(Qt::Key_F10);
  ASSERT_EQ(direitos.pedidos.size(), 1);
  EXPECT_EQ(direitos.pedidos[0], "852 | Liberação para pagamento via transferência bancária");
  EXPECT_EQ(j.lblTransf->text(), "40,00");
  EXPECT_TRUE(j.btnConfirmar->isEnabled());
  ASSERT_NE(j.sgTransferencia->item(0, 0), nullptr);
  EXPECT_EQ(j.sgTransferencia->item(0, 0)->text(), "1");
  roteiro.expectMessage(Button::Yes).textContains("Deseja realmente cancelar a transferência / PIX: \nValor R$ 40,00");
  // visualItemRect answers in viewport coordinates, so the clicks go to the viewport and not to
  // the table.
  const QRect r = j.sgTransferencia->visualItemRect(j.sgTransferencia->item(0, 1));
  operador::clicar(j.sgTransferencia->viewport(), r.center());
  QTest::mouseDClick(j.sgTransferencia->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  EXPECT_EQ(j.lblTransf->text(), "0,00");
  EXPECT_FALSE(j.btnConfirmar->isEnabled());
  // No modal window is queued this time; the request is still recorded, making two.
  direitos.supervisorLibera = false;
  teclar(Qt::Key_F10);  // refused release: no transfer window
  EXPECT_EQ(direitos.pedidos.size(), 2);
}

TEST_P(TfrmPagamentoTransferenciaTest, ChequeAmountWithinTheRoomOfItsPart) {
  TfrmPagamento j(nullptr, conn(), contexto, R("25,00"), Currency(), true);
  operador::mostrar(j);
  roteiro.expectModal([this](QDialog& d) {
    auto& c = dynamic_cast<TfrmPagamentoCheque&>(d);
    operador::mostrar(c);
    EXPECT_EQ(c.edtValor->text(), "25,00");
    preencher(c.edtValor, "-2");
    // Queued inside the handler because the message appears while the cheque window is open. The
    // refusal restores the proposed 25,00.
    roteiro.expectMessage(Button::Ok).text("O valor deve ser maior ou igual a zero");
    teclar(Qt::Key_F2);
    EXPECT_EQ(c.edtValor->text(), "25,00");
    preencher(c.edtValor, "15,00");
    operador::clicar(c.btnConfirmar);
    return voltar(c);
  }).caption("Pagamento com Cheque");
  teclar(Qt::Key_F8);
  EXPECT_EQ(j.lblCheque->text(), "15,00");
  EXPECT_EQ(j.lblRecebido->text(), "15,00");
  // 15,00 of 25,00 leaves 10,00 unpaid, so the main window cannot confirm yet.
  EXPECT_FALSE(j.btnConfirmar->isEnabled());
}

}  // namespace

QUELVAR_BOTH_DATABASES(TfrmPagamentoTransferenciaTest);
