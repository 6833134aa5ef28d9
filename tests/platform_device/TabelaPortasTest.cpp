/*
 * Checks how interpretarPorta turns a configured port text into a device, serial, TCP, CUPS or
 * file address. A table of cases drives one parameterised test, while a separate test covers the
 * texts whose path depends on QUELVAR_HOME.
 */
#include "platform/device/TabelaPortas.h"

#include <gtest/gtest.h>

#include "platform/core/Caminhos.h"

using namespace dispositivo;

namespace {

struct CasoPorta {
  const char* texto;
  TipoPorta tipo;
  const char* caminho;
  int porta;
};

class TabelaPortasTest : public ::testing::TestWithParam<CasoPorta> {};

TEST_P(TabelaPortasTest, interpretarPorta) {
  const CasoPorta& c = GetParam();
  const EnderecoPorta e = interpretarPorta(QString::fromUtf8(c.texto));
  EXPECT_EQ(e.tipo, c.tipo) << c.texto;
  EXPECT_EQ(e.caminho, QString::fromUtf8(c.caminho)) << c.texto;
  // The port number is compared only for TCP, so the 0 in the other rows is filler.
  if (c.tipo == TipoPorta::Tcp) EXPECT_EQ(e.porta, c.porta) << c.texto;
}

// Windows ports count from one and Linux devices from zero, so LPT1 gives /dev/lp0 and COM3 gives
// /dev/ttyS2. A TCP host without a port gets 9100, with or without the prefix. A Windows share
// keeps only its last part as the queue name, and a text that fits no other form, such as "Elgin
// i9 (USB)", becomes a queue name whole.
INSTANTIATE_TEST_SUITE_P(
    Casos, TabelaPortasTest,
    ::testing::Values(CasoPorta{"USB", TipoPorta::Dispositivo, "/dev/usb/lp0", 0},
                      CasoPorta{"usb", TipoPorta::Dispositivo, "/dev/usb/lp0", 0},
                      CasoPorta{"USB:lp2", TipoPorta::Dispositivo, "/dev/usb/lp2", 0},
                      CasoPorta{"LPT1", TipoPorta::Dispositivo, "/dev/lp0", 0},
                      CasoPorta{"COM3", TipoPorta::Serial, "/dev/ttyS2", 0},
                      CasoPorta{"/dev/ttyUSB0", TipoPorta::Serial, "/dev/ttyUSB0", 0},
                      CasoPorta{"/dev/usb/lp1", TipoPorta::Dispositivo, "/dev/usb/lp1", 0},
                      CasoPorta{"TCP:192.168.0.31:9100", TipoPorta::Tcp, "192.168.0.31", 9100},
                      CasoPorta{"TCP:impressora", TipoPorta::Tcp, "impressora", 9100},
                      CasoPorta{"10.0.0.5", TipoPorta::Tcp, "10.0.0.5", 9100},
                      CasoPorta{"caixa1:9101", TipoPorta::Tcp, "caixa1", 9101},
                      CasoPorta{"RAW:Elgin_i9", TipoPorta::Cups, "Elgin_i9", 0},
                      CasoPorta{"CUPS:recibos", TipoPorta::Cups, "recibos", 0},
                      CasoPorta{"\\\\localhost\\Epson", TipoPorta::Cups, "Epson", 0},
                      CasoPorta{"Elgin i9 (USB)", TipoPorta::Cups, "Elgin i9 (USB)", 0},
                      CasoPorta{"ARQUIVO:/tmp/recibos.txt", TipoPorta::Arquivo, "/tmp/recibos.txt", 0},
                      CasoPorta{"/tmp/recibos.txt", TipoPorta::Arquivo, "/tmp/recibos.txt", 0},
                      // A port text never reaches a shell: one with shell characters is only a queue name.
                      CasoPorta{"fila; rm -rf /", TipoPorta::Cups, "fila; rm -rf /", 0}));

TEST(TabelaPortas, semPortaUsaImpressoraVirtual) {
  // Only the paths are worked out here; the folder is given back for the cases that follow.
  const QByteArray antes = qgetenv("QUELVAR_HOME");
  // Set before the calls below, because the expected paths lie under this folder.
  qputenv("QUELVAR_HOME", "/tmp/quelvar-portas");
  EXPECT_EQ(interpretarPorta(QString()), (EnderecoPorta{TipoPorta::Arquivo, "/tmp/quelvar-portas/ImpressoraVirtual.txt", 0}));
  // Only the file name of a Windows path survives; drive and folder are replaced by the home
  // folder.
  EXPECT_EQ(interpretarPorta(QStringLiteral("c:\\temp\\ecf.txt")).caminho, QStringLiteral("/tmp/quelvar-portas/ecf.txt"));
  // A null value means the variable was not set before, so it is removed instead of being left as
  // an empty string.
  if (antes.isNull()) qunsetenv("QUELVAR_HOME");
  else qputenv("QUELVAR_HOME", antes);
}

}  // namespace
