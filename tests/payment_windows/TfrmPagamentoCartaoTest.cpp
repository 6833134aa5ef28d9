/*
 * Works the card payment windows by key and mouse against a simulated TEF module. The fixture
 * starts the simulator on a temporary folder that the station object also hands to the windows, so
 * a payment key ends as a request the simulator records and answers from its script. A test queues
 * the dialogs it expects in roteiro, presses the key that opens them and calls verify; what
 * follows compares the current payment, the grid of the payment window and the state the simulator
 * holds for a card's identification. The current payment is shared by the windows, the services
 * and the test, so the order of opening, confirming and releasing matters.
 */
#include "payment_windows/PagamentoTestSupport.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QJsonArray>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "payment/windows/CobrancaCartaoAvulsa.h"
#include "payment/windows/ServicosPagamentoJanelas.h"
#include "payment/windows/TFrmAlteraVencCartao.h"
#include "payment/windows/TfrmComprovanteCartao.h"
#include "payment/windows/TfrmPagamento.h"
#include "payment/windows/TfrmPagamentoCartao.h"
#include "payment_tef/TefTestSupport.h"

namespace {

using namespace pagamentotest;
using operador::teclar;
using ui::Button;

// Station settings that the windows ask for through virtual calls. The fields are open so that a
// test can change one, and the tests here do so before they open the window concerned.
struct EstacaoDeTeste : EstacaoCartao {
  QString pasta;
  QString uf = "SE";
  bool banese = true;
  bool vencimentosFixos = false;
  QString ufEmpresa() override { return uf; }
  bool tipoTEF() override { return banese; }
  QString numeroNota() override { return "1523"; }
  // Has to be the folder the simulator is started on, because requests and answers meet there.
  QString unidadeC() override { return pasta; }
  ConfiguracaoTEF configuracaoTEF() override { return teftest::configuracaoDeTeste(); }
  bool vencimentosCartaoSomenteLeitura() override { return vencimentosFixos; }
};

class TfrmPagamentoCartaoTest : public JanelaPagamentoBase {
 protected:
  void SetUp() override {
    JanelaPagamentoBase::SetUp();
    // A skip or a fatal failure in the base set-up returns from that function alone, so it has to
    // be checked here before anything uses the connection.
    if (IsSkipped() || HasFatalFailure()) return;
    // The folder is set first because the simulator takes its path on the next line.
    estacao.pasta = pasta.path() + "/C";
    simulador = std::make_unique<testsupport::SimuladorTEF>(estacao.pasta);
    ASSERT_TRUE(simulador->iniciar());
    contexto.cartao = &estacao;
    // The row is added only when it is absent, so a database that already has code 1 does not get
    // a second one.
    if (contar("SELECT COUNT(*) FROM Sequencial WHERE cdCodigo = 1") == 0) exec("INSERT INTO Sequencial (cdCodigo) VALUES (1)");
    // Person 50 is the administrator that the rows made by cartao() point to through idADM. The
    // person goes in before the admCartao row that shares its key.
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (50, 'ADM CARTOES', 'S')");
    exec("INSERT INTO admCartao (cdPessoa, Prioridade) VALUES (50, 1)");
  }
  void TearDown() override {
    // TearDown also runs when SetUp left early, and then there is no simulator to stop. It is
    // stopped before the base class takes down what it set up.
    if (simulador) simulador->parar();
    JanelaPagamentoBase::TearDown();
  }
  // Registers a card under administrator 50; codigo is the key of both the person and the card.
  // With rede 1 the tests can pay through the module, while a lone card with rede 0 leaves the TEF
  // button disabled and is recorded with F2.
  void cartao(const char* nome, int codigo, int rede) {
    exec(QString("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (%1, '%2', 'S')").arg(codigo).arg(nome));
    exec(QString("INSERT INTO Cartao (cdPessoa, nmCartao, cdRede, idADM, nrPrazo, nrTaxa, nrTaxa11, nrTaxa12, nrTaxa20) "
                 "VALUES (%1, '%2', %3, 50, 30, 2, 2, 2, 2)").arg(codigo).arg(nome).arg(rede));
  }
  // The window is shown before it is returned, so the keys a test presses next go to it. It lives
  // as long as the caller keeps the pointer.
  std::unique_ptr<TfrmPagamento> abrir(const char* total) {
    auto j = std::make_unique<TfrmPagamento>(nullptr, conn(), contexto, R(total), R("0,00"), true);
    operador::mostrar(*j);
    return j;
  }
  // The card window opened by F6, answered by the keys of `operar`.
  void naJanelaCartao(std::function<void(TfrmPagamentoCartao&)> operar) {
    // The handler runs later, when the dialog opens and this function has already returned, so
    // operar is captured by copy. A reference would dangle.
    roteiro.expectModal([=](QDialog& d) {
      // A cast to a reference throws when another kind of dialog opens, so the wrong window cannot
      // pass unnoticed.
      auto& c = dynamic_cast<TfrmPagamentoCartao&>(d);
      operador::mostrar(c);
      operar(c);
      return voltar(c);
    }).caption(QString::fromUtf8("Pagamento com Cartão"));
  }

  // F6 and, in the card window, the amount typed and the module's key (F3 TEF, F7 Banese).
  void pagarNaJanelaCartao(const char* valor, Qt::Key tecla) {
    naJanelaCartao([=](TfrmPagamentoCartao& c) {
      preencher(c.edtValor, valor);
      teclar(tecla);
    });
    // Pressed last, because the card window opens during this key press and its handler must
    // already be queued.
    teclar(Qt::Key_F6);
  }

  QTemporaryDir pasta;
  EstacaoDeTeste estacao;
  std::unique_ptr<testsupport::SimuladorTEF> simulador;
};

TEST_P(TfrmPagamentoCartaoTest, WithoutRegisteredCardsEveryPaymentButtonStaysDisabled) {
  // Banese is turned off first, so the disabled Banese button below is checked for a station
  // without it.
  estacao.banese = false;
  // Queued before the constructor, so the message is expected whether it comes while the window is
  // built or while it is shown.
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("Não existem cartões de crédito cadastrado no sistema"));
  TfrmPagamentoCartao j(nullptr, conn(), novoPagamentoAtual(&conn()), estacao);
  operador::mostrar(j);
  roteiro.verify();
  EXPECT_FALSE(j.btnPOS->isEnabled());
  EXPECT_FALSE(j.btnTEF->isEnabled());
  EXPECT_FALSE(j.btnTefBanese->isEnabled());
}

TEST_P(TfrmPagamentoCartaoTest, F3TypedFiftyRequestsFiftyReaisAndTheCardCoversTheSale) {
  cartao("REDECARD", 10, 1);
  auto j = abrir("50,00");
  naJanelaCartao([&](TfrmPagamentoCartao& c) {
    EXPECT_EQ(c.windowTitle(), QString::fromUtf8("Pagamento com Cartão"));
    EXPECT_EQ(c.edtValor->text(), "50,00");
    preencher(c.edtValor, "50");
    teclar(Qt::Key_F3);  // without leaving the box
  });
  teclar(Qt::Key_F6);
  roteiro.verify();
  ASSERT_EQ(simulador->pedidos().size(), 1);
  // The amount travels in cents without a separator: 50 typed in the box is 50,00 and becomes
  // 5000.
  EXPECT_EQ(simulador->pedidos().first().at(3), "003-000 = 5000");
  const TPagamentoComposto* p = pagamentoAtual();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->cartao.cartoes.size(), 1);
  EXPECT_EQ(j->sgCartao->item(0, 0)->text(), "REDECARD");
  EXPECT_EQ(j->sgCartao->item(0, 3)->text(), "50,00");
  // cards pay the whole sale: confirmed at once, yet the card waits for the note
  EXPECT_TRUE(p->confirmado);
  // The identification ties the card in the payment to the simulator's record of the same
  // transaction.
  const QString id = p->cartao.cartoes.first().identificacao;
  EXPECT_EQ(simulador->estado(id), "pendente");
}

TEST_P(TfrmPagamentoCartaoTest, SilentModuleAndRefusalKeepTheWindowOpen) {
  cartao("REDECARD", 10, 1);
  // Scripts the answer to the CRT request as a refusal. Its mensagem is the very text the window
  // has to show.
  simulador->roteirizar({{"CRT", QJsonArray{QJsonObject{{"status", "5"}, {"mensagem", "CARTAO VENCIDO"}}}}});
  TfrmPagamentoCartao j(nullptr, conn(), novoPagamentoAtual(&conn()), estacao);
  // No payment window stands behind this one, so the test sets the amount of the sale itself,
  // before the card window is shown.
  pagamentoAtual()->valor = R("30,00");
  operador::mostrar(j);
  preencher(j.edtValor, "30,00");
  roteiro.expectMessage(Button::Ok).text("CARTAO VENCIDO").caption(QString::fromUtf8("Atenção"));
  teclar(Qt::Key_F3);
  roteiro.verify();
  EXPECT_TRUE(j.isVisible());
  // After a refusal the operator can try again at once: the window and its TEF button stay usable,
  // and no card has entered the payment.
  EXPECT_TRUE(j.btnTEF->isEnabled());
  EXPECT_TRUE(pagamentoAtual()->cartao.cartoes.isEmpty());
}

TEST_P(TfrmPagamentoCartaoTest, F2RecordsAPosCardInStoreInstalments) {
  cartao("VISA", 20, 0);
  TfrmPagamentoCartao j(nullptr, conn(), novoPagamentoAtual(&conn()), estacao);
  pagamentoAtual()->valor = R("90,00");
  operador::mostrar(j);
  EXPECT_FALSE(j.btnTEF->isEnabled());  // no card handled by a module
  preencher(j.edtValor, "90,00");
  for (int i = 0; i < 3; ++i) teclar(Qt::Key_Tab);  // administrator, card, payment type
  ASSERT_EQ(QApplication::focusWidget(), j.cbxTipoPagamento);
  for (int i = 0; i < 2; ++i) teclar(Qt::Key_Down);  // "Parc. Loja"
  ASSERT_EQ(j.cbxTipoPagamento->currentText(), "Parc. Loja");
  EXPECT_TRUE(j.cbxNumParcelas->isEnabled());
  // The type is chosen but no count yet, so F2 is refused and the focus moves to the count box.
  // The arrow keys below rely on that focus.
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("Informe o número de parcelas"));
  teclar(Qt::Key_F2);
  roteiro.verify();
  ASSERT_EQ(QApplication::focusWidget(), j.cbxNumParcelas);
  for (int i = 0; i < 3; ++i) teclar(Qt::Key_Down);
  ASSERT_EQ(j.cbxNumParcelas->currentText(), "3");
  teclar(Qt::Key_Tab);
  // Typed in lower case on purpose: the number is stored as AB12.
  operador::digitar("ab12");
  teclar(Qt::Key_F2);
  ASSERT_EQ(j.result(), QDialog::Accepted);
  const TCartao& c = pagamentoAtual()->cartao.cartoes.at(0);
  EXPECT_EQ(c.tipoTransacao, "11");
  EXPECT_EQ(c.tpIntegra, 2);
  EXPECT_EQ(c.numeroTransacaoNSU, "AB12");
  // Three instalments share the 90,00 evenly, which gives 30,00 each.
  ASSERT_EQ(c.parcelas.size(), 3);
  EXPECT_EQ(c.parcelas[0].valor, R("30,00"));
  EXPECT_TRUE(c.CNPJ.isEmpty());
}

TEST_P(TfrmPagamentoCartaoTest, CardReversedFromTheGridAndAnAbandonedSaleUndoesTheRest) {
  cartao("REDECARD", 10, 1);
  auto j = abrir("100,00");
  // The cards add up to 65,00 of 100,00, so the sale stays open and the second F6 can still add a
  // card.
  for (const char* valor : {"40,00", "25,00"}) {
    naJanelaCartao([=](TfrmPagamentoCartao& c) {
      preencher(c.edtValor, valor);
      teclar(Qt::Key_F3);
    });
    teclar(Qt::Key_F6);
  }
  roteiro.verify();
  const TPagamentoComposto* p = pagamentoAtual();
  ASSERT_EQ(p->cartao.cartoes.size(), 2);
  // The identifications are copied now, since reversing the first card takes it out of the list
  // and moves the second to index 0.
  const QString primeiro = p->cartao.cartoes[0].identificacao, segundo = p->cartao.cartoes[1].identificacao;
  EXPECT_EQ(j->lblCartao->text(), "65,00");

  // Yes is answered although No is the default button, so a bare Return would not reverse the
  // card.
  roteiro.expectMessage(Button::Yes).textContains("Deseja realmente cancelar o cartão").defaultButton(Button::No);
  roteiro.expectMessage(Button::Ok).textContains("CANCELADA A TRANSAÇÃO");
  // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport and
  // not to the table itself.
  const QRect r = j->sgCartao->visualItemRect(j->sgCartao->item(0, 0));
  operador::clicar(j->sgCartao->viewport(), r.center());
  QTest::mouseDClick(j->sgCartao->viewport(), Qt::LeftButton, {}, r.center());
  roteiro.verify();
  // This card was still pending, so it is undone. A card already confirmed ends as "cancelada"
  // instead, as the tests further down show.
  EXPECT_EQ(simulador->estado(primeiro), "desfeita");
  // Column 4 carries the identification. The second card has moved up to row 0, and 65,00 less
  // 40,00 leaves 25,00.
  EXPECT_EQ(j->sgCartao->item(0, 4)->text(), segundo);
  EXPECT_EQ(j->lblCartao->text(), "25,00");

  // the sale is cleared without a note: nothing stays charged
  ServicosPagamentoDuplo outros;
  // The window goes first, because it works on the payment that liberarPagamento() releases.
  j.reset();
  ServicosPagamentoJanelas servicos(conn(), contexto, outros);
  servicos.liberarPagamento();
  EXPECT_EQ(simulador->estado(segundo), "desfeita");
  EXPECT_TRUE(simulador->cobradas().isEmpty());
}

// A Banese card reversed from the grid goes through the module's administration; it leaves the payment
// only when the module cancelled it.
TEST_P(TfrmPagamentoCartaoTest, BaneseCardReversedFromTheGridThroughTheModulesAdministration) {
  cartao("BANESECARD", 12, 1);
  // One refusal is scripted for the administration request. The second attempt of the loop has no
  // scripted answer and gets the simulator's ordinary one, which cancels the card.
  simulador->roteirizar({{"BANESEADM", QJsonArray{QJsonObject{{"status", "05"}, {"texto", "CANCELAMENTO NEGADO"}}}}});
  auto j = abrir("100,00");
  pagarNaJanelaCartao("30,00", Qt::Key_F7);
  roteiro.verify();
  ASSERT_EQ(j->sgCartao->item(0, 0)->text(), "BANESECARD");
  // The confirmation reaches the simulator on its own time, so the test waits for it. Without the
  // wait the reversal could start on a card not yet confirmed.
  ASSERT_TRUE(simulador->aguardarEstado("1111", "confirmada", quelvar::testsupport::kTempoResposta));
  // Computed once for both passes, which works because the refused card stays in row 0.
  const QRect r = j->sgCartao->visualItemRect(j->sgCartao->item(0, 0));
  // A pass with a refusal text expects one more message and the card still in the payment; a pass
  // without one expects the card gone.
  for (const char* recusa : {"CANCELAMENTO NEGADO", ""}) {
    roteiro.expectMessage(Button::Yes).textContains("Deseja realmente cancelar o cartão");
    if (*recusa) roteiro.expectMessage(Button::Ok).text(recusa).caption(QString::fromUtf8("Atenção"));
    roteiro.expectMessage(Button::Ok).text("Final do processo.").caption("Aviso");
    // back to the payment window once the receipt viewer of the attempt before closed
    j->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get(), 60000));
    operador::clicar(j->sgCartao->viewport(), r.center());
    QTest::mouseDClick(j->sgCartao->viewport(), Qt::LeftButton, {}, r.center());
    roteiro.verify();
    EXPECT_EQ(pagamentoAtual()->cartao.cartoes.size(), *recusa ? 1 : 0);
  }
  EXPECT_EQ(simulador->estado("1111"), "cancelada");
  EXPECT_EQ(simulador->pedidos().last(), QStringList{"SP0001TTTTL"});
  EXPECT_EQ(j->lblCartao->text(), "0,00");
}

// A receipt given up after the sale was confirmed: every TEF card of the grid is cancelled with the
// module, one after another, and the POS card between them stays.
TEST_P(TfrmPagamentoCartaoTest, GivingUpTheReceiptsCancelsTheTefCardsAndKeepsThePosCard) {
  cartao("REDECARD", 10, 1);
  cartao("VISA", 20, 0);
  auto j = abrir("100,00");
  pagarNaJanelaCartao("40,00", Qt::Key_F3);
  naJanelaCartao([](TfrmPagamentoCartao& c) {
    preencher(c.edtValor, "20,00");
    teclar(Qt::Key_Tab), teclar(Qt::Key_Tab);  // the administrator, then the card
    // A failed ASSERT leaves just this lambda; the handler in naJanelaCartao still goes on to
    // voltar().
    ASSERT_EQ(QApplication::focusWidget(), c.cbxCartao);
    teclar(Qt::Key_Down);
    ASSERT_TRUE(c.cbxCartao->currentText().startsWith("VISA"));
    teclar(Qt::Key_F2);
  });
  teclar(Qt::Key_F6);
  pagarNaJanelaCartao("25,00", Qt::Key_F3);
  roteiro.verify();
  const TPagamentoComposto* p = pagamentoAtual();
  ASSERT_EQ(p->cartao.cartoes.size(), 3);
  // Indexes 0 and 2 are the TEF cards; the POS card sits at 1 and has no state to look up in the
  // simulator.
  const QString a = p->cartao.cartoes[0].identificacao, b = p->cartao.cartoes[2].identificacao;
  ServicosPagamentoDuplo outros;
  ServicosPagamentoJanelas servicos(conn(), contexto, outros);
  // The cards are confirmed first, since the test is about cancelling finished transactions and
  // not about undoing pending ones.
  ASSERT_TRUE(servicos.confirmarCartoesDaVenda());
  ASSERT_EQ(simulador->estado(a), "confirmada");

  // One approval is expected for each of the two TEF cards. The POS card brings no message.
  roteiro.expectMessage(Button::Ok).text("CANCELAMENTO APROVADO");
  roteiro.expectMessage(Button::Ok).text("CANCELAMENTO APROVADO");
  j->cancelarCartoesTEFVenda();
  roteiro.verify();
  EXPECT_EQ(simulador->estado(a), "cancelada");
  EXPECT_EQ(simulador->estado(b), "cancelada");
  ASSERT_EQ(p->cartao.cartoes.size(), 1);
  EXPECT_EQ(j->sgCartao->item(0, 0)->text(), "VISA");
  // The grid held 40,00 + 20,00 + 25,00 = 85,00; without the TEF cards the 20,00 of the POS card
  // remains.
  EXPECT_EQ(j->lblCartao->text(), "20,00");
}

TEST_P(TfrmPagamentoCartaoTest, DueDatesChangedUntilTheFirstInvalidOne) {
  TPagamentoEmCartao parte(nullptr);
  TCartao c;
  c.nomeRede = "REDECARD";
  // Gives three instalments due on the 10th of January, February and March 2024, so row 2 of the
  // grid shows 10/03/2024.
  for (int m = 1; m <= 3; ++m) c.parcelas << TParcelaPgto{R("10,00"), {}, QDate(2024, m, 10), {}};
  parte.cartoes << c;
  TFrmAlteraVencCartao j(nullptr, parte, 0);
  operador::mostrar(j);
  EXPECT_EQ(j.lbl1->text(), "Bandeira: REDECARD");
  EXPECT_EQ(j.sgCartao->item(2, 1)->text(), "10/03/2024");
  // Edits the due date of one row as an operator would. The first character goes alone because it
  // opens the cell's editor, and the rest is typed into that editor.
  auto editar = [&](int linha, const QString& texto) {
    const QRect r = j.sgCartao->visualItemRect(j.sgCartao->item(linha, 1));
    operador::clicar(j.sgCartao->viewport(), r.center());
    operador::digitar(texto.left(1));
    operador::digitar(texto.mid(1));
    teclar(Qt::Key_Return);
    QApplication::processEvents();
  };
  editar(0, "15/01/2024");
  // February 2024 has 29 days, so this text has the right shape but is no date.
  editar(1, "31/02/2024");
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("Você digitou uma data inválida para o vencimento do cartão"))
      .caption("Erro");
  // F2 takes the rows in order and stops at the bad one: row 0 moves to 15 January, while row 1
  // keeps 10 February. The window still closes as accepted.
  teclar(Qt::Key_F2);
  roteiro.verify();
  EXPECT_EQ(parte.cartoes[0].parcelas[0].dataVencimento, QDate(2024, 1, 15));
  EXPECT_EQ(parte.cartoes[0].parcelas[1].dataVencimento, QDate(2024, 2, 10));
  EXPECT_EQ(j.result(), QDialog::Accepted);
}

// A card charged outside a sale: no amount left to check it against, confirmed at once by the module and
// its receipt printed; the payment made for it is gone afterwards. A sale in progress keeps its payment.
TEST_P(TfrmPagamentoCartaoTest, CardChargedOutsideASaleIsConfirmedAtOnceAndItsReceiptPrinted) {
  cartao("REDECARD", 10, 1);
  QStringList impressos;
  // The print callback reads the current payment, so it has to run before cobrar() releases it.
  // The identification is copied out because the payment is gone by the time it is checked.
  CobrancaCartaoAvulsa cobranca(conn(), estacao, [&] { impressos << pagamentoAtual()->cartao.cartoes.at(0).identificacao; });
  naJanelaCartao([](TfrmPagamentoCartao& c) {
    // Outside a sale the POS entry is closed, although the window is the same one.
    EXPECT_FALSE(c.btnPOS->isEnabled());
    preencher(c.edtValor, "500,00");
    teclar(Qt::Key_F3);
  });
  EXPECT_TRUE(cobranca.cobrar(nullptr));
  roteiro.verify();
  ASSERT_EQ(impressos.size(), 1);
  EXPECT_EQ(simulador->estado(impressos.at(0)), "confirmada");
  EXPECT_EQ(simulador->pedidos().first().at(3), "003-000 = 50000");
  EXPECT_EQ(pagamentoAtual(), nullptr);

  // Puts a sale in progress. cobrar() must then refuse before it opens a window, and must leave
  // this payment alone.
  novoPagamentoAtual(&conn());
  roteiro.expectMessage(Button::Ok).textContains("venda em andamento");
  EXPECT_FALSE(cobranca.cobrar(nullptr));
  roteiro.verify();
  EXPECT_NE(pagamentoAtual(), nullptr);
  EXPECT_EQ(simulador->pedidos().size(), 2);  // the sale's CRT and CNF only
  liberarPagamentoAtual();
}

// The company of the customer key opens the due dates from the payment window's menu and cannot change them.
TEST_P(TfrmPagamentoCartaoTest, DueDatesOfTheCustomerKeysCompanyAreOnlyShown) {
  cartao("REDECARD", 10, 1);
  estacao.vencimentosFixos = true;
  auto j = abrir("100,00");
  pagarNaJanelaCartao("40,00", Qt::Key_F3);
  roteiro.verify();
  // The date is copied, not referenced, so that a change made by the window would show in the last
  // comparison.
  const QDate antes = pagamentoAtual()->cartao.cartoes.at(0).parcelas.at(0).dataVencimento;
  // Proves that the handler ran; without it the checks inside could be missed silently.
  bool abriu = false;
  roteiro.expectModal([&](QDialog& d) {
    auto& v = dynamic_cast<TFrmAlteraVencCartao&>(d);
    operador::mostrar(v);
    abriu = true;
    EXPECT_EQ(v.sgCartao->item(0, 1)->text(), antes.toString("dd/MM/yyyy"));
    // Tries the usual ways of editing in turn: double click, typing, Return and F2. The date has
    // to survive them all.
    const QRect r = v.sgCartao->visualItemRect(v.sgCartao->item(0, 1));
    operador::clicar(v.sgCartao->viewport(), r.center());
    QTest::mouseDClick(v.sgCartao->viewport(), Qt::LeftButton, {}, r.center());
    operador::digitar("01/01/2030");
    teclar(Qt::Key_Return);
    teclar(Qt::Key_F2);
    return voltar(v);
  });
  const QRect r = j->sgCartao->visualItemRect(j->sgCartao->item(0, 0));
  operador::clicar(j->sgCartao->viewport(), r.center());
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5), j->mapToGlobal(QPoint(5, 5)));
  // sendEvent returns after the event is handled, so the menu has to open without blocking for the
  // next lines to run.
  QApplication::sendEvent(j.get(), &menu);
  ASSERT_TRUE(j->ppmPagamentos->isVisible());
  QTest::keyClick(j->ppmPagamentos, Qt::Key_Up);  // the last entry, the maintenance one
  QTest::keyClick(j->ppmPagamentos, Qt::Key_Up);  // and the one before it
  // Checked before Return, so that a reordered menu fails here and does not trigger another entry.
  ASSERT_EQ(j->ppmPagamentos->activeAction()->text(), QString::fromUtf8("Consultar parcela(s) cartão(ões)"));
  QTest::keyClick(j->ppmPagamentos, Qt::Key_Return);
  roteiro.verify();
  EXPECT_TRUE(abriu);
  EXPECT_EQ(pagamentoAtual()->cartao.cartoes.at(0).parcelas.at(0).dataVencimento, antes);
}

// TEST_P bodies run only through an instantiation, which this line supplies.
QUELVAR_BOTH_DATABASES(TfrmPagamentoCartaoTest);

}  // namespace
