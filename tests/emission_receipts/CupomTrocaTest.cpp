/*
 * Checks the exchange coupon in two forms: the tagged text built for one item, and what a loopback
 * printer receives when a whole exchange is printed. The text tests look for exact wrapped
 * passages, since the wording and the column widths are the result. The printing tests run the
 * same two-item sample on each brand, decode the captured bytes and count cuts and lines. A last
 * test makes the printer fail and scripts the message the operator gets.
 */
#include "emission/receipts/CupomTroca.h"

#include <gtest/gtest.h>

#include "EstacaoDeTeste.h"
#include "platform/ui/testing/ScriptedMessageService.h"

using namespace testsupport;

namespace {

ConfiguracaoRecibos configuracao(const QString& marca) { return configuracaoDeTeste(marca); }

const CupomTroca kTroca{"345", {{"7", "camisa azul"}, {"1234567", "bermuda"}}, {}};

TEST(ImprimirCupomTroca, prazoDeSeteOuQuinzeDias) {
  CupomTroca t = kTroca;
  const ConfiguracaoRecibos c = configuracao("EPSON");
  QString texto = textoCupomTroca(c, t, t.itens[0], "17/12/2026 09:00:00").juntar();
  // The terms wrap at 44 columns and broken lines are padded to that width: the first has 41
  // characters and 3 blanks.
  EXPECT_TRUE(texto.contains("O prazo para TROCA e de 15 dias, mediante   \napresentacao da nota fiscal ou desse CUPOM  \nDE TROCA.\n"));
  EXPECT_TRUE(texto.contains("Lancamento: 345\n" + QString(44, '-') + "\nCodigo Descricao\n" + QString(44, '-') + "\n7      CAMISA AZUL\n"));
  // This is the test shop's own CNPJ; finding it in the list changes the term from 15 days to 07.
  t.cnpjsTrocaSeteDias = {"12345678000195"};
  texto = textoCupomTroca(c, t, t.itens[1], "17/12/2026 09:00:00").juntar();
  EXPECT_TRUE(texto.contains("O prazo para TROCA e de 07 dias corridos,   \nmediante apresentacao da nota fiscal ou     \ndesse CUPOM DE TROCA.\n"));
  // A code of seven digits is neither cut nor padded, it just pushes the description one column
  // right.
  EXPECT_TRUE(texto.contains("1234567 BERMUDA\n"));
  EXPECT_TRUE(textoCupomTroca(configuracao("OUTRA"), t, t.itens[0], "").vazio());
}

class CupomTrocaPorMarca : public ::testing::TestWithParam<const char*> {};

TEST_P(CupomTrocaPorMarca, umCupomPorItemNaImpressora) {
  // The port is not opened here, so the coupon has to print from a station that only knows its
  // configuration.
  EstacaoDeTeste s(configuracao(GetParam()));
  ImprimirCupomTroca(s.estacao, kTroca, [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0)); });
  const Impressao r = s.impresso();
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty()) << r.comandosDesconhecidos.join('|').toStdString();
  EXPECT_EQ(r.contar(TipoEvento::Corte), 2);
  const QStringList l = r.linhas();
  EXPECT_EQ(l.filter("Cupom de Troca").size(), 2) << l.join('|').toStdString();
  EXPECT_EQ(l.filter("Usuario: 7-ANA").size(), 2);
  EXPECT_EQ(l.filter("CAMISA AZUL").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Marcas, CupomTrocaPorMarca, ::testing::Values("DARUMA", "EPSON", "BEMATECH", "ELGINI9", "SPOOLER"));

TEST(ImprimirCupomTroca, falhaDitaUmaVez) {
  EstacaoDeTeste s(configuracao("ELGINI9"));
  s.impressora.definirFalha(FalhaImpressora::SemPapel);
  ui::testing::ScriptedMessageService msgs;
  // The exchange has two items, yet only one message is scripted for the paper fault.
  msgs.expectMessage(ui::Button::Ok).caption("Cupom de Troca").textContains("[-51]");
  ImprimirCupomTroca(s.estacao, kTroca);
}

}  // namespace
