// Rule tables of the tax steps: interstate rate, DIFAL share, NFC-e CSTs, entry PIS/COFINS, CFOP checks.
#include <gtest/gtest.h>

#include "sale/taxes/PisCofinsEntrada.h"
#include "sale/taxes/RegrasCST.h"
#include "VendaDeTeste.h"

using namespace testtributos;

// The destination comes first and the issuer second. SP to BA takes 7 but BA to SP takes 12, so
// swapped arguments would show. An imported origin (1, 2 or 8 here) gives 4 whatever the states
// are.
TEST(AliquotaInterestadual, PorEstadosEOrigem) {
  struct Caso { const char *destino, *emitente, *cst; int esperado; };
  const Caso casos[] = {{"BA", "SP", "000", 7}, {"SP", "BA", "000", 12}, {"RJ", "SP", "000", 12},
                        {"BA", "SP", "100", 4}, {"SP", "BA", "260", 4},  {"MG", "PE", "800", 4},
                        {"PE", "AL", "020", 12}};
  for (const auto& c : casos)
    EXPECT_EQ(AliquotaInterestadualICMS(c.destino, c.emitente, c.cst), c.esperado) << c.destino << c.emitente << c.cst;
  EXPECT_TRUE(GrupoUFAliquotaInterestadual("MS"));
  // The state group is matched in capitals only; callers have to pass the code in that form.
  EXPECT_FALSE(GrupoUFAliquotaInterestadual("ms"));
  EXPECT_FALSE(GrupoUFAliquotaInterestadual("RS"));
}

// The share follows the year: 40 up to the end of 2016, 60 in 2017, 80 in 2018 and 100 from 2019.
// Dates before the first year of the scale also give 40. The text overload reads day first:
// 15/03/2018 has no other reading.
TEST(PartilhaDifal, PorData) {
  EXPECT_EQ(PercentualPartilhaDifal(QDate(2015, 6, 1)), 40);
  EXPECT_EQ(PercentualPartilhaDifal(QDate(2016, 12, 31)), 40);
  EXPECT_EQ(PercentualPartilhaDifal(QDate(2017, 12, 5)), 60);
  EXPECT_EQ(PercentualPartilhaDifal(QStringLiteral("15/03/2018")), 80);
  EXPECT_EQ(PercentualPartilhaDifal(QStringLiteral("02/01/2019")), 100);
}

// The origin digit is kept while the code behind it changes: 151 becomes 140. ST codes with three
// digits fall to 060 or, for 070, to 020; those with four digits fall to 0102 or 0500. A text too
// short to be a CST gives an empty one, not a guess.
TEST(CstNFCe, Mapeamento) {
  struct Caso { const char *de, *para; };
  const Caso casos[] = {{"010", "060"}, {"030", "060"}, {"151", "140"}, {"070", "020"}, {"000", "000"},
                        {"0101", "0102"}, {"0201", "0500"}, {"0203", "0500"}, {"0102", "0102"}, {"", ""}, {"10", ""}};
  for (const auto& c : casos) EXPECT_EQ(cst::ajustarCSTParaNFCe(c.de), QString::fromLatin1(c.para)) << c.de;
}

// The predicates look at the code after the origin digit, so 020 and 0900 count as taxed. Two
// digits alone, as in 40, are not enough. An origin of 5 does not count as imported, although 2
// does.
TEST(PredicadosCst, Tabela) {
  EXPECT_TRUE(cst::tributadoICMS("020"));
  EXPECT_TRUE(cst::tributadoICMS("0900"));
  EXPECT_FALSE(cst::tributadoICMS("0102"));
  EXPECT_FALSE(cst::tributadoICMS("40"));
  EXPECT_TRUE(cst::importadoTributado("200"));
  EXPECT_FALSE(cst::importadoTributado("500"));
  EXPECT_TRUE(cst::icmsRetidoAnteriormente("0500"));
  EXPECT_TRUE(cst::comDifal("051"));
  EXPECT_FALSE(cst::comDifal("010"));
  EXPECT_EQ(cst::codigo("X0"), 0);  // no number reads as 0
}

TEST(RegrasCST, CodigoNumeroEOrigemLemComoONumeroDoTexto) {
  // Plain digits are read by hand; every other form reads as the text's own conversion reads it.
  for (const char* c : {"000", "010", "0900", "0102", "X0", "0", "", "0 20", "020 ", "0+10", "0-5", "01a", "0x10",
                        "00000000090", "09999999999", "0123456789", "0 ", "1\u0663"}) {
    const QString t = QString::fromUtf8(c);
    EXPECT_EQ(cst::codigo(t), QStringView(t).mid(1).toInt()) << c;
    // The two flags start with opposite values, so a numero that forgot to write its flag would
    // fail on the texts that are no number.
    bool ok = true, okTexto = false;
    EXPECT_EQ(cst::numero(t, &ok), t.toInt(&okTexto)) << c;
    EXPECT_EQ(ok, okTexto) << c;
    bool okOrigem = false;
    const int o = QStringView(t).left(1).toInt(&okOrigem);
    // An origin that cannot be read, the empty text included, is -1, because 0 is a valid origin.
    EXPECT_EQ(cst::origem(t), okOrigem ? o : -1) << c;
  }
}

TEST(CaixaDigitada, CadaTextoLidoPeloQueDiz) {
  // The last texts read are kept: a text changed, or many texts in turn, still read as they say.
  CaixaDigitada caixa{QStringLiteral("5"), true};
  EXPECT_EQ(caixa.valor(), 5);
  caixa.texto = QStringLiteral("7,5");
  EXPECT_EQ(caixa.valor(), 7.5);
  caixa.texto = QStringLiteral("abc");
  EXPECT_FALSE(caixa.ehNumero());
  EXPECT_EQ(caixa.valor(), 0);
  // Forty texts in turn are meant to push earlier ones out of what is kept, and the second round
  // reads them again. A fraction of .25 is exact in binary, so plain equality is enough.
  for (int volta = 0; volta < 2; ++volta)
    for (int n = 0; n < 40; ++n) {
      caixa.texto = QString::number(n) + QStringLiteral(",25");
      EXPECT_EQ(caixa.valor(), n + 0.25) << n;
    }
  // The text read just before was a number; its answer must not stick to the empty box.
  caixa.texto = QString();
  EXPECT_FALSE(caixa.ehNumero());
}

// The first and fifth rows differ only in the regime: N gives 70 where R gives 73. Within R, a
// four-digit CST gives 70 before the NCM matters, and the CFOP can settle the result too, as 1152
// and 2910 show with the same NCM. The row with CST 50 is the one that carries a PIS rate.
TEST(PisCofinsEntrada, Tabelas) {
  struct Caso { const char *regime, *cst, *cfop, *ncm, *esperado; double pis; };
  const Caso casos[] = {{"N", "000", "3102", "22021000", "70", 0},   {"R", "0102", "3102", "10000000", "70", 0},
                        {"R", "000", "1152", "10000000", "73", 0},   {"R", "000", "2910", "10000000", "70", 0},
                        {"R", "000", "3102", "22021000", "73", 0},   {"R", "000", "3102", "02013000", "73", 0},
                        {"R", "000", "3102", "84249000", "50", 1.65}, {"R", "000", "3102", "84248100", "70", 0},
                        {"R", "000", "3102", "30021012", "70", 0},   {"R", "000", "3102", "01051100", "73", 0}};
  for (const auto& c : casos) {
    const auto r = retornarCstPisCofinsEntrada(c.regime, c.cst, c.cfop, c.ncm);
    EXPECT_EQ(r.cst, QString::fromLatin1(c.esperado)) << c.ncm;
    EXPECT_DOUBLE_EQ(r.aliquotaPis, c.pis) << c.ncm;
  }
}

// A CFOP can break several rules, so the message also fixes the order of the checks: 1102 is
// registered, yet on an outgoing note it is refused for its direction. The length check catches
// short codes; the five characters of 51020 get as far as the register. The state is compared
// without regard to case, as "sp" shows.
TEST(ValidarCfop, AsNoveVerificacoes) {
  Venda v;
  struct Caso { const char* cfop; bool entrada; const char* uf; const char* mensagem; };
  const Caso casos[] = {
      {"", false, "SP", "O CFOP é um campo obrigatório e deve ser preenchido."},
      {"510", false, "SP", "O CFOP deve possuir quatro (4) caracteres."},
      {"5102", true, "SP", "Não é permitido usar CFOP de saída em itens de nota de entrada."},
      {"1102", false, "SP", "Não é permitido usar CFOP de entrada em itens de nota de saída."},
      {"2102", true, "sp", "Não é permitido usar este CFOP em operações estaduais."},
      {"1102", true, "RJ", "Não é permitido usar este CFOP em operações interestaduais."},
      {"6102", false, "SP", "Não é permitido usar este CFOP em operações estaduais."},
      {"5102", false, "RJ", "Não é permitido usar este CFOP em operações interestaduais."},
      {"5999", false, "SP", "CFOP inválido ou não cadastrado."},
      {"51020", false, "SP", "CFOP inválido ou não cadastrado."},
      {"7102", false, "RJ", ""},
      {"5102", false, "SP", ""},
      {"X102", true, "SP", "CFOP inválido ou não cadastrado."},
  };
  for (const auto& c : casos) {
    // A fresh text per case: a valid CFOP must leave it empty, and the result is true exactly
    // then.
    QString msg;
    const bool ok = v.motor.ValidarCFOPDoItem(QString::fromUtf8(c.cfop), c.entrada, c.uf, msg);
    EXPECT_EQ(msg, QString::fromUtf8(c.mensagem)) << c.cfop;
    EXPECT_EQ(ok, msg.isEmpty());
  }
}

// The sale changes step by step, so later cases depend on earlier settings. On the NFC-e tab an
// own product gives 5101, and 5403 on the product becomes 5405. The last case is an entry from
// another state, hence the leading 2 for a product with CST 060.
TEST(DefinirCfop, CasosDoItem) {
  Venda v;
  TItemNF& i = v.item("1", 1, 10);
  v.ctx.aba = 0;
  v.produto("1").Fabricacao = "P";
  v.motor.definirProdutoAtual(v.produto("1"));
  EXPECT_EQ(v.motor.definirCFOPDoItem(i, "000"), "5101");
  v.ctx.vTipoEmpresa = "S";
  v.produto("1").dsCFOPD = "5403";
  v.motor.definirProdutoAtual(v.produto("1"));
  EXPECT_EQ(v.motor.definirCFOPDoItem(i, "000"), "5405");
  v.ctx.aba = 1;
  v.ctx.tipoLancamento = 0;
  EXPECT_EQ(v.motor.definirCFOPDoItem(i, "000"), "5929");
  v.ctx.tipoLancamento = 2;
  v.ctx.natureza = 1;
  v.ctx.dest.UF = "RJ";
  v.produto("1").cstICMS = "060";
  v.motor.definirProdutoAtual(v.produto("1"));
  EXPECT_EQ(v.motor.definirCFOPDoItem(i, "060"), "2411");
}

// A recipient abroad: an export or import is an operation with the exterior and takes an export CFOP (the
// authority refuses an internal one with it, 733); a foreign buyer otherwise buys as an internal operation.
TEST(DefinirCfop, DestinatarioNoExterior) {
  struct Caso {
    int idDest;
    const char* fabricacao;
    const char* cfop;
    // Left at "EX" unless a row names a state. The last row puts SP here with idDest 3 and still
    // expects 7102, so idDest decides and not the state.
    const char* uf = "EX";
  };
  // The import declaration makes it an operation with the exterior before the recipient shows "EX".
  for (const Caso& c : {Caso{3, "T", "7102"}, Caso{3, "P", "7101"}, Caso{1, "T", "5102"}, Caso{1, "P", "5102"},
                        Caso{3, "T", "7102", "SP"}}) {
    Venda v;
    TItemNF& i = v.item("1", 1, 10);
    v.ctx.aba = 1;
    v.ctx.tipoLancamento = 1;
    v.ctx.dest.UF = c.uf;
    v.ctx.dest.idDest = c.idDest;
    v.produto("1").Fabricacao = c.fabricacao;
    v.motor.definirProdutoAtual(v.produto("1"));
    EXPECT_EQ(v.motor.definirCFOPDoItem(i, "000"), c.cfop) << c.idDest << " " << c.fabricacao;
  }
}
