// The sale screen's real windows reached by their keys: the quantity window weighing on a scale at
// the far end of a pseudo-terminal on both tabs, and the unit-price calculator on "*" in the NF-e
// price of customer key 10.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "domain/scale/NEGBalanca.h"
#include "platform_scale/BalancaSimulada.h"
#include "sale/dialogs/TFrmCalculaPrecoPetrobas.h"
#include "sale/dialogs/TFrmQuantidade.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

class NaVenda : public Janelas {
 protected:
  // Starts an NF-e sale note and enters product code 1 with Enter, so a test goes on from an item
  // being edited whose quantity and price are still open.
  void nfe() {
    notaDeVendaNaNFe();
    QTest::keyClicks(principal->EdtCodigo, "1");
    QTest::keyClick(principal->EdtCodigo, Qt::Key_Return);
  }
};

// The scale is handed over by address, so `bal` has to outlive each window that may ask for it;
// the last part swaps in a provider that returns null.
TEST_P(NaVenda, ABalancaEAbertaLidaEFechadaEmVoltaDaQuantidade) {
  testbalanca::BalancaSimulada sim;
  ASSERT_FALSE(sim.porta().isEmpty());
  balanca::TFxBAL bal;
  TNEGBalanca::configurarBalanca(bal, QStringLiteral("TOLEDO"), sim.porta(), QStringLiteral("9600"));
  sim.responder({balanca::respostaDePeso(bal.Modelo, 1.25)});
  ambiente().balanca = [&bal] { return &bal; };
  ScriptedMessageService m;
  // Runs inside the modal window while the key click that opened it is still waiting. Enter is
  // sent only once the weight has come through the terminal: 1.25 from the scale reads "1,250".
  const auto pesar = [&](QDialog& d) {
    return janela<TFrmQuantidade>([&](TFrmQuantidade& f) {
      EXPECT_TRUE(bal.Ativo()) << "opened before the window";
      QTRY_COMPARE_WITH_TIMEOUT(f.EdtQuantidade->text(), QStringLiteral("1,250"), 60000);
      QTest::keyClick(f.EdtQuantidade, Qt::Key_Return);
    })(d);
  };
  // The answer is queued before the key, because the click does not return until the window
  // closes.
  m.expectModal(pesar);
  QTest::keyClick(principal->edtCodigoC, '+');
  EXPECT_FALSE(bal.Ativo()) << "closed after the window";
  EXPECT_EQ(principal->edtQtdC->text(), "1,250");
  // Only a lower bound, as the number of requests depends on how long the window stays open.
  EXPECT_GE(sim.pedidos(), 1);

  nfe();
  m.expectModal(pesar);
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, 'x');
  EXPECT_FALSE(bal.Ativo());
  EXPECT_EQ(principal->EdtQtd->text(), "1,250");

  // The cast gives the lambda the pointer return type that a bare nullptr would not.
  ambiente().balanca = [] { return static_cast<balanca::TFxBAL*>(nullptr); };  // no scale brand: typed only
  m.expectModal(janela<TFrmQuantidade>([](TFrmQuantidade& f) {
    // The wait gives a window that still polled time to change the text; 1,250 is merely the
    // quantity already in the field.
    QTest::qWait(1500);
    EXPECT_EQ(f.EdtQuantidade->text(), "1,250") << "nothing read without a scale";
    QTest::keyClicks(f.EdtQuantidade, "3");
    QTest::keyClick(f.EdtQuantidade, Qt::Key_Return);
  }));
  QTest::keyClick(principal->EdtQtd, '+');
  EXPECT_EQ(principal->EdtQtd->text(), "3,000");
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(NaVenda, AsteriscoNoPrecoDaChaveDezCalculaOUnitarioSemIpi) {
  ScriptedMessageService m;
  nfe();
  principal->abrirPrecoNFE(true);
  principal->EdtIpi->setText(QStringLiteral("10,00"));
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  principal->EdtQtd->selectAll();
  QTest::keyClicks(principal->EdtQtd, "4");
  QTest::mouseClick(principal->EdtPreco, Qt::LeftButton);
  const QString antes = principal->EdtPreco->text();
  QTest::keyClick(principal->EdtPreco, '*');  // another store: the filter swallows it
  EXPECT_EQ(principal->EdtPreco->text(), antes);

  // The calculator opens once customer key 10 is registered and the state's company carries the
  // same name; before that the same key press opened no window.
  TChavesInstalacao::instancia().definirChaveCliente("10", "LOJA DEZ");
  principal->estado.vEmpresa = QStringLiteral("LOJA DEZ");
  m.expectModal(janela<TFrmCalculaPrecoPetrobas>([](TFrmCalculaPrecoPetrobas& f) {
    QTest::keyClick(f.btnCancelar, Qt::Key_Space);
  }));
  QTest::keyClick(principal->EdtPreco, '*');
  EXPECT_EQ(principal->EdtPreco->text(), antes) << "cancelled: the price stays";
  m.expectModal(janela<TFrmCalculaPrecoPetrobas>([](TFrmCalculaPrecoPetrobas& f) {
    EXPECT_EQ(f.EdtQtd->text(), "4,000");
    EXPECT_EQ(f.EdtIpi->text(), "10,00");
    f.EdtPrecoTotal->selectAll();
    // The typed total includes IPI: 132 / 1.10 = 120 without the tax, and 120 / 4 units = 30,
    // shown as "30,0000".
    QTest::keyClicks(f.EdtPrecoTotal, "132");
    QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
  }));
  QTest::keyClick(principal->EdtPreco, '*');
  EXPECT_EQ(principal->EdtPreco->text(), "30,0000");
  // Tab has to leave from the price field to complete the item, so the focus must be back there
  // first.
  QTRY_VERIFY_WITH_TIMEOUT(principal->EdtPreco->hasFocus(), 60000);
  QTest::keyClick(principal->EdtPreco, Qt::Key_Tab);
  ASSERT_EQ(itens(), 1);
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->front()->_quantidade, 4.0);
  EXPECT_EQ(celula(1, 5, EstadoPrincipal::AbaNFE), "30,00");
  EXPECT_EQ(m.pending(), 0);
}

// Runs each test once per database driver, with the driver's name as the suffix.
INSTANTIATE_TEST_SUITE_P(Bancos, NaVenda, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saledialogstest
