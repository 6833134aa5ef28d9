#include "payment_windows/PagamentoTestSupport.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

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

struct EstacaoDeTeste : EstacaoCartao {
  QString pasta;
  QString uf = "SE";
  bool banese = true;
  QString ufEmpresa() override { return uf; }
  bool tipoTEF() override { return banese; }
  QString numeroNota() override { return "1523"; }
  QString unidadeC() override { return pasta; }
  ConfiguracaoTEF configuracaoTEF() override { return teftest::configuracaoDeTeste(); }
};

struct ServicosPagamentoDuplo : ServicosPagamento {
  std::optional<PagamentoDaVenda> pagamentoDaVenda() override { return std::nullopt; }
  bool janelaPagamentoExiste() override { return false; }
  void mostrarJanelaPagamento(EstadoPrincipal&) override {}
  void liberarPagamento() override {}
  bool confirmarCartoesDaVenda() override { return true; }
  void desfazerCartoesNaoConfirmados() override {}
  void abrirJanelaLiberacao(EstadoPrincipal&, int, const QString&) override {}
};

class TfrmPagamentoCartaoTest : public JanelaPagamentoBase {
 protected:
  void SetUp() override {
    JanelaPagamentoBase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    estacao.pasta = pasta.path() + "/C";
    simulador = std::make_unique<testsupport::SimuladorTEF>(estacao.pasta);
    ASSERT_TRUE(simulador->iniciar());
    contexto.cartao = &estacao;
    if (contar("SELECT COUNT(*) FROM Sequencial WHERE cdCodigo = 1") == 0) exec("INSERT INTO Sequencial (cdCodigo) VALUES (1)");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (50, 'ADM CARTOES', 'S')");
    exec("INSERT INTO admCartao (cdPessoa, Prioridade) VALUES (50, 1)");
  }
  void TearDown() override {
    if (simulador) simulador->parar();
    JanelaPagamentoBase::TearDown();
  }
  void cartao(const char* nome, int codigo, int rede) {
    exec(QString("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (%1, '%2', 'S')").arg(codigo).arg(nome));
    exec(QString("INSERT INTO Cartao (cdPessoa, nmCartao, cdRede, idADM, nrPrazo, nrTaxa, nrTaxa11, nrTaxa12, nrTaxa20) "
                 "VALUES (%1, '%2', %3, 50, 30, 2, 2, 2, 2)").arg(codigo).arg(nome).arg(rede));
  }
  std::unique_ptr<TfrmPagamento> abrir(const char* total) {
    auto j = std::make_unique<TfrmPagamento>(nullptr, conn(), contexto, R(total), R("0,00"), true);
    operador::mostrar(*j);
    return j;
  }
  // The card window opened by F6, answered by the keys of `operar`.
  void naJanelaCartao(std::function<void(TfrmPagamentoCartao&)> operar) {
    roteiro.expectModal([=](QDialog& d) {
      auto& c = dynamic_cast<TfrmPagamentoCartao&>(d);
      operador::mostrar(c);
      operar(c);
      return voltar(c);
    }).caption(QString::fromUtf8("Pagamento com Cartão"));
  }

  QTemporaryDir pasta;
  EstacaoDeTeste estacao;
  std::unique_ptr<testsupport::SimuladorTEF> simulador;
};

TEST_P(TfrmPagamentoCartaoTest, WithoutRegisteredCardsEveryPaymentButtonStaysDisabled) {
  estacao.banese = false;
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
  EXPECT_EQ(simulador->pedidos().first().at(3), "003-000 = 5000");
  const TPagamentoComposto* p = pagamentoAtual();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->cartao.cartoes.size(), 1);
  EXPECT_EQ(j->sgCartao->item(0, 0)->text(), "REDECARD");
  EXPECT_EQ(j->sgCartao->item(0, 3)->text(), "50,00");
  // cards pay the whole sale: confirmed at once, yet the card waits for the note
  EXPECT_TRUE(p->confirmado);
  const QString id = p->cartao.cartoes.first().identificacao;
  EXPECT_EQ(simulador->estado(id), "pendente");
}

TEST_P(TfrmPagamentoCartaoTest, SilentModuleAndRefusalKeepTheWindowOpen) {
  cartao("REDECARD", 10, 1);
  simulador->roteirizar({{"CRT", QJsonArray{QJsonObject{{"status", "5"}, {"mensagem", "CARTAO VENCIDO"}}}}});
  TfrmPagamentoCartao j(nullptr, conn(), novoPagamentoAtual(&conn()), estacao);
  pagamentoAtual()->valor = R("30,00");
  operador::mostrar(j);
  preencher(j.edtValor, "30,00");
  roteiro.expectMessage(Button::Ok).text("CARTAO VENCIDO").caption(QString::fromUtf8("Atenção"));
  teclar(Qt::Key_F3);
  roteiro.verify();
  EXPECT_TRUE(j.isVisible());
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
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("Informe o número de parcelas"));
  teclar(Qt::Key_F2);
  roteiro.verify();
  ASSERT_EQ(QApplication::focusWidget(), j.cbxNumParcelas);
  for (int i = 0; i < 3; ++i) teclar(Qt::Key_Down);
  ASSERT_EQ(j.cbxNumParcelas->currentText(), "3");
  teclar(Qt::Key_Tab);
  operador::digitar("ab12");
  teclar(Qt::Key_F2);
  ASSERT_EQ(j.result(), QDialog::Accepted);
  const TCartao& c = pagamentoAtual()->cartao.cartoes.at(0);
  EXPECT_EQ(c.tipoTransacao, "11");
  EXPECT_EQ(c.tpIntegra, 2);
  EXPECT_EQ(c.numeroTransacaoNSU, "AB12");
  ASSERT_EQ(c.parcelas.size(), 3);
  EXPECT_EQ(c.parcelas[0].valor, R("30,00"));
  EXPECT_TRUE(c.CNPJ.isEmpty());
}

TEST_P(TfrmPagamentoCartaoTest, CardReversedFromTheGridAndAnAbandonedSaleUndoesTheRest) {
  cartao("REDECARD", 10, 1);
  auto j = abrir("100,00");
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
  const QString primeiro = p->cartao.cartoes[0].identificacao, segundo = p->cartao.cartoes[1].identificacao;
  EXPECT_EQ(j->lblCartao->text(), "65,00");

  roteiro.expectMessage(Button::Yes).textContains("Deseja realmente cancelar o cartão").defaultButton(Button::No);
  roteiro.expectMessage(Button::Ok).textContains("CANCELADA A TRANSAÇÃO");
  const QRect r = j->sgCartao->visualItemRect(j->sgCartao->item(0, 0));
  operador::clicar(j->sgCartao->viewport(), r.center());
  QTest::mouseDClick(j->sgCartao->viewport(), Qt::LeftButton, {}, r.center());
  roteiro.verify();
  EXPECT_EQ(simulador->estado(primeiro), "desfeita");
  EXPECT_EQ(j->sgCartao->item(0, 4)->text(), segundo);
  EXPECT_EQ(j->lblCartao->text(), "25,00");

  // the sale is cleared without a note: nothing stays charged
  ServicosPagamentoDuplo outros;
  j.reset();
  ServicosPagamentoJanelas servicos(conn(), contexto, outros);
  servicos.liberarPagamento();
  EXPECT_EQ(simulador->estado(segundo), "desfeita");
  EXPECT_TRUE(simulador->cobradas().isEmpty());
}

TEST_P(TfrmPagamentoCartaoTest, DueDatesChangedUntilTheFirstInvalidOne) {
  TPagamentoEmCartao parte(nullptr);
  TCartao c;
  c.nomeRede = "REDECARD";
  for (int m = 1; m <= 3; ++m) c.parcelas << TParcelaPgto{R("10,00"), {}, QDate(2024, m, 10), {}};
  parte.cartoes << c;
  TFrmAlteraVencCartao j(nullptr, parte, 0);
  operador::mostrar(j);
  EXPECT_EQ(j.lbl1->text(), "Bandeira: REDECARD");
  EXPECT_EQ(j.sgCartao->item(2, 1)->text(), "10/03/2024");
  auto editar = [&](int linha, const QString& texto) {
    const QRect r = j.sgCartao->visualItemRect(j.sgCartao->item(linha, 1));
    operador::clicar(j.sgCartao->viewport(), r.center());
    operador::digitar(texto.left(1));
    operador::digitar(texto.mid(1));
    teclar(Qt::Key_Return);
    QApplication::processEvents();
  };
  editar(0, "15/01/2024");
  editar(1, "31/02/2024");
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("Você digitou uma data inválida para o vencimento do cartão"))
      .caption("Erro");
  teclar(Qt::Key_F2);
  roteiro.verify();
  EXPECT_EQ(parte.cartoes[0].parcelas[0].dataVencimento, QDate(2024, 1, 15));
  EXPECT_EQ(parte.cartoes[0].parcelas[1].dataVencimento, QDate(2024, 2, 10));
  EXPECT_EQ(j.result(), QDialog::Accepted);
}

QUELVAR_BOTH_DATABASES(TfrmPagamentoCartaoTest);

}  // namespace
