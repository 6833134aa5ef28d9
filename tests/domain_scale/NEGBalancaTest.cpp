/*
 * Exercises the static functions of TNEGBalanca on a TFxBAL that the caller owns and passes to
 * each call. The order is configurarBalanca, abrirPorta, lerPeso and fechaPorta. Configuration
 * comes first because it sets the port and the model, and the simulated scale's replies are built
 * for that model. Weights come back as text with a decimal comma and three places.
 */
#include "domain/scale/NEGBalanca.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_scale/BalancaSimulada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

using balanca::TModeloBalanca;

// Runs each test inside a temporary directory, because the log path is derived from the current
// one. TearDown goes back to the old directory before the member dir is destroyed and its folder
// removed.
class NEGBalanca : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QApplication keeps referring to argc and argv after its constructor returns, so they are
    // static and outlive this function.
    static int argc = 1;
    static char nome[] = "teste";
    static char* argv[] = {nome, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    anterior = QDir::currentPath();
    QDir::setCurrent(dir.path());
  }
  void TearDown() override { QDir::setCurrent(anterior); }
  QTemporaryDir dir;
  QString anterior;
};

TEST_F(NEGBalanca, BrandSelectsTheModel) {
  // Upper and lower case are not treated alike: "toledo" is recognised, but "filizola" is not and
  // leaves the model unchanged. A Toledo number without a model of its own, as in "TOLEDO9094",
  // falls back to plain balToledo.
  struct {
    const char* marca;
    TModeloBalanca esperado;
  } const casos[] = {
      {"FILIZOLA", TModeloBalanca::balFilizola}, {"UPX", TModeloBalanca::balFilizola},
      {"filizola", TModeloBalanca::balUrano},  // left as it was
      {"toledo", TModeloBalanca::balToledo},     {"Toledo2090", TModeloBalanca::balToledo2090},
      {"TOLEDO2180", TModeloBalanca::balToledo2180}, {"TOLEDO9094", TModeloBalanca::balToledo},
      {"urano", TModeloBalanca::balUrano},       {"OUTRA", TModeloBalanca::balUrano},
  };
  for (const auto& c : casos) {
    balanca::TFxBAL bal;
    bal.Modelo = TModeloBalanca::balUrano;
    // False is the normal result here and does not mean failure. A bad speed is reported by an
    // exception, as the last case shows.
    EXPECT_FALSE(TNEGBalanca::configurarBalanca(bal, c.marca, "/dev/ttyS0", "9600"));
    EXPECT_EQ(bal.Modelo, c.esperado) << c.marca;
    EXPECT_EQ(bal.Device.velocidade, 9600);
    EXPECT_EQ(bal.Device.bitsDados, 8);
    EXPECT_EQ(bal.ArqLOG, QDir::current().filePath("LogBalanca.Text"));
  }
  balanca::TFxBAL bal;
  EXPECT_THROW(TNEGBalanca::configurarBalanca(bal, "TOLEDO", "/dev/ttyS0", "rapido"), std::invalid_argument);
  EXPECT_EQ(bal.Modelo, TModeloBalanca::balToledo);  // set before the speed failed
}

TEST_F(NEGBalanca, OpenReadAndClose) {
  testbalanca::BalancaSimulada sim;
  balanca::TFxBAL bal;
  TNEGBalanca::configurarBalanca(bal, "TOLEDO", sim.porta(), "9600");
  sim.responder({balanca::respostaDePeso(bal.Modelo, 1.5)});
  EXPECT_TRUE(TNEGBalanca::abrirPorta(bal));
  EXPECT_TRUE(TNEGBalanca::abrirPorta(bal));  // already open: not opened again
  EXPECT_EQ(TNEGBalanca::lerPeso(bal), "1,500");
  // An unstable weight reads as "0,000", the same text as a closed port below, so a caller cannot
  // tell the two apart from the result.
  sim.responder({balanca::respostaDeEstado(bal.Modelo, balanca::EstadoPeso::Instavel)});
  EXPECT_EQ(TNEGBalanca::lerPeso(bal), "0,000");
  EXPECT_FALSE(TNEGBalanca::fechaPorta(bal));
  EXPECT_FALSE(bal.Ativo());
  EXPECT_EQ(TNEGBalanca::lerPeso(bal), "0,000");  // closed port
}

TEST_F(NEGBalanca, NegativeWeightKeepsItsSign) {
  testbalanca::BalancaSimulada sim;
  balanca::TFxBAL bal;
  TNEGBalanca::configurarBalanca(bal, "URANO", sim.porta(), "4800");
  sim.responder({balanca::respostaDePeso(bal.Modelo, -0.25)});
  ASSERT_TRUE(TNEGBalanca::abrirPorta(bal));
  EXPECT_EQ(TNEGBalanca::lerPeso(bal), "-0,250");
}

TEST_F(NEGBalanca, OpeningFailureIsShown) {
  ui::testing::ScriptedMessageService mensagens;
  // The message has to be scripted before abrirPorta, which shows it during the call.
  mensagens.expectMessage(ui::Button::Ok)
      .text(QString::fromUtf8("Erro ao abrir a porta da balança."))
      .caption(QString::fromUtf8("Atenção"))
      .buttons({ui::Button::Ok});
  balanca::TFxBAL bal;
  // Configuring a device that does not exist raises no error; the port is first touched by
  // abrirPorta.
  TNEGBalanca::configurarBalanca(bal, "FILIZOLA", "/dev/nao-existe", "9600");
  EXPECT_FALSE(TNEGBalanca::abrirPorta(bal));
  EXPECT_FALSE(bal.Ativo());
}

}  // namespace
