#include "emission/ecf/FuncoesECF.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

// A fiscal printer that answers what the test queued.
class DriverRoteirizado : public DriverSemECF {
 public:
  std::deque<QString> informacoes;
  int reducaoZ = 1;
  QString vendaBruta = "000000000000010000";
  QStringList chamadas;

  int rRetornarInformacao_ECF_Daruma(const QString& indice, QString& valor) override {
    chamadas << "info " + indice;
    valor = informacoes.empty() ? QString() : informacoes.front();
    if (!informacoes.empty()) informacoes.pop_front();
    return 1;
  }
  int rCFSubTotal_ECF_Daruma(QString& v) override { return v = "000000012345", 1; }
  int rRetornarVendaBruta_ECF_Daruma(QString& v) override { return v = vendaBruta, 1; }
  int iReducaoZ_ECF_Daruma(const QString&, const QString&) override { return chamadas << "Z", reducaoZ; }
  int iLeituraX_ECF_Daruma() override { return chamadas << "X", 1; }
};

struct Fixture {
  DriverRoteirizado driver;
  AmbienteECF a;
  QList<int> esperas;
  int marcas = 0;
  Fixture() {
    a.driver = &driver;
    a.numeroDoCaixaECF = "3";
    a.esperar = [this](int ms) { esperas << ms; };
    a.marcarCaixaFechado = [this] { return ++marcas, true; };
  }
};

TEST(NumeroCupomFiscalECF, tentativas) {
  Fixture f;
  f.driver.informacoes = {"000000", "000123"};
  EXPECT_EQ(NumeroCupomFiscalECF(f.a, "ECFDARUMA"), "00012303");
  EXPECT_TRUE(f.esperas.isEmpty());  // zero tries again at once

  Fixture g;
  g.driver.informacoes = {"abc", "abc", "abc", "abc", "000999"};
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(ui::Button::Ok).caption("Atenção").textContains("pegar o número deste cupom fiscal");
  EXPECT_EQ(NumeroCupomFiscalECF(g.a, "ECFDARUMA", "50"), "abc03");
  EXPECT_EQ(g.esperas, (QList<int>{1000, 1000, 1000}));
  EXPECT_EQ(g.driver.chamadas.size(), 4);

  Fixture b;
  EXPECT_EQ(NumeroCupomFiscalECF(b.a, "ECFBEMATECH"), "03");
  EXPECT_TRUE(b.driver.chamadas.isEmpty());
}

TEST(SubtotalCupomECF, soNaDaruma) {
  Fixture f;
  EXPECT_EQ(SubtotalCupomECF(f.a, "ECFDARUMA"), "123,45");
  EXPECT_EQ(SubtotalCupomECF(f.a, "ECFBEMATECH"), "");
  DriverSemECF sem;
  f.a.driver = &sem;
  EXPECT_EQ(SubtotalCupomECF(f.a, "ECFDARUMA"), "");
}

TEST(EmitirReducaoZ, sucessoSoQuandoAImpressoraRespondeUm) {
  for (const int resposta : {1, 0}) {
    Fixture f;
    f.driver.reducaoZ = resposta;
    ui::testing::ScriptedMessageService msgs;
    msgs.expectMessage(ui::Button::Yes).textContains("Tem certeza que deseja fechar o caixa?");
    msgs.expectMessage(ui::Button::No).text("Imprimir um leitura X antes de imprimir a redução Z?");
    msgs.expectMessage(ui::Button::Ok).caption("Rotina demorada");
    if (resposta == 1) msgs.expectMessage(ui::Button::Ok).text("Caixa fechado com sucesso!");
    else msgs.expectMessage(ui::Button::Ok).textContains("não emitiu a Redução Z");
    EmitirReducaoZ(f.a, "ECFDARUMA");
    EXPECT_EQ(f.a.ecfBloqueado, resposta == 1);
    EXPECT_EQ(f.marcas, resposta == 1 ? 1 : 0);
  }
}

TEST(EmitirReducaoZ, vendaBrutaZeradaNaoFecha) {
  Fixture f;
  f.driver.vendaBruta = "0";
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(ui::Button::Yes);
  msgs.expectMessage(ui::Button::Ok).textContains("venda bruta deste ECF");
  EmitirReducaoZ(f.a, "ECFDARUMA");
  EXPECT_FALSE(f.driver.chamadas.contains("Z"));
}

TEST(DriverSemECF, nuncaRespondeUm) {
  DriverSemECF d;
  QString v;
  EXPECT_NE(d.iReducaoZ_ECF_Daruma(" ", " "), 1);
  EXPECT_NE(d.rRetornarInformacao_ECF_Daruma("26", v), 1);
  EXPECT_NE(d.eAbrirGaveta_ECF_Daruma(), 1);
}

}  // namespace
