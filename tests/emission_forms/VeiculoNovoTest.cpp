// The new-vehicle window reached through the shell's vehicle button service: typed into and clicked.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../domain_schema/EsquemaTestSupport.h"
#include "emission/services/ServicosEmissaoNota.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// Do-nothing services handed to `ServicosEmissaoNota` for it to build on. Opening the vehicle
// window is empty here, so a window that appears in these tests cannot come from this class.
class RestoDaEmissao : public ServicosEmissao {
 public:
  void confirmar(EstadoPrincipal&, int) override {}
  void mostrarProximoNumero(EstadoPrincipal&) override {}
  bool lancamentoSemFinanceiro(const EstadoPrincipal&) override { return false; }
  bool offLineLigado() override { return false; }
  void desligarOffLineAutomatico() override {}
  void abrirVeiculoNovo() override {}
};

// The header window as the note's data read it: there, with its kind and nature.
class DialogosFixos : public ServicosDialogos {
 public:
  int tipo = 2, natureza = 0;
  bool janelaDestinatarioExiste() override { return true; }
  bool janelaDestinatarioVisivel() override { return false; }
  int tipoDeLancamento() override { return tipo; }
  int naturezaOperacao() override { return natureza; }
  void liberarJanelasDaVenda() override {}
  void mostrarDeclaracaoImportacao() override {}
};

// Each test gets a migrated database holding one vehicle and a service wired to callbacks that
// record the item code and the focus. The window is reached only through `abrir`, as the shell's
// button would reach it.
class VeiculoNovo : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    // QApplication keeps references to these arguments for as long as it lives, so they are
    // static.
    static int argc = 1;
    static char nome[] = "teste";
    static char* argv[] = {nome, nullptr};
    // Created once and never deleted: only one application object may exist in a process, and
    // later tests find this one.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) new QApplication(argc, argv);
    BancoMigrado::SetUp();
    // A skip or fatal failure in the base set-up returns only from that function, so it has to be
    // checked here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // Columns hold codes, which the window must turn into texts, and plain values, which it
    // copies: fuel '16' is expected as "Alcool/Gasolina", restriction '9' as "9 - outras", and the
    // CMT of 1200 unchanged.
    exec("INSERT INTO IteVeiculo (cdProduto, chassi, tpOp, nMotor, pot, cilin, CMT, VIN, anoFab, anoMod, tpRest, "
         "lota, tpVeic, espVeic, condVeic, cCorDENATRAN, tpComb, cCor, xCor, nSerie, tpPint, dist, cMod, pesoL, "
         "pesoB) VALUES (77, '9BWZZZ377VT004251', '1', 'MOT123', '110', '1598', '1200', 'R', '2026', '2027', "
         "'9', '5', '06', '1', '1', '10', '16', '0123', 'PRATA METALICO', '000000123', 'M', '2600', '123456', "
         "'1100', '1500')");
    servicos.dialogos = nullptr;
    emissao = std::make_unique<ServicosEmissaoNota>(resto, servicos);
    // The two callbacks are the way back to the sale's item: one takes the product code found, the
    // other the request for focus. The last function answers which tab is open.
    emissao->definirJanela(nullptr, conn(), {[this](const QString& c) { codigoItem = c; },
                                             [this] { codigoFocado = true; }},
                             [] { return int(EstadoPrincipal::AbaNFE); });
  }
  void TearDown() override {
    // The service was given the connection, so it goes before the base class takes the database
    // down.
    emissao.reset();
    BancoMigrado::TearDown();
  }
  // Opens the window through the service; `trabalho` types and clicks in it while it is up.
  void abrir(const std::function<void(TFormInfoCarro&)>& trabalho) {
    // The handler has to be registered before the service opens the window, because the opening
    // call runs it. `abrir` therefore returns only once the typing and clicking are over.
    falas.expectModal([&](QDialog& d) {
      d.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&d, 60000));
      // The cast is unchecked: the vehicle window must be the next modal dialog.
      trabalho(static_cast<TFormInfoCarro&>(d));
      return d.result();
    });
    emissao->abrirVeiculoNovo();
  }
  // Declared before the service that is built on them, since members are destroyed in reverse
  // order.
  RestoDaEmissao resto;
  Servicos servicos;
  std::unique_ptr<ServicosEmissaoNota> emissao;
  ui::testing::ScriptedMessageService falas;
  QString codigoItem;
  bool codigoFocado = false;
};

// What the main window's getters answer, through the same service, for a counter sale and for an
// NF-e return: the identification by the login's settings, the classification by the header, and
// the next number read from the counters without moving them.
TEST_P(VeiculoNovo, DadosDaNotaPelaAbaECabecalho) {
  DialogosFixos dialogos;
  servicos.dialogos = &dialogos;
  // The tab, the header double and the identification are locals that the service reaches by
  // reference or pointer. Changing them later changes its next answer, and it may be asked only
  // while this body runs.
  int aba = EstadoPrincipal::AbaNFC;
  emissao->definirJanela(nullptr, conn(), {}, [&aba] { return aba; });
  TelaIdentificacao t;
  t.isNFC = true;
  t.cnpjEmitente = QStringLiteral("11222333000181");
  // The series is looked up by the issuer's CNPJ, so the key must equal the one set above for "2"
  // to be found.
  t.series.serieNFCePorCnpj.insert(t.cnpjEmitente, QStringLiteral("2"));
  emissao->definirIdentificacao([&t](EstadoPrincipal&) { return t; });
  exec("UPDATE Sequencial SET nrNota = 41");
  EstadoPrincipal e;
  e.isNFC = true;
  ServicosEmissao::DadosDaNota d = emissao->dadosDaNota(e);
  EXPECT_EQ(d.serie, "2");
  EXPECT_EQ(d.modelo, "65");
  EXPECT_EQ(d.tpEmis, 1);
  EXPECT_EQ(d.statusLancto, "E");
  EXPECT_EQ(d.tipoEmissaoVenda, "03 - venda");
  EXPECT_EQ(d.numeroNotaFiscal, "001") << "series 2 has no row yet: its first number";

  aba = EstadoPrincipal::AbaNFE;
  e.isNFC = t.isNFC = false;
  t.modoEmissao = 6;  // SVC-AN
  t.vTipoNF = QStringLiteral("1");
  dialogos.natureza = 1;  // "Entrada Devolução de Clientes"
  d = emissao->dadosDaNota(e);
  EXPECT_EQ(d.serie, "1") << "an SVC note keeps the shop's series: the authority refuses 900 from a shop's program";
  EXPECT_EQ(d.modelo, "55");
  EXPECT_EQ(d.statusLancto, "G");
  EXPECT_TRUE(d.tipoEmissaoVenda.startsWith("04")) << d.tipoEmissaoVenda.toStdString();
  // The counter at 41 gives 42, padded to seven digits, while the counter sale above has three.
  // The count below confirms that asking does not use the number up.
  EXPECT_EQ(d.numeroNotaFiscal, "0000042");
  EXPECT_EQ(contar("SELECT nrNota FROM Sequencial"), 41) << "read, not advanced";
}

TEST_P(VeiculoNovo, ChassiRegistradoPreencheAJanelaEConfirmarVoltaAoItem) {
  abrir([&](TFormInfoCarro& j) {
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Detalhamento de veículo novo (somente para carros zero Km)"));
    QTest::keyClicks(j.EdtChassi, QStringLiteral("9BWZZZ377VT004251"));
    QTest::mouseClick(j.BtnPesquisar, Qt::LeftButton);
    // The search hands the product code, 77, back to the sale's item at once, before the window is
    // confirmed.
    EXPECT_EQ(codigoItem, QStringLiteral("77"));
    EXPECT_EQ(j.CbxTpOp->currentText(), QStringLiteral("Venda concessionaria"));
    EXPECT_EQ(j.EdtnMotor->text(), QStringLiteral("MOT123"));
    EXPECT_EQ(j.EdtCM3->text(), QStringLiteral("1598"));
    EXPECT_EQ(j.EdtCMKG->text(), QStringLiteral("1200"));
    EXPECT_EQ(j.EdtVin->currentText(), QStringLiteral("R"));
    EXPECT_EQ(j.CbxRestricao->currentText(), QStringLiteral("9 - outras"));
    EXPECT_TRUE(j.CbxTpVeic->currentText().startsWith(QStringLiteral("06 AUTOMOVEL")));
    EXPECT_EQ(j.CbxespVeic->currentText(), QStringLiteral("1 PASSAGEIRO"));
    EXPECT_EQ(j.CbxcondVeic->currentText(), QStringLiteral("1-Acabado"));
    EXPECT_EQ(j.CbxcCorDEN->currentText(), QStringLiteral("10-PRATA"));
    EXPECT_EQ(j.EdtTpComb->text(), QStringLiteral("Alcool/Gasolina"));
    EXPECT_EQ(j.EdtxCor->text(), QStringLiteral("PRATA METALICO"));
    EXPECT_EQ(j.EdtPesoB->text(), QStringLiteral("1500"));
    // F2 hides the window without destroying it, which is why it can still be asked for its
    // vehicle below and shows the same chassis when opened again.
    QTest::keyClick(&j, Qt::Key_F2);
    EXPECT_FALSE(j.isVisible());
  });
  EXPECT_TRUE(codigoFocado);
  ASSERT_NE(emissao->janelaVeiculo(), nullptr);
  EXPECT_TRUE(emissao->janelaVeiculo()->veiculoInformado()) << "closing keeps what was typed";

  abrir([&](TFormInfoCarro& j) {
    EXPECT_EQ(j.EdtChassi->text(), QStringLiteral("9BWZZZ377VT004251"));
    QTest::mouseClick(j.BtnConfirmar, Qt::LeftButton);
  });
  emissao->liberarJanelasDaNota();
  EXPECT_EQ(emissao->janelaVeiculo(), nullptr) << "the clearing destroys it";
}

TEST_P(VeiculoNovo, ChassiDesconhecidoAvisaENadaMuda) {
  abrir([&](TFormInfoCarro& j) {
    // Registered before the click that raises it, since the message is answered inside that click.
    falas.expectMessage(ui::Button::Ok)
        .text(QStringLiteral("Número de chassi não encontrado no banco de dados."))
        .caption(QStringLiteral("Atenção"))
        .icon(ui::Icon::Warning);
    QTest::keyClicks(j.EdtChassi, QStringLiteral("NAOEXISTE"));
    // Typed as a marker: a search without a result must leave it standing and must not bring in
    // stored values such as the 1200 of the CMT.
    QTest::keyClicks(j.EdtTpComb, QStringLiteral("Flex"));
    QTest::mouseClick(j.BtnPesquisar, Qt::LeftButton);
    EXPECT_EQ(j.EdtTpComb->text(), QStringLiteral("Flex"));
    EXPECT_EQ(j.EdtCMKG->text(), QStringLiteral("0"));
    QTest::mouseClick(j.BtnConfirmar, Qt::LeftButton);
  });
  EXPECT_TRUE(codigoItem.isEmpty());
}

TEST_P(VeiculoNovo, CombustivelSemTextoDeixaACaixa) {
  // Sets a fuel code that has no text and a restriction that is not in the list. The two end
  // differently: the fuel box keeps what was typed, and the restriction falls back to its "0"
  // entry.
  exec("UPDATE IteVeiculo SET tpComb = '4', tpRest = 'x'");
  abrir([&](TFormInfoCarro& j) {
    QTest::keyClicks(j.EdtTpComb, QStringLiteral("Flex"));
    QTest::keyClicks(j.EdtChassi, QStringLiteral("9BWZZZ377VT004251"));
    QTest::mouseClick(j.BtnPesquisar, Qt::LeftButton);
    EXPECT_EQ(j.EdtTpComb->text(), QStringLiteral("Flex"));
    EXPECT_EQ(j.CbxRestricao->currentText(), QStringLiteral("0 - Não há"));
    QTest::mouseClick(j.BtnConfirmar, Qt::LeftButton);
  });
}

// Instantiates the parameterised tests above, running each against both databases.
QUELVAR_BOTH_DATABASES(VeiculoNovo);

}  // namespace
