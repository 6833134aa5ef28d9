/*
 * Feeds hand-written answer lines to the TEF decoder and sample cards to the card rules, and
 * compares what comes back, with no module running. The first two tests read the same field syntax
 * by two routes, a table of columns in memory and a file on disk, which do not treat values alike.
 * The last checks code lookups and the split of a sale into receivables.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "payment/tef/CadastroCartoes.h"
#include "payment/tef/CodecTEF.h"

namespace {

TEST(CodecTEF, ReadTableTakesFixedColumnsAndTreatsEachField) {
  const QStringList linhas{"000-000 = CRT",         "001-000 = 57",          "003-000 = 000000001234",
                           "009-000 = P1",          "010-000 = redecard",    "010-003 = 00001",
                           "010-004 = OUTRA",       "018-000 = x",           "028-000 = 3",
                           "712-000 = ab",          "029-004 = \" HIPER CARD \"", "nada",
                           "030-000 = APROVADA"};
  // The entry nada has no field number or equals sign and must not upset the fields around it.
  // 010-004 changes neither nomeRede nor codigoRede.
  const tef::CamposLidos v = tef::decodificar(linhas, tef::tabelaRespostaVenda());
  EXPECT_EQ(v.value("identificacao"), "57");
  EXPECT_EQ(v.value("valor"), "000000001234");
  EXPECT_TRUE(tef::statusAprova(v.value("status")));
  EXPECT_EQ(v.value("nomeRede"), "REDECARD");  // the first 010 line only
  EXPECT_EQ(v.value("codigoRede"), "00001");
  EXPECT_EQ(v.value("linhas"), "21");            // 3 + 18 for a count that is not a number
  EXPECT_EQ(v.value("cartao029"), "HIPERCARD");
  EXPECT_EQ(v.value("parcelas"), "x");
  EXPECT_EQ(tef::identificacaoDaResposta(linhas), "57");
  EXPECT_FALSE(tef::respostaRecusada(linhas));
  EXPECT_TRUE(tef::respostaRecusada({"000-000 = NCN"}));
  EXPECT_FALSE(tef::statusAprova("5"));
  EXPECT_FALSE(tef::statusAprova("05"));
}

TEST(CodecTEF, LoginRecoveryReadsThroughTheSameEngine) {
  QTemporaryDir d;
  const QString f = d.filePath("IntPos.001");
  tef::gravarLinhasTEF(f, {"001-000 = \"77\"", "003-000 = 123456789012", "010-000 = REDE", "999-999 = 0"});
  const CamposTEF c = lerCamposTEF(f);
  EXPECT_EQ(c.identificacao, "77");
  // This route keeps ten of the twelve digits written, 123456789012 becoming 1234567890, while the
  // table above returns all twelve of 000000001234.
  EXPECT_EQ(c.valor, "1234567890");
  EXPECT_TRUE(c.temRede);
  EXPECT_FALSE(c.temNsu);
}

TEST(CartoesRegras, TypesBrandsNetworksAndReceivables) {
  EXPECT_EQ(cartoes::tipoPagamentoCartao("11"), "Parc. Loja");
  EXPECT_EQ(cartoes::tipoPagamentoCartao("32"), QString::fromUtf8("Débito"));
  EXPECT_EQ(cartoes::tipoPagamentoCartao(""), QString::fromUtf8("Crédito Vencimento"));
  EXPECT_EQ(cartoes::nomeRedePeloCodigo("10020"), "BANESECARD");
  EXPECT_EQ(cartoes::nomeRedePeloCodigo("00001"), "CIELO");
  EXPECT_EQ(cartoes::nomeRedePeloCodigo("00000"), "");
  EXPECT_EQ(cartoes::nomeRedePeloCodigo("99999"), "");
  EXPECT_EQ(cartoes::tband("redecard"), "02");
  EXPECT_EQ(cartoes::tband("Hiper"), "07");
  EXPECT_EQ(cartoes::tband("GOODCARD"), "99");
  EXPECT_FALSE(cartoes::obrigadoGrupoCartao("ba"));

  TCartao c;
  c.valor = *Currency::fromString("100,00");
  c.taxaAdiministracao = *Currency::fromString("2,5");
  c.prazoCadastro = 30;
  const auto p = cartoes::gerarParcelas(c, 3, QDate(2024, 3, 1));
  ASSERT_EQ(p.size(), 3);
  EXPECT_EQ(p[0].valor, *Currency::fromString("33,34"));
  EXPECT_EQ(p[1].valor, *Currency::fromString("33,33"));
  // 2,5% of 100,00 is 2,50, and 0,84 first with 0,83 last fits that total split in three with the
  // spare cent first. Rounding 2,5% of 33,34 (0,8335) by itself would give 0,83.
  EXPECT_EQ(p[0].desconto, *Currency::fromString("0,84"));
  EXPECT_EQ(p[2].desconto, *Currency::fromString("0,83"));
  EXPECT_EQ(p[0].dataVencimento, QDate(2024, 4, 1));  // Sunday 31 March moved on
  c.nomeCartaoSistema = "BANESECARD";
  const auto b = cartoes::gerarParcelas(c, 3, QDate(2024, 3, 1));
  // Under BANESECARD the spare cent of 100,00 / 3 moves from the first instalment to the last, so
  // the same call gives different amounts.
  EXPECT_EQ(b[0].valor, *Currency::fromString("33,33"));
  EXPECT_EQ(b[2].valor, *Currency::fromString("33,34"));
}

}  // namespace
