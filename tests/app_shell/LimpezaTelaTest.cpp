#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "app/permissions/Permissoes.h"
#include "domain/model/ChavesInstalacao.h"
#include "app/shell/TPrincipal.h"
#include "app/state/ServicosIndisponiveis.h"
#include "platform/db/Connection.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"

namespace {

using ui::testing::ScriptedMessageService;

// The payment of a sale with one card: the window reverses it when asked to.
class PagamentoComCartao : public ServicosIndisponiveis {
 public:
  using ServicosIndisponiveis::ServicosIndisponiveis;
  // The authorisation is listed even when it is empty, so a reversed card shows as one blank entry
  // and not as a shorter list. The values stay at 50 in both cases; only the text of the
  // authorisation tells a pending card from a reversed one.
  std::optional<PagamentoDaVenda> pagamentoDaVenda() override {
    PagamentoDaVenda p;
    p.valor = Currency::fromInt(50);
    p.valorCartao = Currency::fromInt(50);
    p.autorizacoesCartao << autorizacao;
    return p;
  }
  bool janelaPagamentoExiste() override { return true; }
  // The reversal happens inside the call, so the caller sees it only if it asks for the payment
  // again after the window returns.
  void mostrarJanelaPagamento(EstadoPrincipal&) override {
    ++janelas;
    if (estornarNaJanela) autorizacao.clear();
  }
  QString autorizacao = QStringLiteral("123456");
  bool estornarNaJanela = false;
  int janelas = 0;
};

class AuditoriaMemoria : public ServicoAuditoria {
 public:
  // Keeps the event, value, user and option, and drops the two texts in between. An event "E" with
  // 50.0, user 7 and option "9" is stored as "E|50|7|9".
  bool registrar(const QString& ev, const QString&, const QString&, double valor, int usuario, const QString& opcao) override {
    linhas << QStringLiteral("%1|%2|%3|%4").arg(ev).arg(valor).arg(usuario).arg(opcao);
    return true;
  }
  QStringList linhas;
};

// A counter sale ready to be cancelled: one blank item, products worth 50, operator 7, one
// authorised card, and the right 612 granted by an "X". Tests take away what they don't want, such
// as the card, the right or the items.
class Limpeza : public testsupport::WithQtApp {
 protected:
  Limpeza() {
    pagamento = std::make_unique<PagamentoComCartao>(pasta.path());
    Servicos s = pagamento->servicos();
    s.auditoria = &auditoria;
    principal = std::make_unique<TPrincipal>(conexao, s, pasta.path());
    principal->estado.vCodigoOperador = 7;
    // One blank item is enough for the window to count the sale as not empty, which is what most
    // outcomes here are judged by.
    TListasVenda::garantir(principal->estado.listas.listaDeItensNF).push_back(std::make_unique<TItemNF>());
    principal->estado.totaisNF = std::make_unique<TImpostosNF>();
    principal->estado.totaisNF->_vTotalProdutos = Currency::fromInt(50);
    // Rows left by an earlier test would otherwise be searched together with this one, as the
    // matrix outlives the fixture.
    limparMatrizPermissoes();
    matrizPermissoes().adicionar({QStringLiteral("612"), {}, {}, {}, QStringLiteral("X"), {}, {}});
  }
  ~Limpeza() override { limparMatrizPermissoes(); }

  // The order of declaration matters: members are destroyed from the last to the first, so the
  // window goes before the services, the audit list and the connection it was given, and the
  // folder is removed at the end.
  QTemporaryDir pasta;
  db::Connection conexao;
  AuditoriaMemoria auditoria;
  std::unique_ptr<PagamentoComCartao> pagamento;
  std::unique_ptr<TPrincipal> principal;
};

// The card keeps its authorisation because the payment window reverses nothing. The question about
// cancelling is not scripted, since the cancellation has to stop before it.
TEST_F(Limpeza, CancelRefusedWhileACardStaysAuthorised) {
  ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok).text(LimpezaTela::textoCartoesAutorizados()).caption(QStringLiteral("Atenção"));
  principal->cancelarLancamento();
  EXPECT_EQ(pagamento->janelas, 1);
  EXPECT_FALSE(principal->listaDeItensEstaVazia()) << "the sale stays on screen";
  EXPECT_TRUE(auditoria.linhas.isEmpty());
}

// The notice about the cards comes even though they get reversed; the cancellation then goes on to
// the question, whose default button is No. The whole sale is gone only after the Yes.
TEST_F(Limpeza, CancelGoesOnOnceTheCardsAreReversed) {
  pagamento->estornarNaJanela = true;
  ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok).text(LimpezaTela::textoCartoesAutorizados());
  mensagens.expectMessage(ui::Button::Yes).text(QStringLiteral("Deseja cancelar este lançamento?")).defaultButton(ui::Button::No);
  principal->cancelarLancamento();
  EXPECT_TRUE(principal->listaDeItensEstaVazia());
  ASSERT_TRUE(principal->estado.listas.listaDePrevendas) << "the pre-sale list is kept, emptied";
  EXPECT_TRUE(principal->estado.listas.listaDePrevendas->empty());
  // The text after "dest:" is blank because the fixture sets no recipient; 50 is the sale's value
  // and 7 the operator's code from the fixture.
  EXPECT_EQ(auditoria.linhas, QStringList{QStringLiteral("Cancelamento de NFC-e (na tela), dest: |50|7|9")});
  EXPECT_EQ(principal->edtCaixaLivreC->text(), QStringLiteral("Caixa Livre"));
  // The turnstile release has no sale: its window opens on the empty counter.
  mensagens.expectMessage(ui::Button::Ok).text(ServicosIndisponiveis::texto(QStringLiteral("Liberar saída pela catraca")));
  principal->subirTelaSenhaParaLibercao(12);
  EXPECT_EQ(principal->estado.vflagSenha, 12);
  EXPECT_EQ(mensagens.pending(), 0);
}

TEST_F(Limpeza, NoAtTheQuestionChangesNothing) {
  // Without a pending card the cancellation goes straight to its question, so that is the one
  // message scripted.
  pagamento->autorizacao.clear();
  ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::No).text(QStringLiteral("Deseja cancelar este lançamento?"));
  // A recipient is set just to see that it survives the No along with the items and the totals.
  principal->estado.dest = std::make_unique<TDestinatario2G>();
  principal->cancelarLancamento();
  EXPECT_FALSE(principal->listaDeItensEstaVazia());
  EXPECT_TRUE(principal->estado.dest);
  EXPECT_TRUE(principal->estado.totaisNF);
}

// No message is scripted: clearing both sides asks nothing here, even with a sale on the counter.
// The quantity returns to "1" and not to blank, and the operator who cleared is kept in the state
// although nothing is audited.
TEST_F(Limpeza, BothSidesClearedLeaveTheOptionsBoxDisabledAndTheCounterFree) {
  ScriptedMessageService mensagens;
  principal->sgProdutosE->setRowCount(3);
  principal->EdtCodigo->setText(QStringLiteral("123"));
  EXPECT_TRUE(principal->cancelarTela(LimpezaTela::Ambas, false, false));
  EXPECT_FALSE(principal->pnlOpcao->isEnabled());
  EXPECT_TRUE(principal->EdtCodigo->text().isEmpty());
  EXPECT_EQ(principal->edtQtdC->text(), QStringLiteral("1"));
  EXPECT_TRUE(auditoria.linhas.isEmpty()) << "only the counter cancellation is audited";
  EXPECT_EQ(principal->estado.cdOperadorCancelamento, 7);
}

TEST_F(Limpeza, TheNFeTabsTaxBoxesStartFromZeroAfterAServiceNote) {
  ScriptedMessageService mensagens;
  principal->show();
  principal->pgcNFC->setCurrentIndex(1);
  // What a service note leaves on the tab: its ISS, retentions, rates and totals, typed or computed.
  const QStringList caixas = {"EdtBaseCalculoISSQN", "EdtValorISSQN", "EdtValorIR", "edtValorCSLL", "EdtValorINSS",
                              "EdtvlPIS", "EdtvlCOFINS", "EdtSubTotal", "EdtTotal", "EdtIcmsDevolucao", "EdtIpi",
                              "EdtPIS", "EdtCOFINS", "EdtDesconto", "EdtAliqIR", "edtAliqCSLL", "edtAliqINSS"};
  // The values are typed by key and not set, so that they pass through each box's own input
  // handling. A box that is read-only or disabled would ignore the keys, hence the two calls
  // before; selecting everything makes the typing replace the old text.
  for (const QString& nome : caixas) {
    auto* e = principal->findChild<QLineEdit*>(nome);
    ASSERT_TRUE(e) << nome.toStdString();
    e->setReadOnly(false);
    e->setEnabled(true);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("15,00"));
    // Proves the box really held 15,00. Without this, a box that refused the typing and still
    // showed 0,00 would pass the final check for nothing.
    ASSERT_EQ(e->text(), QStringLiteral("15,00")) << nome.toStdString();
  }
  // The service's tax situation, typed in the CST box.
  auto* cst = principal->findChild<QComboBox*>(QStringLiteral("cbxCST"));
  ASSERT_TRUE(cst);
  cst->setEnabled(true);
  cst->lineEdit()->selectAll();
  QTest::keyClicks(cst->lineEdit(), QStringLiteral("0102"));
  ASSERT_EQ(cst->currentText(), QStringLiteral("0102"));
  // The sale's payment opens the drawer, which this version does not have.
  mensagens.expectMessage(ui::Button::Ok).textContains(QStringLiteral("gaveta"));
  EXPECT_TRUE(principal->cancelarTela(LimpezaTela::NFe, false, false));
  mensagens.verify();
  for (const QString& nome : caixas)
    EXPECT_EQ(principal->findChild<QLineEdit*>(nome)->text(), QStringLiteral("0,00")) << nome.toStdString();
  // Both are checked because an editable combo box keeps its typed text apart from its chosen row:
  // clearing one does not prove the other was cleared.
  EXPECT_TRUE(cst->currentText().isEmpty());
  EXPECT_EQ(cst->currentIndex(), -1);
}

TEST_F(Limpeza, ReleaseWithoutItemsOnTheCounterClearsWithoutAWindow) {
  // The list itself is dropped, not just emptied, so the release has to cope with a null list.
  // Flag 1 then clears the counter at once, while flag 12 opens its window even on an empty
  // counter.
  principal->estado.listas.listaDeItensNF.reset();
  ScriptedMessageService mensagens;
  principal->subirTelaSenhaParaLibercao(1);
  EXPECT_TRUE(mensagens.prompts().isEmpty());
  EXPECT_EQ(principal->edtCaixaLivreC->text(), QStringLiteral("Caixa Livre"));
}

TEST_F(Limpeza, OperatorWithoutTheRightGetsTheReleaseWindow) {
  pagamento->autorizacao.clear();
  // With no row for 612 the right is denied, so the cancellation asks for a release instead of its
  // usual question. It leaves flag 1 in the state and the sale untouched. The card is cleared
  // first so that its notice does not come in the way.
  limparMatrizPermissoes();
  ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok).text(ServicosIndisponiveis::texto(QStringLiteral("Liberação para Cancelamento da NFC-e")));
  principal->cancelarLancamento();
  EXPECT_EQ(principal->estado.vflagSenha, 1);
  EXPECT_FALSE(principal->listaDeItensEstaVazia());
}

TEST_F(Limpeza, UntickingStockWithoutARightLeavesItTicked) {
  ScriptedMessageService mensagens;
  principal->pgcNFC->setCurrentIndex(1);
  QCheckBox* estoque = principal->caixas.value(Opcao::AlterarEstoque);
  estoque->setChecked(true);
  // The prompt cannot grant it: the database is not there, and that is said, never read as a refusal.
  mensagens.expectMessage(ui::Button::Ok).textContains(QString::fromUtf8("Não foi possível verificar a permissão"));
  // Unticking runs the permission check within this call; when it returns, the box has already
  // been ticked again.
  estoque->setChecked(false);
  EXPECT_TRUE(estoque->isChecked());
  mensagens.verify();
}

TEST_F(Limpeza, ResetForTheVandrelKeyLeavesFinancialUntickedAndThePriceOpen) {
  ScriptedMessageService mensagens;
  TChavesInstalacao::instancia().definirChaveCliente(QStringLiteral("Vandrel"), QStringLiteral("VND-01"));
  // The key was registered in upper case and the company is written in lower case, so the match
  // must ignore case.
  principal->estado.vEmpresa = QStringLiteral("vnd-01");
  principal->pgcNFC->setCurrentIndex(1);
  principal->caixas.value(Opcao::GerarFinanceiro)->setChecked(true);
  principal->defaltCheckBox();
  EXPECT_FALSE(principal->caixas.value(Opcao::GerarFinanceiro)->isChecked());
  EXPECT_TRUE(principal->EdtPreco->isEnabled());
  EXPECT_TRUE(principal->caixas.value(Opcao::AlterarEstoque)->isChecked());
  EXPECT_EQ(principal->pnlOpcao->height(), 56);
  // A company that does not match the key gets the opposite defaults: financial ticked and the
  // price locked. Running the reset twice on one window also shows that the first result does not
  // stick.
  principal->estado.vEmpresa = QStringLiteral("OUTRA");
  principal->defaltCheckBox();
  EXPECT_TRUE(principal->caixas.value(Opcao::GerarFinanceiro)->isChecked());
  EXPECT_FALSE(principal->EdtPreco->isEnabled());
  // The keys live in a single shared instance and the fixture does not clear them. The checks
  // above are EXPECTs, which carry on after a failure, so this line is still reached.
  TChavesInstalacao::instancia().limpar();
}

// The options box worked by clicks on the shown NF-e tab: each box opens or locks the entry's boxes it
// owns, and unticking puts them back; an import note's 7 price decimals are given back by the clearing.
TEST_F(Limpeza, OptionsBoxClicksOpenTheirBoxesAndTheClearingGivesTheDecimalsBack) {
  ScriptedMessageService mensagens;
  principal->estado.listas.listaDeItensNF.reset();  // a note without items: the IPI boxes recompute nothing
  principal->estado.vCasasPreco = 2;
  principal->resize(1000, 650);
  principal->show();
  principal->pgcNFC->setCurrentIndex(1);
  // The clicks below are real mouse events, which a disabled or hidden box would not take: the
  // panel is enabled, then expanded, and the pending events are processed so that its boxes are in
  // place.
  principal->habilitaPainel(true);
  QTest::mouseClick(principal->btnExpandir, Qt::LeftButton, Qt::NoModifier, principal->btnExpandir->rect().center());
  QApplication::processEvents();
  // A box's own state (its panel may lock it as a whole) and whether it is shown.
  const auto aberto = [this](const QString& nome) {
    // isEnabled() would also be false for a box inside a disabled panel; this attribute tells only
    // whether the box was disabled itself. A name that finds no widget reads as closed.
    auto* w = principal->findChild<QWidget*>(nome);
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
  };
  const auto visivel = [this](const QString& nome) {
    // isHidden() looks at the widget's own flag, so a box on a panel that is not showing still
    // counts as visible if nobody hid it.
    auto* w = principal->findChild<QWidget*>(nome);
    return w && !w->isHidden();
  };
  const auto texto = [this](const char* nome) { return principal->findChild<QLabel*>(QLatin1String(nome))->text(); };
  // One tick and untick of an option: the boxes expected open and closed after ticking, then the
  // same after unticking. A null notice means that ticking shows no message.
  struct Caso {
    Opcao caixa;
    const char* aviso;  // what ticking it opens, unavailable in this fixture
    QStringList abertos, fechados, abertosDepois, fechadosDepois;
  };
  const QStringList importacao = {"pnlCamposImposto", "cbxCST", "edtImpostoImp", "EdtIpi", "EdtPIS", "EdtCOFINS"};
  // The lists are not mirror images. Unticking the IPI option closes its four boxes but leaves the
  // tax panel open, while unticking GNRE closes the panel too; the last case relies on that,
  // expecting the panel closed from the start.
  const Caso casos[] = {
      {Opcao::Importacao, "Formulário de Importação", importacao, {"edtReducaoICMS", "EdtMVA"}, {"edtReducaoICMS", "EdtMVA"},
       importacao},
      {Opcao::HabilitarIPI, nullptr, {"pnlCamposImposto", "EdtIpi", "chkAgregarIpiIcms", "chkAgregarFreteIpi", "chkZerarIpiIcmsSt"},
       {}, {"pnlCamposImposto"}, {"EdtIpi", "chkAgregarIpiIcms", "chkAgregarFreteIpi", "chkZerarIpiIcmsSt"}},
      {Opcao::GNRE, nullptr, {"pnlCamposImposto", "cbxCST"}, {}, {}, {"pnlCamposImposto", "cbxCST"}},
      // "Ret ISS Tomador" follows the GNRE box, unticked here.
      {Opcao::RetIssTomador, nullptr, {}, {"pnlCamposImposto", "cbxCST"}, {}, {"pnlCamposImposto", "cbxCST"}},
  };
  for (const Caso& c : casos) {
    QCheckBox* caixa = principal->caixas.value(c.caixa);
    SCOPED_TRACE(caixa->objectName().toStdString());
    ASSERT_TRUE(caixa->isVisible() && caixa->isEnabled());
    ASSERT_FALSE(caixa->isChecked());
    if (c.aviso) mensagens.expectMessage(ui::Button::Ok).text(ServicosIndisponiveis::texto(QString::fromUtf8(c.aviso)));
    // The click lands near the left edge, on the tick mark; the middle of a box wider than its
    // text may lie outside the area that reacts to the mouse.
    QTest::mouseClick(caixa, Qt::LeftButton, Qt::NoModifier, QPoint(6, caixa->height() / 2));
    ASSERT_TRUE(caixa->isChecked());
    EXPECT_EQ(mensagens.pending(), 0);
    for (const QString& n : c.abertos) EXPECT_TRUE(aberto(n)) << n.toStdString();
    for (const QString& n : c.fechados) EXPECT_FALSE(aberto(n)) << n.toStdString();
    // An import note takes over the two places of the ICMS reduction and the M.V.A.: their labels
    // read PIS and COFINS and the other pair of boxes is shown. The price goes from 2 decimals to
    // 7.
    if (c.caixa == Opcao::Importacao) {
      EXPECT_EQ(principal->estado.vCasasPreco, 7);
      EXPECT_EQ(texto("lblReducaoICMS"), QStringLiteral("PIS"));
      EXPECT_EQ(texto("lblMVA"), QStringLiteral("COFINS"));
      EXPECT_TRUE(visivel("EdtPIS") && visivel("EdtCOFINS"));
      EXPECT_FALSE(visivel("edtReducaoICMS") || visivel("EdtMVA"));
      EXPECT_TRUE(principal->caixas.value(Opcao::AgregarIpiIcms)->isChecked());
      // Leaves a value behind so that the check after the loop can see unticking bring the box
      // back to 0,00.
      principal->EdtPIS->setText(QStringLiteral("2,10"));
    }
    QTest::mouseClick(caixa, Qt::LeftButton, Qt::NoModifier, QPoint(6, caixa->height() / 2));
    ASSERT_FALSE(caixa->isChecked());
    for (const QString& n : c.abertosDepois) EXPECT_TRUE(aberto(n)) << n.toStdString();
    for (const QString& n : c.fechadosDepois) EXPECT_FALSE(aberto(n)) << n.toStdString();
  }
  EXPECT_EQ(principal->estado.vCasasPreco, 2) << "unticked: the decimals back";
  EXPECT_EQ(texto("lblReducaoICMS"), QStringLiteral("Red ICMS"));
  EXPECT_EQ(texto("lblMVA"), QStringLiteral("M.V.A."));
  EXPECT_EQ(principal->EdtPIS->text(), QStringLiteral("0,00"));
  EXPECT_TRUE(visivel("edtReducaoICMS") && !visivel("EdtPIS"));

  // An import note cleared away: the price decimals it took come back with the screen.
  mensagens.expectMessage(ui::Button::Ok).text(ServicosIndisponiveis::texto(QStringLiteral("Formulário de Importação")));
  QCheckBox* importar = principal->caixas.value(Opcao::Importacao);
  QTest::mouseClick(importar, Qt::LeftButton, Qt::NoModifier, QPoint(6, importar->height() / 2));
  ASSERT_EQ(principal->estado.vCasasPreco, 7);
  mensagens.expectMessage(ui::Button::Ok).textContains(QStringLiteral("gaveta"));
  EXPECT_TRUE(principal->cancelarTela(LimpezaTela::NFe, false, false));
  EXPECT_FALSE(importar->isChecked());
  EXPECT_EQ(principal->estado.vCasasPreco, 2);
  // The decimals went from 2 to 7 and back to 2; -1 means that no earlier number is being held, so
  // a second clearing has nothing to give back.
  EXPECT_EQ(principal->estado.vCasasPreco_old, -1);

  // A return of kind 2 opens the unit box in the window colour; any other kind locks it in the info colour.
  principal->configurarTelaDevolucao(2);
  EXPECT_TRUE(principal->EdtUnd->isEnabled());
  // The colours are compared with the window's own palette and not with fixed values, so the check
  // follows whatever theme the tests run under.
  EXPECT_EQ(principal->EdtUnd->palette().color(QPalette::Base), principal->palette().color(QPalette::Base));
  principal->configurarTelaDevolucao(0);
  EXPECT_FALSE(principal->EdtUnd->isEnabled());
  EXPECT_EQ(principal->EdtUnd->palette().color(QPalette::Base), principal->palette().color(QPalette::ToolTipBase));
}

}  // namespace
