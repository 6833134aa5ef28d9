#include "../domain_registrations/CadastroTestSupport.h"
#include "app/registrations/TfrmCdPessoa.h"
#include "platform_ui/TestApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

class DestinoDeTeste : public DestinoBuscaPessoa {
 public:
  bool nfc = false;
  QList<int> nfe;
  QList<PessoaEncontrada> consumidores;
  bool isNFC() override { return nfc; }
  void definirDestinatarioNFe(int codigo) override { nfe << codigo; }
  void definirConsumidorNFCe(const PessoaEncontrada& p) override { consumidores << p; }
};

class JanelaBusca : public testcadastro::BancoCadastro {
 protected:
  void SetUp() override {
    testsupport::testApp();
    testcadastro::BancoCadastro::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    incluir(fisica("MARIA SOUZA", "52998224725"));
    incluir(juridica("MERCADO", "11444777000161", "ZETA LTDA"));
  }
  DestinoDeTeste destino;
};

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

QUELVAR_BOTH_DATABASES(JanelaBusca);

}  // namespace
