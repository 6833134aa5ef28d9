/*
 * Exercises the prize dialog and the search that opens it, on both databases. The fixture gives
 * customer 1 twenty points from one sale, and the tests add prizes around that limit. The dialog
 * clears the caller's unique_ptr when built and fills it on confirmation, so that pointer is where
 * the tests read the choice. The first tests call methods or send keys to a dialog that was not
 * shown; the last two show it and work through focus, keys, mouse and buttons.
 */
#include "../domain_dao/DominioTestSupport.h"
#include "domain/neg/NEGPessoa.h"
#include "domain/premios/FormConsultaPremios.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "windows/Operador.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class Premios : public testdominio::BancoComDados {
 protected:
  void SetUp() override {
    // QApplication keeps referring to argc and argv after its constructor returns, so they are
    // static and outlive SetUp.
    static int argc = 1;
    static char nome[] = "teste";
    static char* argv[] = {nome, nullptr};
    // Widgets need a QApplication, so the cast checks for that exact kind of object. It is created
    // once and left alive for the later tests of the process.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) new QApplication(argc, argv);
    BancoComDados::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function. Without this check the
    // inserts below would still run.
    if (IsSkipped() || HasFatalFailure()) return;
    pessoa(1, "MARIA");
    exec("INSERT INTO P_Fisica (cdPessoa, dsCPF) VALUES (1, '52998224725')");
    // The factor 0.1 turns the sale of 200 below into the twenty points the tests count on.
    exec("INSERT INTO fator (idFator, dsFator, vlFator, diasExpiracao) VALUES (1, 'PADRAO', 0.1, 30)");
    exec("INSERT INTO Cliente (cdPessoa, idFator) VALUES (1, 1)");
    cliente = TNEGCliente::getCliente(conn(), 1, true);
    // Enrolment twenty days ago comes before the sale, which is dated two days ago.
    cliente->dtFidelizacao = QDateTime(agora.date().addDays(-20), QTime(0, 0));
    auto l = conn().query("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, dtDataHora) VALUES ('1', 1, 'E', :d, :d)");
    l.bind("d", agora.addDays(-2)).exec();
    exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso, dsCaixa) "
         "VALUES ('1', 1, 'E', 200, 'Dinheiro', 'Venda de Produtos')");  // 20 points
    produto(7, "CANECA", 12.5);
  }
  // Each prize is valid from five days before to five days after the test's moment, so dates do
  // not hide it and the points decide.
  void premio(int id, int tipo, const QString& produto, double valor, int pontos) {
    auto q = conn().query("INSERT INTO PREMIO (idPremio, idTipo, cdProduto, vlValor, dsPremio, nrPontos, dtInicio, dtFinal) "
                          "VALUES (:id, :t, :p, :v, :d, :n, :i, :f)");
    q.bind("id", id).bind("t", tipo).bind("p", produto).bind("v", valor).bind("d", QString("PREMIO %1").arg(id));
    q.bind("n", pontos).bind("i", QDateTime(agora.date().addDays(-5), QTime(0, 0)))
        .bind("f", QDateTime(agora.date().addDays(5), QTime(0, 0)));
    q.exec();
  }
  // Taken once per test and used for both the rows and the dialog, so the clock cannot move
  // between writing the data and reading it.
  const QDateTime agora = QDateTime::currentDateTime();
  std::unique_ptr<TCliente> cliente;
};

TEST_P(Premios, DialogListsThePrizesWithinReach) {
  // With twenty points, the prizes costing 15 and 20 are listed and the one costing 50 is not.
  // Prize 302 costs exactly the balance, which shows that the limit is inclusive.
  premio(301, 2, "7", 1, 15);
  premio(302, 1, "", 10, 20);
  premio(303, 2, "", 5, 50);
  // Starts with an object in place, so that the null check after construction proves something.
  std::unique_ptr<TPremio> escolha = std::make_unique<TPremio>();
  TFormConsultaPremios d(nullptr, conn(), *cliente, escolha, agora);
  EXPECT_EQ(escolha, nullptr);  // cleared on creation
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Consulta de prêmios para escolha do cliente"));
  EXPECT_EQ(d.lblPontuacao()->text(), "20");
  QTableWidget* g = d.SgDados();
  ASSERT_EQ(g->rowCount(), 2);
  EXPECT_TRUE(g->isColumnHidden(3));
  // Column 5 is hidden but still filled: it holds the prize's id, as the check on row 1 shows.
  EXPECT_TRUE(g->isColumnHidden(5));
  EXPECT_EQ(g->horizontalHeaderItem(4)->text(), QString::fromUtf8("Descrição do produto"));
  EXPECT_EQ(g->item(0, 0)->text(), "PREMIO 301");
  EXPECT_EQ(g->item(0, 2)->text(), "12,50");  // the product's price
  EXPECT_EQ(g->item(0, 4)->text(), "7 - CANECA");
  EXPECT_EQ(g->item(1, 1)->text(), "%");
  EXPECT_EQ(g->item(1, 5)->text(), "302");
  g->selectRow(1);
  QTest::keyClick(g, Qt::Key_Return);
  ASSERT_NE(escolha, nullptr);
  EXPECT_EQ(escolha->idPremio, 302);
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_P(Premios, EscapeAndCancelTakeNothing) {
  premio(301, 2, "", 1, 15);
  std::unique_ptr<TPremio> escolha;
  TFormConsultaPremios d(nullptr, conn(), *cliente, escolha, agora);
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_EQ(escolha, nullptr);
  TFormConsultaPremios d2(nullptr, conn(), *cliente, escolha, agora);
  d2.cancelar();
  EXPECT_EQ(escolha, nullptr);
}

TEST_P(Premios, ConfiguredStoreConfirmsFirst) {
  premio(301, 2, "", 1, 15);
  // The question depends on two matching entries: the store's own dsCGC in configuracao and the
  // CNPJ list registered for kConfirmarUsoPremio. Without either of them no question would be
  // expected.
  exec("UPDATE configuracao SET dsCGC = '11222333000181'");
  TChavesInstalacao::instancia().definirCnpjs(TFormConsultaPremios::kConfirmarUsoPremio, {"11222333000181"});
  ui::testing::ScriptedMessageService mensagens;
  // Answers are used in the order they are scripted: No for the first dialog, Yes for the second.
  // No is also the default button, so a hasty Enter does not spend the prize.
  mensagens.expectMessage(ui::Button::No)
      .text("Confirma o uso do premio de fidelidade agora?")
      .caption("Aviso")
      .buttons({ui::Button::Yes, ui::Button::No})
      .defaultButton(ui::Button::No);
  mensagens.expectMessage(ui::Button::Yes).text("Confirma o uso do premio de fidelidade agora?");
  std::unique_ptr<TPremio> escolha;
  TFormConsultaPremios d(nullptr, conn(), *cliente, escolha, agora);
  d.confirmar();
  EXPECT_EQ(escolha, nullptr);
  TFormConsultaPremios d2(nullptr, conn(), *cliente, escolha, agora);
  d2.confirmar();
  ASSERT_NE(escolha, nullptr);
  EXPECT_EQ(escolha->idPremio, 301);
}

TEST_P(Premios, SearchShowsTheDialogOnlyWhenAPrizeIsWithinReach) {
  ui::testing::ScriptedMessageService mensagens;  // any prompt now would fail the test
  EXPECT_EQ(TBuscaObjeto::BuscaPremios(conn(), *cliente, agora), nullptr);
  premio(301, 2, "", 1, 15);
  // The handler receives the dialog that would have been shown modally, and its return value
  // stands for the dialog's result. The cast to a reference throws if a dialog of another class is
  // opened.
  mensagens.expectModal([](QDialog& d) {
    auto& f = dynamic_cast<TFormConsultaPremios&>(d);
    f.confirmar();  // another store: taken without a question
    return static_cast<int>(QDialog::Accepted);
  });
  auto p = TBuscaObjeto::BuscaPremios(conn(), *cliente, agora);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->idPremio, 301);
}

// The shown dialog, driven by the keys and buttons an operator uses.
QPushButton* botao(QDialog& d, const QString& texto) {
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == texto) return b;
  return nullptr;
}

TEST_P(Premios, ShownDialogTakesThePrizeChosenWithTheArrowsOrAClick) {
  premio(301, 2, "7", 1, 15);
  premio(302, 1, "", 10, 20);
  std::unique_ptr<TPremio> escolha;
  TFormConsultaPremios d(nullptr, conn(), *cliente, escolha, agora);
  operador::mostrar(d);
  EXPECT_EQ(QApplication::focusWidget(), d.SgDados()) << "the list takes the keys at once";
  // The list opens with its first row current, so one step down reaches prize 302, and Return then
  // confirms and closes.
  operador::teclar(Qt::Key_Down);
  operador::teclar(Qt::Key_Return);
  ASSERT_NE(escolha, nullptr);
  EXPECT_EQ(escolha->idPremio, 302);
  EXPECT_FALSE(d.isVisible());

  std::unique_ptr<TPremio> outra;
  TFormConsultaPremios d2(nullptr, conn(), *cliente, outra, agora);
  operador::mostrar(d2);
  QTableWidget* g = d2.SgDados();
  // A table receives mouse events on its viewport, and visualItemRect gives coordinates relative
  // to that viewport, so the click has to be sent there.
  QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualItemRect(g->item(1, 0)).center());
  operador::clicar(botao(d2, "F2 Confirmar"));
  ASSERT_NE(outra, nullptr);
  EXPECT_EQ(outra->idPremio, 302);
}

TEST_P(Premios, ShownDialogLeftWithF4EscapeOrCancelTakesNothing) {
  premio(301, 2, "", 1, 15);
  for (const char* como : {"F4", "Esc", "Cancelar"}) {
    SCOPED_TRACE(como);
    // The pointer starts filled on every pass, so null at the end means that the dialog cleared it
    // and that leaving did not fill it again.
    std::unique_ptr<TPremio> escolha = std::make_unique<TPremio>();
    TFormConsultaPremios d(nullptr, conn(), *cliente, escolha, agora);
    operador::mostrar(d);
    // Converted to std::string because == between two char pointers would compare addresses and
    // not the text.
    if (std::string(como) == "F4")
      operador::teclar(Qt::Key_F4);
    else if (std::string(como) == "Esc")
      operador::teclar(Qt::Key_Escape);
    else
      operador::clicar(botao(d, "F4 Cancelar"));
    EXPECT_EQ(escolha, nullptr);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
  }
}

// Runs the parameterised tests above once for each database; a TEST_P suite does nothing until it
// is instantiated.
QUELVAR_BOTH_DATABASES(Premios);

}  // namespace
