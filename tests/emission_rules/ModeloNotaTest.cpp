// What the note model's constructors clean as they store.
#include <gtest/gtest.h>

#include "emission/model/Nota.h"

using namespace nota;

namespace {

// Novo returns a cleaned copy of what it is given. Accents are folded, and the ampersand becomes a
// blank between the two already there, hence three blanks in the name. The NCM loses its dots and
// outer blanks.
TEST(ModeloNota, DescontoComDuasCasas) {
  TProduto400 p;
  p._vDesc = 12.3456;
  p._xProd = QStringLiteral("Pão & Café");
  p._NCM = QStringLiteral(" 2106.90.90 ");
  const auto r = TProduto400::Novo(p);
  EXPECT_DOUBLE_EQ(r->_vDesc, 12.35);
  EXPECT_EQ(r->_xProd, QStringLiteral("Pao   Cafe"));
  EXPECT_EQ(r->_NCM, QStringLiteral("21069090"));
  TtotalICMS400 t;
  t._vDesc = 0.005;
  EXPECT_DOUBLE_EQ(TtotalICMS400::Novo(t)->_vDesc, 0.01) << "half away from zero";
}

// With CST 51 the base is zeroed when the ICMS is zero or negative; 5 of ICMS keeps the base of
// 100, and so does CST 00 without ICMS. The 33 given as _pDif ends as 0 in all four rows.
TEST(ModeloNota, BaseDoCst51SemIcms) {
  struct {
    const char* cst;
    double vICMS, base;
  } casos[] = {{"51", 0, 0}, {"51", -1, 0}, {"51", 5, 100}, {"00", 0, 100}};
  for (const auto& c : casos) {
    Ticms400 i;
    i._CST = QString::fromLatin1(c.cst);
    i._vBC = 100;
    i._vICMS = c.vICMS;
    i._pDif = 33;
    const auto r = Ticms400::Novo(i);
    EXPECT_DOUBLE_EQ(r->_vBC, c.base) << c.cst << " " << c.vICMS;
    EXPECT_DOUBLE_EQ(r->_pDif, 0);
  }
}

TEST(ModeloNota, InformacaoComplementar) {
  // Runs of blanks are halved rather than reduced to one: three and four blanks both leave two.
  EXPECT_EQ(TInfAdic2G::TrimPalavra(QStringLiteral("a   b    c")), QStringLiteral("a  b  c"));
  // Each pair of blanks becomes one and the last is trimmed: 2000 letters + 1999 blanks = 3999.
  // Cutting to 5000 before collapsing would leave fewer, so the order matters.
  const QString longo = QStringLiteral("x  ").repeated(2000);  // 6000 characters
  const auto i = TInfAdic2G::Novo({}, longo, {}, {}, {});
  EXPECT_EQ(i->_infCpl.size(), 3999) << "blanks collapsed, then trimmed";
  const auto cortado = TInfAdic2G::Novo({}, QStringLiteral("é").repeated(6000), {}, {}, {});
  EXPECT_EQ(cortado->_infCpl, QStringLiteral("e").repeated(5000));
}

TEST(ModeloNota, EmitenteEDestinatario) {
  TEmitente2G e;
  e._CNPJ = QStringLiteral("12.345.678/0001-95");
  e._IE = QStringLiteral("06.200.000-0");
  e._xNome = QStringLiteral("Comércio <Ltda>");
  const auto r = TEmitente2G::Novo(e);
  EXPECT_EQ(r->_CNPJ, QStringLiteral("12345678000195"));
  EXPECT_EQ(r->_IE, QStringLiteral("062000000"));
  // Angle brackets turn into blanks, and the name is not trimmed afterwards, so the closing one
  // leaves a trailing blank.
  EXPECT_EQ(r->_xNome, QStringLiteral("Comercio  Ltda "));

  // The arguments go by position and most are empty, so a shifted one could still compile. The
  // distinct values 7, 1 and 2 make such a shift visible in the checks.
  const auto d = TDestinatario2G::NovoDestinatario(
      {}, QStringLiteral("123.456.789-09"), {}, QStringLiteral("José"), {}, {}, {}, {}, {}, {},
      QStringLiteral("AM"), {}, {}, {}, QStringLiteral("(92) 3333-4444"), QStringLiteral("9"), {}, {}, {}, {},
      {}, QStringLiteral("7"), {}, {}, {}, true, 1, 2, true);
  EXPECT_EQ(d->_CPF, QStringLiteral("12345678909"));
  EXPECT_EQ(d->_xNome, QStringLiteral("Jose"));
  EXPECT_EQ(d->_fone, QStringLiteral("9233334444"));
  EXPECT_EQ(d->_CODIGO, QStringLiteral("7"));
  EXPECT_TRUE(d->_comprarAPrazo && d->_naoContribuinteICMS);
  EXPECT_EQ(d->_idDest, 2);
}

}  // namespace
