// The agricultural families' legal texts: the table's rows by store state and sale, the families
// without an item of the CST asked (an empty line), the once-per-note rules and the exempt goods'
// value with its factor.
#include <gtest/gtest.h>

#include "sale/dialogs/TextosAgropecuarios.h"

namespace saledialogstest {
namespace {

// Cases are written by position, so the field order is part of every brace list; reordering fields
// would silently move values. A case gives the family and CST and may stop there: the rest falls
// back to a total of 100, no NCM and no computed exemption.
struct Item {
  const char* familia;
  const char* cst;  // origin digit and CST
  double total = 100;
  const char* ncm = "";
  bool desonerado = false;
};

// Turns the short rows into the owned items the functions under test take, keeping the given
// order, which matters where the first item of a family decides the text. Each item is marked as a
// product, and the texts go through UTF-8 so accented names would survive.
Lista<TItemNF> itens(std::initializer_list<Item> l) {
  Lista<TItemNF> r;
  for (const Item& x : l) {
    auto i = std::make_unique<TItemNF>();
    i->_isProduto = true;
    i->_nomeGrupo = QString::fromUtf8(x.familia);
    i->_CST_ICMS = QString::fromUtf8(x.cst);
    i->_precoTotal = Currency::fromDouble(x.total);
    i->_NCM = QString::fromUtf8(x.ncm);
    i->_calcularIcmsDesonerado = x.desonerado;
    r.push_back(std::move(i));
  }
  return r;
}

// Sets only the two states and the internal rate; the rule flags keep the defaults of
// ContextoAgropecuario, and each test switches on the ones it needs.
ContextoAgropecuario contexto(const char* loja, const char* destino) {
  ContextoAgropecuario c;
  c.ufLoja = QString::fromLatin1(loja);
  c.ufDestinatario = QString::fromLatin1(destino);
  // The exempt goods' amounts below rest on this 18 %: 180,00 out of 1000,00. Tests of another
  // rate overwrite it.
  c.aliquotaInterna = 18;
  return c;
}

// Each row is a sale of one item, so the result shows the choice by family, CST and the two states
// without any once-per-note effect.
TEST(TextosAgropecuarios, UmaLinhaPorFamiliaPelaLojaEPelaVenda) {
  struct Caso {
    const char *familia, *cst, *loja, *destino;
    const char* comeco;  // the text's start; "" an empty line
  };
  // Rows of one family differ by a single factor where possible: fertilizers from SE read 23,53%
  // inside the state and 70% to BA. "120" carries origin digit 1 and still gets the text of CST
  // 20. Only the start of each text is compared, leading blanks included.
  const Caso casos[] = {
      {"DEFENSIVOS", "020", "SE", "BA", "Reducao da base de calculo do ICMS em 40% conforme Item 7 inciso 1"},
      {"DEFENSIVOS", "040", "SE", "SE", "Isencao do ICMS conforme Item 42, Inciso I"},
      {"DEFENSIVOS", "020", "BA", "SE", "Base de Cálculo ICMS Reduzida p/ 40% Conf. Artigo 266"},
      {"DEFENSIVOS", "040", "BA", "BA", "ICMS Isento, Conf. Artigo 264, inciso XVIII, do RICMS/BA. PIS e COFINS"},
      {"DEFENSIVOS", "020", "SP", "BA", ""},
      {"SEMENTES", "020", "SE", "AL", "REDUCAO NA BASE DE CALCULO EM 40% CONFORME ITEM 7, INCISO V"},
      {"SEMENTES", "040", "SE", "SE", "ICMS Isento, Conf. Item 42, inciso V"},
      {"FARELOS", "020", "AL", "PE", " REDUCAO DO ICMS EM 40% CONFORME ITEM 7 INCISO VI"},
      {"FARELOS", "040", "AL", "AL", " MERCADORIA ISENTA CONF. ITEM 42 INCISO VI"},
      {"RACAO ANIMAL", "120", "SE", "BA", " REDUCAO DO ICMS P/ 40% CONFORME ITEM 7, INCISO III"},
      {"FERTILIZANTES", "020", "SE", "SE", "Base de Cálculo ICMS Reduzida em 23,53%"},
      {"FERTILIZANTES", "020", "SE", "BA", "Base de Cálculo ICMS Reduzida em 70% Conf. Artigo 39 Item 6"},
      {"FERTILIZANTES", "020", "BA", "BA", "Base de Cálculo ICMS Reduzida em 22,22%"},
      {"FERTILIZANTES", "020", "BA", "SE", "Base de Cálculo ICMS Reduzida em 70%, Conf. Artigo 266"},
      {"FERTILIZANTES", "000", "SE", "SE", ""},  // the family seen, no item of CST 20
      {"SILOS BOLSA", "020", "SE", "SE", "Reducao P/ 31,1112% do ICMS conforme Item 5, subItem 2.1"},
      {"TRITURADOR", "020", "SE", "BA", "Reducao P/ 58,3334% do ICMS conforme Item 5, subItem 16.1"},
  };
  for (const Caso& k : casos) {
    const QStringList l = textosAgropecuarios(itens({{k.familia, k.cst}}), contexto(k.loja, k.destino));
    // An assertion that stops the test, since l[0] below would be out of range on an empty list.
    // It also holds the rule that a family without a matching item still yields one line, an empty
    // one.
    ASSERT_EQ(l.size(), 1) << k.familia << " " << k.loja << "->" << k.destino << ": " << l.join('|').toStdString();
    // The empty case needs its own exact comparison: startsWith("") is true for any text and would
    // prove nothing.
    if (*k.comeco) {
      EXPECT_TRUE(l[0].startsWith(QString::fromUtf8(k.comeco))) << k.familia << ": " << l[0].toStdString();
    } else {
      EXPECT_EQ(l[0], "") << k.familia;
    }
  }
}

// Covers what the table cannot: the context's rule flags, the NCM variants and sales with several
// items of one family.
TEST(TextosAgropecuarios, VariantesERegrasDeUmaVez) {
  ContextoAgropecuario se = contexto("SE", "BA");
  // The same context serves the next three checks and its flags add up, so this one is still on
  // when the fertilizer and the TRITURADOR are tried.
  se.regraSementes70 = true;
  EXPECT_TRUE(textosAgropecuarios(itens({{"SEMENTES", "020"}}), se)[0].startsWith("Reducao de base de calculo do ICMS P/ 70%"));
  // Moves the SE to BA fertilizer from the 70% text of the table to 48,33%.
  se.regraAgropecuaria = true;
  EXPECT_TRUE(textosAgropecuarios(itens({{"FERTILIZANTES", "020"}}), se)[0].startsWith(
      QStringLiteral("Base de Cálculo ICMS Reduzida em 48,33%")));
  // The NCM and the flags set above replace the table's 58,3334% of Item 5 with 73,3334% of Item 4
  // for the same sale from SE to BA.
  EXPECT_TRUE(textosAgropecuarios(itens({{"TRITURADOR", "020", 100, "84243010"}}), se)[0].startsWith(
      "Reducao P/ 73,3334% do ICMS, conforme Item 4"));
  // Two items of one family that would end differently: only the first has the exemption computed.
  // Swapping them would change the expected ending.
  const QStringList ba = textosAgropecuarios(itens({{"SEMENTES", "040", 100, "", true}, {"SEMENTES", "040"}}),
                                             contexto("BA", "BA"));
  ASSERT_EQ(ba.size(), 1) << "once per family, the first item decides";
  EXPECT_TRUE(ba[0].endsWith(QStringLiteral("10.925/2004"))) << "with the exemption computed: no final point";

  // Implements: the once line, the family text once; the NCM rule on every item.
  const QStringList l = textosAgropecuarios(
      itens({{"IMPLEMENTOS AGRICOLA", "020", 100, "39251000"}, {"IMPLEMENTOS AGRICOLA", "020", 100, "39251000"}}),
      contexto("SE", "SE"));
  // Two equal items give four lines: the once line, the family text once, then the NCM line for
  // each item. A once-only NCM rule would give three.
  ASSERT_EQ(l.size(), 4) << l.join('|').toStdString();
  EXPECT_EQ(l[0], QStringLiteral(" Base de cálculo reduzida conforme RICMS/SE anexo II item 5"));
  EXPECT_TRUE(l[1].startsWith("Base de calculo reduzida em 31,1112%"));
  EXPECT_EQ(l[2], QStringLiteral(" Redução do ICMS conforme Item 5, subitem 2.1, do Anexo II do RICMS/SE"));
  EXPECT_EQ(l[3], l[2]);

  // The amount sums the CST 20 items alone: 12,50 + 10,00 = 22,50. The item of 7,00 with CST 00
  // stays out; counting it would show 29,50.
  const QStringList seringas = textosAgropecuarios(
      itens({{"SERINGA DESCARTAVEL", "020", 12.5}, {"SERINGA DESCARTAVEL", "000", 7}, {"SERINGA DESCARTAVEL", "020", 10}}),
      contexto("SE", "SE"));
  EXPECT_EQ(seringas, QStringList{QStringLiteral(" Outros / Substituiçao R$ 22,50")});
  // Out of the state this family adds no line at all, unlike the table's families, which leave an
  // empty one.
  EXPECT_TRUE(textosAgropecuarios(itens({{"SERINGA DESCARTAVEL", "020"}}), contexto("SE", "AL")).isEmpty());
}

// The item total is taken as the net value and divided by the factor to get the gross: 820 / 0,82
// = 1000, of which 18 % is 180, leaving 820.
TEST(TextosAgropecuarios, MercadoriasIsentasComSeuFator) {
  ContextoAgropecuario c = contexto("SE", "SE");
  c.regraIsentas = true;
  EXPECT_EQ(textoMercadoriasIsentas(itens({{"FARELOS", "040", 820}}), c),
            " Valor das Mercadorias Isentas R$ 1000,00 Icms deduzido 18% R$ 180,00 Vl Liquido R$ 820,00");
  // The gross is still 820 / 0,82 = 1000 while the deduction uses the real rate, 170. A factor of
  // 0,83 would give about 987,95 instead.
  c.aliquotaInterna = 17;  // up to 18 % the factor stays 0,82
  EXPECT_TRUE(textoMercadoriasIsentas(itens({{"FARELOS", "040", 820}}), c).startsWith(
      " Valor das Mercadorias Isentas R$ 1000,00 Icms deduzido 17% R$ 170,00"));
  // Above 18 % the factor follows the rate: 810 / 0,81 = 1000, with 190 deducted. The item total
  // changes to 810 to keep the gross round.
  c.aliquotaInterna = 19;  // 0,81
  EXPECT_TRUE(textoMercadoriasIsentas(itens({{"FARELOS", "040", 810}}), c).startsWith(
      " Valor das Mercadorias Isentas R$ 1000,00 Icms deduzido 19% R$ 190,00"));
  EXPECT_EQ(textoMercadoriasIsentas(itens({{"EQUIP. AGRICOLA", "040", 820}}), c), "") << "not for equipment";
  // With the rule off, the same goods that gave a text above give an empty one.
  c.regraIsentas = false;
  EXPECT_EQ(textoMercadoriasIsentas(itens({{"FARELOS", "040", 820}}), c), "");

  // Same state, a CST 40 item: the value and the exemption's article follow the family text.
  c = contexto("SE", "SE");
  // The context was rebuilt just before, so the rate is 18 again and the flags start from their
  // defaults; the 1000,00 expected below depends on that.
  c.regraIsentas = true;
  c.regraArtigo20 = true;
  const QStringList l = textosAgropecuarios(itens({{"FARELOS", "040", 820}}), c);
  ASSERT_EQ(l.size(), 3) << l.join('|').toStdString();
  EXPECT_TRUE(l[1].startsWith(" Valor das Mercadorias Isentas R$ 1000,00"));
  EXPECT_EQ(l[2], " Isento de ICMS conforme art. 20 do RICMS");
}

}  // namespace
}  // namespace saledialogstest
