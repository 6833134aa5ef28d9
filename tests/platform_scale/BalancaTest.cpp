/*
 * Checks the scale driver from the bottom up: first the decoding of frames given as plain bytes,
 * then whole weighings through a simulated scale on a pseudo-terminal, and last the ways opening a
 * port can fail. The weighing tests share a fixture that points the driver at the simulator; each
 * one sets the model and scripts the answers before it asks for a weight.
 */
#include "BalancaSimulada.h"
#include "platform/scale/FxBal.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace balanca;

TEST(ProtocoloBalanca, FramesOfEachBrand) {
  struct Caso {
    TModeloBalanca modelo;
    QByteArray resposta;
    EstadoPeso estado;
    double quilos;
  };
  // Digits are grams: "01234" is 1.234 kg. Bytes before STX are skipped, while a short frame, a
  // letter among the digits or a missing ETX makes it invalid. The literals are split after \x02
  // because a hex escape would swallow the digits that follow.
  const Caso casos[] = {
      {TModeloBalanca::balFilizola, "\x02" "01234\x03", EstadoPeso::Estavel, 1.234},
      {TModeloBalanca::balToledo, "lixo\x02" "00250\x03", EstadoPeso::Estavel, 0.25},
      {TModeloBalanca::balToledo2090, "\x02" "012345\x03", EstadoPeso::Estavel, 12.345},
      {TModeloBalanca::balToledo2180, "\x02" "IIIIII\x03", EstadoPeso::Instavel, 0},
      {TModeloBalanca::balFilizola, "\x02" "SSSSS\x03", EstadoPeso::Sobrecarga, 0},
      {TModeloBalanca::balFilizola, "\x02" "NNNNN\x03", EstadoPeso::Negativo, 0},
      {TModeloBalanca::balUrano, "\x02 002,500\x03", EstadoPeso::Estavel, 2.5},
      {TModeloBalanca::balUrano, "\x02-000,120\x03", EstadoPeso::Negativo, -0.12},
      {TModeloBalanca::balFilizola, "\x02" "0123\x03", EstadoPeso::Invalido, 0},
      {TModeloBalanca::balToledo, "\x02" "01A34\x03", EstadoPeso::Invalido, 0},
      {TModeloBalanca::balToledo, "\x02" "01234", EstadoPeso::Invalido, 0},
  };
  for (const auto& c : casos) {
    const LeituraPeso l = interpretarResposta(c.modelo, c.resposta);
    EXPECT_EQ(l.estado, c.estado) << c.resposta.toStdString();
    EXPECT_DOUBLE_EQ(l.quilos, c.quilos) << c.resposta.toStdString();
  }
  // Round trip: the frame built for a weight must decode to that same weight.
  for (auto m : {TModeloBalanca::balFilizola, TModeloBalanca::balToledo2090, TModeloBalanca::balUrano})
    EXPECT_DOUBLE_EQ(interpretarResposta(m, respostaDePeso(m, 3.456)).quilos, 3.456);
}

class Balanca : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty name means the pseudo-terminal could not be set up.
    ASSERT_FALSE(sim.porta().isEmpty());
    bal.Device.porta = sim.porta();
    bal.Device.velocidade = 9600;
    bal.ArqLOG = dir.filePath("LogBalanca.Text");
  }
  // Declared before the driver, so it is destroyed after it and the line outlives its user.
  testbalanca::BalancaSimulada sim;
  TFxBAL bal;
  QTemporaryDir dir;
};

TEST_F(Balanca, ReadsAStableWeightOverTheLine) {
  for (auto m : {TModeloBalanca::balFilizola, TModeloBalanca::balToledo, TModeloBalanca::balToledo2090,
                 TModeloBalanca::balToledo2180, TModeloBalanca::balUrano}) {
    bal.Modelo = m;
    // A single frame repeats, so it answers however many requests the reading makes.
    sim.responder({respostaDePeso(m, 1.875)});
    bal.Ativar();
    EXPECT_TRUE(bal.Ativo());
    EXPECT_DOUBLE_EQ(bal.LePeso(2000), 1.875) << nomeDoModelo(m).toStdString();
    bal.Desativar();
    EXPECT_FALSE(bal.Ativo());
  }
  EXPECT_TRUE(sim.recebido().startsWith("\x05"));
  QFile log(bal.ArqLOG);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray texto = log.readAll();
  EXPECT_TRUE(texto.contains("TX <ENQ>"));
  // 1.875 kg travels as the five digits 01875; control bytes are logged by name.
  EXPECT_TRUE(texto.contains("RX <STX>01875<ETX>"));
}

TEST_F(Balanca, WaitsForTheWeightToSettle) {
  bal.Modelo = TModeloBalanca::balToledo;
  sim.responder({respostaDeEstado(bal.Modelo, EstadoPeso::Instavel), respostaDeEstado(bal.Modelo, EstadoPeso::Instavel),
                 respostaDePeso(bal.Modelo, 0.5)});
  bal.Ativar();
  EXPECT_DOUBLE_EQ(bal.LePeso(3000), 0.5);
  // Each frame costs one request: two unstable answers, then the stable one.
  EXPECT_GE(sim.pedidos(), 3);
}

TEST_F(Balanca, FailuresCarryTheirReason) {
  bal.Modelo = TModeloBalanca::balFilizola;
  EXPECT_THROW(bal.LePeso(100), ErroSerial);  // not active
  bal.Ativar();
  // The port stays open but silent, so this failure is the timeout and not a closed line.
  sim.calar();
  try {
    bal.LePeso(300);
    FAIL();
  } catch (const ErroSerial& e) {
    EXPECT_EQ(e.texto(), QString::fromUtf8("A balança não respondeu."));
  }
  // The unstable frame repeats until the time runs out, and the error then tells of instability
  // instead of silence.
  sim.responder({respostaDeEstado(bal.Modelo, EstadoPeso::Instavel)});
  try {
    bal.LePeso(300);
    FAIL();
  } catch (const ErroSerial& e) {
    EXPECT_EQ(e.texto(), QString::fromUtf8("Peso instável na balança."));
  }
  sim.responder({respostaDeEstado(bal.Modelo, EstadoPeso::Sobrecarga)});
  EXPECT_THROW(bal.LePeso(300), ErroSerial);
  // Two digits are too few for this model, so no weight can be read from the frame.
  sim.responder({"\x02" "12\x03"});
  EXPECT_THROW(bal.LePeso(300), ErroSerial);
}

TEST(BalancaPorta, OpeningFailures) {
  TFxBAL bal;
  bal.Device.porta = "/dev/nao-existe-balanca";
  EXPECT_THROW(bal.Ativar(), ErroSerial);  // no model
  // With a model set, the missing device is what fails now.
  bal.Modelo = TModeloBalanca::balToledo;
  EXPECT_THROW(bal.Ativar(), ErroSerial);
  EXPECT_FALSE(bal.Ativo());
  bal.Device.porta = "/dev/null";  // not a serial line
  EXPECT_THROW(bal.Ativar(), ErroSerial);
  // A real terminal this time, leaving the unsupported speed as the only cause.
  testbalanca::BalancaSimulada sim;
  bal.Device.porta = sim.porta();
  bal.Device.velocidade = 1234;
  EXPECT_THROW(bal.Ativar(), ErroSerial);
  // COM ports count from 1 and ttyS devices from 0; a bare device name just gets the /dev/ prefix.
  EXPECT_EQ(PortaSerial::caminhoDaPorta("COM1"), "/dev/ttyS0");
  EXPECT_EQ(PortaSerial::caminhoDaPorta("ttyUSB0"), "/dev/ttyUSB0");
}

}  // namespace
