/*
 * Checks the rules that turn typed or scanned text into item data: decimals, barcodes, search
 * mode, scale labels, fiscal codes, kit prices, order item numbers and batch expiry warnings. Each
 * test calls plain functions with fixed inputs, so none needs the database or the main form and
 * their order does not matter. Most run a table of cases and print the failing input. Only the
 * scale label is a chain: the label is read first, and its result is then turned into a quantity.
 * Functions that may have no answer return an empty result, which the tests check as false.
 */
#include <gtest/gtest.h>

#include "sale/items/FormatosItem.h"
#include "sale/items/LoteItem.h"

using namespace itens;

TEST(FormatosItem, PrecoNasCasasConfiguradas) {
  struct Caso { const char* texto; int casas; bool importado; const char* esperado; };
  // A number of decimals outside the accepted range (11 here) falls back to 2, while 0 and 10 are
  // honoured. Negative, empty or non-numeric text becomes zero. An imported price is not padded:
  // "2,5" stays "2,5" even with 3 decimals.
  const Caso casos[] = {
      {"2,5", 3, false, "2,500"}, {"2,5", 11, false, "2,50"}, {"-1", 2, false, "0,00"}, {"", 2, false, "0,00"}, {"-1", 2, true, "0"},
      {"10", 0, false, "10"},     {"2,5", 10, false, "2,5000000000"}, {"1234,5", 2, false, "1234,50"},
      {"2,5", 3, true, "2,5"},    {"abc", 2, false, "0,00"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(retornarPrecoFormatado(QString::fromUtf8(c.texto), c.casas, c.importado), QString::fromUtf8(c.esperado))
        << c.texto << " / " << c.casas;
}

TEST(FormatosItem, QuantidadeNasCasasConfiguradas) {
  struct Caso { const char* texto; int casas; const char* esperado; };
  // The upper limit is lower than for prices: 5 decimals are honoured, but 7 falls back to 2, as
  // does -1.
  const Caso casos[] = {{"1", 0, "1"}, {"1", 2, "1,00"}, {"1", 7, "1,00"}, {"1", -1, "1,00"},
                        {"4,5678", 3, "4,568"}, {"1", 5, "1,00000"}, {"-2", 3, "0,000"}, {"1,5", 1, "1,5"}};
  for (const auto& c : casos)
    EXPECT_EQ(retornarQuantidadeFormatada(QString::fromUtf8(c.texto), c.casas), QString::fromUtf8(c.esperado))
        << c.texto << " / " << c.casas;
}

TEST(FormatosItem, CasasDecimaisEEditDecimal) {
  EXPECT_EQ(FormatarCasasDecimais(3, 1.5), "1,500");
  EXPECT_EQ(FormatarCasasDecimais(0, 1.5), "2");
  EXPECT_EQ(FormatarCasasDecimais(-1, 1.5), "0,00");
  // The last argument decides about negatives: true turns "-3,2" into zero, false keeps the sign.
  EXPECT_EQ(FormatarEditDecimal(" ", 2, true), "0,00");
  EXPECT_EQ(FormatarEditDecimal("-3,2", 2, true), "0,00");
  EXPECT_EQ(FormatarEditDecimal("-3,2", 2, false), "-3,20");
  EXPECT_EQ(FormatarEditDecimal("7", 11, false), "7,00");
  EXPECT_EQ(retirarPrefixoMoeda("R$ 12,50"), "12,50");
}

TEST(FormatosItem, SoUmGtinValidoSaiComoGtin) {
  struct Caso { const char* barras; const char* esperado; };
  // 2000000000015 has a correct check digit (2 + 3 x 1 = 5, and 5 more makes 10), so only its
  // in-store prefix refuses it.
  const Caso casos[] = {
      {"7891000315507", "7891000315507"}, {"7891000315508", "SEM GTIN"},  // wrong check digit
      {"12345670", "12345670"},           {"012345678905", "012345678905"}, {"12345678901231", "12345678901231"},
      {"1234567", "SEM GTIN"},            {"2000000000015", "SEM GTIN"},    // in-store code
      {"", "SEM GTIN"},                   {"78910003155", "SEM GTIN"},      // 11 digits: no GTIN length
      {"7891000-315507", "SEM GTIN"},
  };
  for (const auto& c : casos) EXPECT_EQ(retornarGTIN(QString::fromUtf8(c.barras)), QString::fromUtf8(c.esperado)) << c.barras;
}

TEST(FormatosItem, ModoDeBuscaPeloCodigoEEmpresa) {
  const EmpresaBusca comum, referencia{true, false, false}, chave11{false, true, false}, chave40{false, false, true};
  struct Caso { const char* codigo; EmpresaBusca empresa; Busca esperado; };
  // The company's settings come before the shape of the code. With the first flag even a scale
  // label is a reference; with the second only the 13-digit codes here are barcodes; the third
  // stops a label from being read as one.
  const Caso casos[] = {
      {"123456", comum, Busca::CodigoInterno},           {"1234567", comum, Busca::CodigoBarras},
      {"2000001045670", comum, Busca::EtiquetaBalanca},   {"123456", referencia, Busca::Referencia},
      {"2000001045670", referencia, Busca::Referencia},   {"123456", chave11, Busca::Referencia},
      {"7891000315507", chave11, Busca::CodigoBarras},    {"789100031550", chave11, Busca::Referencia},
      {"2000001045670", chave11, Busca::CodigoBarras},    {"2000001045670", chave40, Busca::CodigoBarras},
  };
  for (const auto& c : casos) EXPECT_EQ(modoDeBusca(QString::fromUtf8(c.codigo), c.empresa), c.esperado) << c.codigo;
}

TEST(FormatosItem, EtiquetaDaBalancaPorPrecoEPorPeso) {
  const auto e = lerEtiquetaBalanca(QStringLiteral("2000001045670"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->codigo, "2000001");
  EXPECT_DOUBLE_EQ(e->valor, 4.567);
  // The digits 04567 after the seven-digit code mean 4,567 kg or a price of 45,67. At 10,00 both
  // readings give 4.567, so the case at 20,00 below is the one that tells them apart.
  EXPECT_NEAR(*quantidadeDaEtiqueta(*e, true, 10.0), 4.567, 1e-9);  // 45,67 over 10,00
  EXPECT_NEAR(*quantidadeDaEtiqueta(*e, false, 10.0), 4.567, 1e-9);
  EXPECT_NEAR(*quantidadeDaEtiqueta(*e, true, 20.0), 2.2835, 1e-9);
  EXPECT_FALSE(quantidadeDaEtiqueta(*e, true, 0.0));  // a product priced 0 cannot turn a price into a quantity
  EXPECT_TRUE(quantidadeDaEtiqueta(*e, false, 0.0));
  EXPECT_FALSE(lerEtiquetaBalanca(QStringLiteral("200")));
}

TEST(FormatosItem, CodigosAceitosNaNFCe) {
  for (const char* c : {"5101", "5102", "5103", "5104", "5115", "5405", "5656", "5667", "5933"})
    EXPECT_TRUE(cfopPermitidoNFCe(QString::fromLatin1(c))) << c;
  for (const char* c : {"6102", "5403", "", "5102 0"}) EXPECT_FALSE(cfopPermitidoNFCe(QString::fromLatin1(c))) << c;
  for (const char* c : {"00", "20", "40", "41", "60", "102", "103", "300", "400", "500"})
    EXPECT_TRUE(cstPermitidoNFCe(QString::fromLatin1(c))) << c;
  // Codes are compared as text: "0" is refused although "00" is accepted.
  for (const char* c : {"10", "90", "101", "900", "0"}) EXPECT_FALSE(cstPermitidoNFCe(QString::fromLatin1(c))) << c;
}

TEST(FormatosItem, PrecosDosComponentesDoKit) {
  // The kit price is shared by value times quantity: 100 x 60 / 150 = 40 and 100 x 90 / 150 = 60.
  const auto dois = precosDosComponentes(100.0, {{60.0, 1}, {90.0, 1}});
  ASSERT_TRUE(dois);
  EXPECT_DOUBLE_EQ((*dois)[0], 40.0);
  EXPECT_DOUBLE_EQ((*dois)[1], 60.0);
  const auto tres = precosDosComponentes(30.0, {{30.0, 3}});
  ASSERT_TRUE(tres);
  EXPECT_DOUBLE_EQ((*tres)[0], 10.0);
  // Cutting leaves a remainder: 3 x 3.333 = 9.999, not the kit's 10.
  const auto corte = precosDosComponentes(10.0, {{10.0, 3}});  // 3,3333... cut to 3 decimals
  EXPECT_DOUBLE_EQ((*corte)[0], 3.333);
  EXPECT_FALSE(precosDosComponentes(100.0, {{0.0, 1}, {0.0, 1}}));  // values adding to 0
  EXPECT_FALSE(precosDosComponentes(100.0, {{10.0, 0}}));
  EXPECT_FALSE(precosDosComponentes(100.0, {}));
}

TEST(FormatosItem, NumeroDoItemDoPedido) {
  EXPECT_EQ(numeroItemPedido("12"), "000012");
  EXPECT_EQ(numeroItemPedido("ab1c2"), "000012");
  EXPECT_EQ(numeroItemPedido(""), "000000");
  EXPECT_EQ(numeroItemPedido("123456"), "123456");
  EXPECT_FALSE(numeroItemPedido("1234567"));
  // Leading zeros do not count towards the limit of six, so these seven digits pass while 1234567
  // is refused.
  EXPECT_EQ(numeroItemPedido("0001234"), "001234");
}

TEST(FormatosItem, AvisosDeValidadeDoLote) {
  // A fixed day keeps the limits exact: 0 to 10 days left warns, 11 does not, and a batch without
  // a date gives no warning.
  const QDate hoje(2026, 12, 17);
  EXPECT_EQ(LoteItem::avisoDeValidade("DIPIRONA", hoje.addDays(-1), hoje), "O produto DIPIRONA , está com a validade vencida.");
  EXPECT_EQ(LoteItem::avisoDeValidade("DIPIRONA", hoje.addDays(10), hoje),
            "O produto DIPIRONA , está com a validade próxima de vencer. Restam 10 dias.");
  EXPECT_EQ(LoteItem::avisoDeValidade("DIPIRONA", hoje, hoje),
            "O produto DIPIRONA , está com a validade próxima de vencer. Restam 0 dias.");
  EXPECT_FALSE(LoteItem::avisoDeValidade("DIPIRONA", hoje.addDays(11), hoje));
  EXPECT_FALSE(LoteItem::avisoDeValidade("DIPIRONA", QDate(), hoje));
}
