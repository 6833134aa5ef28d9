/*
 * Drives the customer search window by keyboard, as an operator would, and checks what it hands to
 * the sale. The window reads the registry from the database, filters as text is typed and, on
 * Enter, gives the chosen person to a destination object, which here just collects what it
 * receives. A second double plays the registry screen that the window can open.
 */
#include "../domain_registrations/CadastroTestSupport.h"
#include "app/registrations/TfrmCdPessoa.h"
#include "platform_ui/TestApp.h"
#include "sale/state/Servicos.h"

#include <QPushButton>
#include <QRadioButton>

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// The nfc flag decides which kind of recipient the window asks for: with false the code arrives in
// nfe, with true the whole record arrives in consumidores. The lists show repeated picks as well
// as missing ones.
class DestinoDeTeste : public DestinoBuscaPessoa {
 public:
  bool nfc = false;
  QList<int> nfe;
  QList<PessoaEncontrada> consumidores;
  bool isNFC() override { return nfc; }
  void definirDestinatarioNFe(int codigo) override { nfe << codigo; }
  void definirConsumidorNFCe(const PessoaEncontrada& p) override { consumidores << p; }
};

// The registry as the search opens it: the test says what the operator registers there.
class CadastrosDeTeste : public ServicoCadastros {
 public:
  std::function<void()> registrar;
  int aberturas = 0;
  void subirTelaCadCliente() override {
    ++aberturas;
    // Runs before the method returns, like a registry screen that is closed before control comes
    // back, so the search that follows already finds the new person.
    if (registrar) registrar();
  }
};

class JanelaBusca : public testcadastro::BancoCadastro {
 protected:
  void SetUp() override {
    testsupport::testApp();
    testcadastro::BancoCadastro::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The order matters: MERCADO is inserted second and the first test expects its code to be 2.
    incluir(fisica("MARIA SOUZA", "52998224725"));
    incluir(juridica("MERCADO", "11444777000161", "ZETA LTDA"));
  }
  DestinoDeTeste destino;
};

// "mer" in lower case leaves MERCADO alone in the list. After F7 the same box searches the company
// name, so the old text is cleared before "ZETA" is typed. Enter passes the code to the NFe and
// closes the window.
TEST_P(JanelaBusca, TypedNameAndEnterPicksForTheNFe) {
  TfrmCdPessoa f(conn(), destino);
  f.executaAdoDestinatario({"C"}, "");
  f.show();
  EXPECT_EQ(f.LblListados->text(), "Listados --> 2");
  QTest::keyClicks(f.Edit1, "mer");
  EXPECT_EQ(f.LblListados->text(), "Listados --> 1");
  QTest::keyClick(f.Edit1, Qt::Key_F7);  // company name
  f.Edit1->clear();
  QTest::keyClicks(f.Edit1, "ZETA");
  ASSERT_EQ(f.DBGrid1->rowCount(), 1);
  EXPECT_EQ(f.DBGrid1->item(0, 2)->text(), "ZETA LTDA");
  QTest::keyClick(f.Edit1, Qt::Key_Return);
  EXPECT_EQ(destino.nfe, QList<int>{2});
  EXPECT_FALSE(f.isVisible());
}

// With a CNPJ given at opening, typing "MARIA" does not change the result: the row found is still
// the one with that CNPJ, and it goes to the consumer because nfc is true.
TEST_P(JanelaBusca, StoredCnpjFixesTheFilterAndEmptyResultPicksNothing) {
  destino.nfc = true;
  TfrmCdPessoa f(conn(), destino);
  f.executaAdoDestinatario({"C"}, "11444777000161");
  f.show();
  QTest::keyClicks(f.Edit1, "MARIA");
  ASSERT_EQ(f.DBGrid1->rowCount(), 1);
  QTest::keyClick(f.Edit1, Qt::Key_Return);
  ASSERT_EQ(destino.consumidores.size(), 1);
  EXPECT_EQ(destino.consumidores[0].cpfCnpj, "11444777000161");
  TfrmCdPessoa g(conn(), destino);
  g.executaAdoDestinatario({"C"}, "");
  g.show();
  QTest::keyClicks(g.Edit1, "NINGUEM");
  QTest::keyClick(g.Edit1, Qt::Key_Return);
  QTest::keyClick(g.Edit1, Qt::Key_Escape);
  EXPECT_TRUE(g.isVisible());  // Enter and Esc act only while the result holds rows
  EXPECT_EQ(destino.consumidores.size(), 1);
}

TEST_P(JanelaBusca, KeysChooseTheKindAndScrollAndTheRegistryButtonSearchesAgain) {
  CadastrosDeTeste cadastros;
  cadastros.registrar = [this] { incluir(fisica("NOVA CLIENTE")); };
  TfrmCdPessoa f(conn(), destino, &cadastros);
  // Enabled before the window is used, because a disabled button takes neither the Tab focus nor
  // the Space key tested below.
  f.BtnCadastro->setEnabled(true);
  f.executaAdoDestinatario({"C"}, "");
  f.show();
  f.activateWindow();
  // Focus moves properly only in an active window, and the checks on focusWidget depend on it. The
  // wait ends as soon as the window is active and allows up to a minute on a slow desktop.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 60000));
  f.Edit1->setFocus();
  // F5 comes last on purpose for what follows: it puts the search back on the name, which the
  // typed "N" further down needs.
  const struct {
    Qt::Key tecla;
    int tipo;
    const char* rotulo;
  } tipos[] = {{Qt::Key_F4, 0, "Digite o código"}, {Qt::Key_F6, 2, "Digite o CNPJ ou CPF"},
               {Qt::Key_F7, 3, "Digite a razão social"}, {Qt::Key_F5, 1, "Digite o nome"}};
  for (const auto& t : tipos) {
    QTest::keyClick(f.Edit1, t.tecla);
    EXPECT_TRUE(f.RgTipo[t.tipo]->isChecked()) << t.rotulo;
    EXPECT_EQ(f.LblTipo->text(), t.rotulo);
  }
  // An arrow held down scrolls; let go, it stops.
  ASSERT_EQ(f.DBGrid1->rowCount(), 2);
  // keyPress without a release plays a held key, so the release must come before the Up key is
  // tried, or the scrolling could still be going on.
  QTest::keyPress(f.Edit1, Qt::Key_Down);
  EXPECT_EQ(f.DBGrid1->currentRow(), 1);
  QTest::keyRelease(f.Edit1, Qt::Key_Down);
  QTest::keyClick(f.Edit1, Qt::Key_Up);
  EXPECT_EQ(f.DBGrid1->currentRow(), 0);

  // Neither stored name matches "N", so the list is empty until "NOVA CLIENTE" is registered
  // through the button. The typed text survives the visit to the registry and the repeated search
  // then finds one row.
  QTest::keyClicks(f.Edit1, "N");
  EXPECT_EQ(f.LblListados->text(), "Listados --> 0");
  QTest::keyClick(f.Edit1, Qt::Key_Tab);  // past the grid, to the registry's button
  ASSERT_EQ(f.focusWidget(), f.BtnCadastro);
  QTest::keyClick(f.BtnCadastro, Qt::Key_Space);
  EXPECT_EQ(cadastros.aberturas, 1);
  EXPECT_EQ(f.LblListados->text(), "Listados --> 1");  // the customer just registered
  EXPECT_EQ(f.focusWidget(), f.Edit1);
  // The list has a row now, so Esc closes the window, and the empty nfe below shows that closing
  // this way picks nobody.
  QTest::keyClick(f.Edit1, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(destino.nfe.isEmpty());
}

QUELVAR_BOTH_DATABASES(JanelaBusca);

}  // namespace
