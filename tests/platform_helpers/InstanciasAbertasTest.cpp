#include <gtest/gtest.h>

#include "platform/helpers/InstanciasAbertas.h"
#include "platform/core/ArquivoIni.h"

#include <QDir>
#include <QTemporaryDir>

#include "testsupport/ProcessoFilho.h"
#include "testsupport/TempoLimite.h"

#include <cstdio>
#include <string>

namespace {

// Another copy of the program: this test binary run again, taking a slot and then waiting to be killed.
class Copia : public testsupport::ProcessoFilho {
public:
  Copia(const QString &home, int slot, const QString &banco)
      : ProcessoFilho("InstanciaCopia.OcupaUmSlot",
                      {"QUELVAR_HOME=" + home.toStdString(), "QUELVAR_FILHO_SLOT=" + std::to_string(slot),
                       "QUELVAR_FILHO_BANCO=" + banco.toStdString()}) {}
  // Waits for the copy's "PRONTO <count> <slot taken>" line.
  std::string esperarPronto() { return ProcessoFilho::esperarPronto(quelvar::testsupport::kTempoResposta); }
};

TEST(InstanciaCopia, OcupaUmSlot) {
  const QByteArray slot = qgetenv("QUELVAR_FILHO_SLOT");
  if (slot.isEmpty()) GTEST_SKIP() << "run only as the other copy of the instance tests";
  const int contagem = ContarInstanciasAbertas();
  const bool ocupou = OcuparSlotDeInstancia(slot.toInt(), qEnvironmentVariable("QUELVAR_FILHO_BANCO"));
  std::printf("PRONTO %d %d\n", contagem, ocupou ? 1 : 0);
  std::fflush(stdout);
  ::sleep(120);
}

TEST(InstanciasAbertas, SlotsOfACrashedCopyAreFreed) {
  if (!qgetenv("QUELVAR_FILHO_SLOT").isEmpty()) GTEST_SKIP();
  QTemporaryDir raiz;
  const QString home = raiz.filePath("Quelvar");
  QDir().mkpath(home);
  qputenv("QUELVAR_HOME", home.toUtf8());
  EXPECT_EQ(PastaDasInstancias(), QDir(home).path());

  EXPECT_EQ(ContarInstanciasAbertas(), 0); // alone

  Copia a(home, 1, "loja_a");
  EXPECT_EQ(a.esperarPronto(), "1 1"); // it saw this copy, with a free slot, and took slot 1
  EXPECT_EQ(ContarInstanciasAbertas(), 1);
  EXPECT_EQ(BancoEmUsoNoSlot(1), "loja_a");
  EXPECT_EQ(BancoEmUsoNoSlot(2), "");

  Copia b(home, 2, "loja_b");
  EXPECT_EQ(b.esperarPronto(), "1 1");
  EXPECT_EQ(ContarInstanciasAbertas(), 2); // both slots taken

  Copia c(home, 1, "loja_c");
  EXPECT_EQ(c.esperarPronto(), "2 0"); // slot 1 is held: refused
  c.matar();

  a.matar();
  // The crashed copy's name is still in the file, but its slot is free.
  EXPECT_EQ(ArquivoIni(QDir(home).filePath("quelvar.ini")).lerTexto("BANCO_EM_USO_1", "nome"), "loja_a");
  EXPECT_EQ(BancoEmUsoNoSlot(1), "");
  EXPECT_EQ(ContarInstanciasAbertas(), 1);
  EXPECT_TRUE(OcuparSlotDeInstancia(1, "minha"));
  EXPECT_EQ(BancoEmUsoNoSlot(1), "minha");

  b.matar();
  EXPECT_EQ(ContarInstanciasAbertas(), 0); // no other copy left
  LiberarSlotDeInstancia();
  EXPECT_EQ(ArquivoIni(QDir(home).filePath("Quelvar.ini")).lerTexto("BANCO_EM_USO_1", "nome", "x"), "");
  qunsetenv("QUELVAR_HOME");
}

TEST(InstanciasAbertas, ErrorsGiveZero) {
  if (!qgetenv("QUELVAR_FILHO_SLOT").isEmpty()) GTEST_SKIP();
  EXPECT_FALSE(OcuparSlotDeInstancia(3, "x"));
  EXPECT_EQ(BancoEmUsoNoSlot(0), "");
}

} // namespace
