// The emission state of one main form: what a send resets and what clearing the screen ends.
#include <gtest/gtest.h>

#include "emission/state/EstadoEmissao.h"

namespace {

// Starting a send clears its flags and error count but must keep the key, which belongs to the
// note; only limparNota drops it. The key is therefore checked between the two calls.
TEST(EstadoEmissao, EnvioReiniciaSoOsSinaisDoEnvio) {
  EstadoEmissao e;
  e.notaAutorizada = e.falhaRetorno = e.notaDenegada = true;
  e.totalErrosValidacao = 3;
  e.chaveAcessoNF = QStringLiteral("13");
  e.iniciarEnvio();
  EXPECT_FALSE(e.notaAutorizada || e.falhaRetorno || e.notaDenegada);
  EXPECT_EQ(e.totalErrosValidacao, 0);
  EXPECT_EQ(e.chaveAcessoNF, QStringLiteral("13"));
  e.limparNota();
  EXPECT_TRUE(e.chaveAcessoNF.isEmpty());
}

// An off-line state chosen by hand survives clearing the screen, while one entered automatically
// ends with both its flags.
TEST(EstadoEmissao, LimparTelaEncerraSoOOffLineAutomatico) {
  EstadoEmissao manual, automatico;
  manual.nfceOffline = true;
  automatico.nfceOffline = automatico.offLineAutomatico = true;
  automatico.notaDenegada = true;
  manual.cancelarTela();
  automatico.cancelarTela();
  EXPECT_TRUE(manual.nfceOffline);
  EXPECT_FALSE(automatico.nfceOffline || automatico.offLineAutomatico);
  EXPECT_FALSE(automatico.notaDenegada);
}

TEST(EstadoEmissao, PastaDoMes) {
  EstadoEmissao e;
  // The day is dropped and the slash becomes a hyphen: 30/04/2021 gives 04-2021.
  e.dataServidorTexto = QStringLiteral("30/04/2021");
  EXPECT_EQ(e.pastaDoMes(), QStringLiteral("04-2021"));
}

}  // namespace
