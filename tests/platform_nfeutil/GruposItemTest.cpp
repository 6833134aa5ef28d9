// The stand-in's item builders: each item written as the whole-note writer writes it.
#include <gtest/gtest.h>

#include <QDateTime>

#include <functional>
#include <stdexcept>

#include "nfe/writer/NFeW.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

// Cuts one whole item, tags included, out of the note, so it can be compared as text with what
// GeraDet returns. The 6 is the length of the closing tag. When either tag is missing the result
// is an empty string, which makes the comparison fail instead of reading past the end.
QString item(const QString& xml, int n) {
  const QString ini = QStringLiteral("<det nItem=\"%1\">").arg(n);
  const qsizetype a = xml.indexOf(ini);
  const qsizetype b = xml.indexOf(QLatin1String("</det>"), a);
  return a < 0 || b < 0 ? QString() : xml.mid(a, b + 6 - a);
}

// Completes the caller's note in place with the header values and a payment, numbers the items and
// returns the text of the whole-note writer. The items must already be in Det, since the numbering
// and the writing happen here.
QString inteira(TNFe& nfe) {
  nfe.infNFe.Versao = 4.0;
  nfe.Ide.modelo = 55;
  nfe.Ide.cUF = 13;
  nfe.pag.New()->vPag = Currency::fromInt(1);  // the layout wants a payment
  // Numbers count from 1 in the order of insertion, which is what item() searches for and what the
  // tests pass to GeraDet.
  for (int i = 0; i < nfe.Det.Count(); ++i) nfe.Det[i]->Prod.nItem = i + 1;
  TNFeW w(nfe);
  w.GerarXml();
  // ADD_FAILURE marks the test as failed and lets it go on. The ASSERT macros would not compile
  // here, since they return without a value. The alerts are printed so that a refused field can be
  // found.
  if (w.Rejeitado()) ADD_FAILURE() << w.Alertas().join(QLatin1Char('\n')).toStdString();
  return w.Gerador().ArquivoFormatoXML;
}

Currency c(double v) { return Currency::fromDouble(v); }

// Sets the product fields that the items share and returns the product, so the caller can add what
// is particular to it. The literals must stay equal to those in the prod lambda and in the Simples
// test, or the comparisons fail.
TProd& produto(TDetCollectionItem* d, const char* codigo, const char* cfop) {
  TProd& p = d->Prod;
  p.cProd = QString::fromLatin1(codigo);
  p.cEAN = QStringLiteral("7891000315507");
  p.cEANTrib = p.cEAN;
  p.xProd = QStringLiteral("PRODUTO ") + p.cProd;
  p.NCM = QStringLiteral("22021000");
  p.CFOP = QString::fromLatin1(cfop);
  p.uCom = p.uTrib = QStringLiteral("UN");
  // The amounts agree with each other: 2 units at 0.505 make the 1.01 of vProd.
  p.qCom = p.qTrib = c(2);
  p.vUnCom = p.vUnTrib = 0.505;
  p.vProd = c(1.01);
  return p;
}

// Regime normal: an import with DI, II and IPI; fuel with ST, FCP and destination ICMS; a new car.
struct NotaNormal {
  TNFe nfe;
  QString xml;
  // The three items differ on purpose, so that each covers other optional groups. A value changed
  // here must change in the matching builder call of RegimeNormalIgualAoDaNotaInteira as well.
  NotaNormal() {
    nfe.Emit.CRT = TpcnCRT::crtRegimeNormal;
    TDetCollectionItem* a = nfe.Det.New();
    TProd& p = produto(a, "10", "3102");
    p.vDesc = c(0.01);
    p.xPed = QStringLiteral("PED-7");
    p.nItemPed = QStringLiteral("1");
    TDICollectionItem* di = p.DI.New();
    di->nDi = QStringLiteral("2301234567");
    di->dDi = QDateTime(QDate(2023, 6, 7), QTime(0, 0));
    di->xLocDesemb = QStringLiteral("SANTOS");
    di->UFDesemb = QStringLiteral("SP");
    di->dDesemb = QDateTime(QDate(2023, 6, 9), QTime(0, 0));
    di->vAFRMM = c(12.5);
    di->cExportador = QStringLiteral("EXP1");
    // The addition belongs to the DI, not to the product. The builder side mirrors this by passing
    // the GeraAdi text into GeraDI.
    TAdiCollectionItem* adi = di->adi.New();
    adi->nAdicao = 1;
    adi->nSeqAdi = 1;
    adi->cFabricante = QStringLiteral("FAB");
    a->Imposto.vTotTrib = c(3.5);
    a->Imposto.ICMS.orig = TpcnOrigemMercadoria::oeEstrangeiraImportacaoDireta;
    a->Imposto.ICMS.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
    // The taxes of this item are worked from the 1.01 base and rounded to cents: 18% gives 0.18,
    // 10% gives 0.10, 1.65% gives 0.02 and 7.6% gives 0.08.
    a->Imposto.ICMS.vBC = c(1.01);
    a->Imposto.ICMS.pICMS = c(18);
    a->Imposto.ICMS.vICMS = c(0.18);
    a->Imposto.IPI.CST = TpcnCstIpi::ipi50;
    a->Imposto.IPI.vBC = c(1.01);
    a->Imposto.IPI.pIPI = c(10);
    a->Imposto.IPI.vIPI = c(0.10);
    // Filled by position, in the same order as the arguments of GeraII in the test. The last
    // value, left at zero, is the 0 passed there.
    a->Imposto.II = {c(1.01), c(0.5), c(0.2), Currency()};
    a->Imposto.PIS = {TpcnCstPis::pis01, c(1.01), c(1.65), c(0.02), Currency(), Currency()};
    a->Imposto.COFINS.CST = TpcnCstCofins::cof01;
    a->Imposto.COFINS.vBC = c(1.01);
    a->Imposto.COFINS.pCOFINS = c(7.6);
    a->Imposto.COFINS.vCOFINS = c(0.08);
    // The bar at the end is kept on both sides, so the builder has to treat it exactly as the
    // whole-note writer does.
    a->infAdProd = QStringLiteral("LOTE IMPORTADO|");

    TDetCollectionItem* b = nfe.Det.New();
    TProd& f = produto(b, "20", "5656");
    f.comb.cProdANP = 320102001;
    f.comb.descANP = QStringLiteral("GASOLINA C COMUM");
    f.comb.UFcons = QStringLiteral("AM");
    TICMS& s = b->Imposto.ICMS;
    // This item sets the CST explicitly, while the imported item and the car rely on the default,
    // which the test matches with "00".
    s.CST = TpcnCSTIcms::cst10;
    s.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
    s.vBC = c(1.01);
    s.pICMS = c(12);
    s.vICMS = c(0.12);
    s.vBCFCP = c(1.01);
    s.pFCP = c(2);
    s.vFCP = c(0.02);
    // The substitution figures follow from the item's own ICMS: 1.01 plus 40% is 1.41, 18% of that
    // is 0.25, and taking off the 0.12 already charged leaves 0.13.
    s.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    s.pMVAST = c(40);
    s.vBCST = c(1.41);
    s.pICMSST = c(18);
    s.vICMSST = c(0.13);
    b->Imposto.PIS.CST = TpcnCstPis::pis04;
    b->Imposto.COFINS.CST = TpcnCstCofins::cof04;
    // Also by position, as in GeraICMSUFDest: 2% of 1.01 gives 0.02, and the 6 points between 18%
    // and 12% give 0.06, all of it for the destination because the share is 100.
    b->Imposto.ICMSUFDest = {c(1.01), c(1.01), c(2), c(18), c(12), c(100), c(0.02), c(0.06), Currency()};

    TDetCollectionItem* v = nfe.Det.New();
    TProd& carro = produto(v, "30", "5102");
    // Some of these fields are numbers in the model, such as anoMod and lota, yet GeraVeicProd
    // takes them as text. Both forms have to come out as the same XML.
    TveicProd& vp = carro.veicProd;
    vp.chassi = QStringLiteral("9BWZZZ377VT004251");
    vp.cCor = QStringLiteral("1");
    vp.xCor = QStringLiteral("PRATA");
    vp.pot = QStringLiteral("110");
    vp.Cilin = QStringLiteral("1598");
    vp.pesoL = QStringLiteral("1100");
    vp.pesoB = QStringLiteral("1150");
    vp.nSerie = QStringLiteral("1");
    vp.tpComb = QStringLiteral("16");
    vp.nMotor = QStringLiteral("MOT123");
    vp.CMT = QStringLiteral("1600");
    vp.dist = QStringLiteral("2600");
    vp.anoMod = 2024;
    vp.anoFab = 2023;
    vp.tpPint = QStringLiteral("M");
    vp.tpVeic = 6;
    vp.espVeic = 1;
    vp.VIN = QStringLiteral("N");
    vp.cMod = QStringLiteral("123456");
    vp.cCorDENATRAN = QStringLiteral("10");
    vp.lota = 5;
    vp.tpRest = 0;
    // Only the base is set, with no rate or amount, so the zeros that the writer prints for a bare
    // ICMS are compared too.
    v->Imposto.ICMS.vBC = c(1.01);
    v->Imposto.PIS.CST = TpcnCstPis::pis07;
    v->Imposto.COFINS.CST = TpcnCstCofins::cof07;
    // Has to stay last, because the writer sees only what is in the note at this moment.
    xml = inteira(nfe);
  }
};

}  // namespace

// Each item is built from the inside out: the tax and product groups first, then GeraImposto and
// GeraProd around them, then GeraDet. The result must equal the writer's item character for
// character, which covers tag order, decimals and omitted fields alike.
TEST(GruposItem, RegimeNormalIgualAoDaNotaInteira) {
  NotaNormal n;
  ASSERT_FALSE(n.xml.isEmpty());
  const auto u = CoUtil::Create();
  // Empty text stands for a value that was not given, or for a group that the item does not have.
  const QString s;
  // Takes only what differs between the three items; the rest repeats produto(). The especifico
  // slot receives the fuel or the vehicle group, and the medicine in the Simples test.
  auto prod = [&](const char* codigo, int cfop, double vDesc, const QString& di, const QString& especifico,
                  const QString& xPed, const QString& nItemPed) {
    // Quantities and unit prices travel as text. One price is written with a comma and padded
    // zeros, the other with a point, and both must be read as the 0.505 of the model.
    return u->GeraProd(QString::fromLatin1(codigo), QStringLiteral("7891000315507"),
                       QStringLiteral("PRODUTO ") + QString::fromLatin1(codigo), QStringLiteral("22021000"), s, s, s,
                       s, s, s, cfop, QStringLiteral("UN"), QStringLiteral("2"), QStringLiteral("0,5050000000"),
                       1.01, QStringLiteral("7891000315507"), QStringLiteral("UN"), QStringLiteral("2"),
                       QStringLiteral("0.505"), 0, 0, vDesc, 0, 1, di, s, especifico, xPed, nItemPed, s, s);
  };

  // Built before the DI because GeraDI takes it as finished XML, and refuses a DI without any.
  const QString adi = u->GeraAdi(1, 1, QStringLiteral("FAB"), 0);
  const QString di = u->GeraDI(QStringLiteral("2301234567"), QStringLiteral("2023-06-07"), QStringLiteral("SANTOS"),
                               QStringLiteral("SP"), QStringLiteral("2023-06-09"), 1, 12.5, 1, s, s,
                               QStringLiteral("EXP1"), adi);
  // Compared with a literal as well as with the writer, so a date that came out wrong on both
  // sides would still be caught.
  EXPECT_TRUE(di.contains(QStringLiteral("<dDI>2023-06-07</dDI>"))) << di.toStdString();
  // The groups are told apart by position alone. After vTotTrib come ICMS, IPI, II, PIS, an unused
  // slot, COFINS, another unused slot, ISSQN and ICMSUFDest. As they are all text, two swapped
  // arguments would still compile.
  const QString imposto1 = u->GeraImposto(
      3.5,
      u->GeraICMS(QStringLiteral("1"), QStringLiteral("00"), 3, 0, 1.01, 18, 0.18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
      u->GeraIPI(s, s, 0, s, QStringLiteral("50"), 1.01, 10, 0.10, 0, 0), u->GeraII(1.01, 0.5, 0.2, 0),
      u->GeraPIS(QStringLiteral("01"), 1.01, 1.65, 0.02, 0, 0), s,
      u->GeraCOFINS(QStringLiteral("01"), 1.01, 7.6, 0.08, 0, 0), s, s, s);
  const QString det1 = u->GeraDet(1, prod("10", 3102, 0.01, di, s, QStringLiteral("PED-7"), QStringLiteral("1")),
                                  imposto1, u->GeraInfAdProd(QStringLiteral("LOTE IMPORTADO|")), 0, 0);
  // Compared as std::string so that a failure prints both texts legibly.
  EXPECT_EQ(det1.toStdString(), item(n.xml, 1).toStdString());

  const QString comb = u->GeraComb(QStringLiteral("320102001"), QStringLiteral("GASOLINA C COMUM"), 0, 0, 0, 0, s, 0,
                                   QStringLiteral("AM"), 0, 0, 0, s);
  // The 3 and the 4 are the codes of the modBC and modBCST set in NotaNormal. IPI and II are built
  // with zeros here, as a caller would do for an item that has neither; a zero II comes back
  // empty.
  const QString imposto2 = u->GeraImposto(
      0,
      u->GeraICMS(QStringLiteral("0"), QStringLiteral("10"), 3, 0, 1.01, 12, 0.12, 4, 40, 0, 1.41, 18, 0.13, 0, 0, 0,
                  0, 0, 0, s, 0, 0, 0, 0, 0, 0, 1.01, 2, 0.02, 0, 0, 0, 0, 0, 0, 0),
      u->GeraIPI(s, s, 0, s, QStringLiteral("00"), 0, 0, 0, 0, 0), u->GeraII(0, 0, 0, 0),
      u->GeraPIS(QStringLiteral("04"), 0, 0, 0, 0, 0), s, u->GeraCOFINS(QStringLiteral("04"), 0, 0, 0, 0, 0), s, s,
      u->GeraICMSUFDest(1.01, 1.01, 2, 18, 12, 100, 0.02, 0.06, 0));
  const QString det2 = u->GeraDet(2, prod("20", 5656, 0, s, comb, s, s), imposto2, u->GeraInfAdProd(s), 0, 0);
  EXPECT_EQ(det2.toStdString(), item(n.xml, 2).toStdString());

  // Many neighbouring arguments are bare numbers in text, so only the order separates them. The
  // leading 1 and the "1" between "N" and "123456" have no assignment in NotaNormal and must agree
  // with the defaults of the model.
  const QString veiculo = u->GeraVeicProd(
      1, QStringLiteral("9BWZZZ377VT004251"), QStringLiteral("1"), QStringLiteral("PRATA"), QStringLiteral("110"),
      QStringLiteral("1598"), QStringLiteral("1100"), QStringLiteral("1150"), QStringLiteral("1"),
      QStringLiteral("16"), QStringLiteral("MOT123"), QStringLiteral("1600"), QStringLiteral("2600"),
      QStringLiteral("2024"), QStringLiteral("2023"), QStringLiteral("M"), QStringLiteral("6"), QStringLiteral("1"),
      QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("123456"), QStringLiteral("10"), QStringLiteral("5"),
      QStringLiteral("0"));
  // Here the IPI and II slots get empty text, where item 2 passes groups built with zeros. Both
  // ways have to match the writer for an item whose IPI was not touched.
  const QString imposto3 = u->GeraImposto(
      0,
      u->GeraICMS(QStringLiteral("0"), QStringLiteral("00"), 0, 0, 1.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, s,
                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
      s, s, u->GeraPIS(QStringLiteral("07"), 0, 0, 0, 0, 0), s, u->GeraCOFINS(QStringLiteral("07"), 0, 0, 0, 0, 0), s,
      s, s);
  const QString det3 = u->GeraDet(3, prod("30", 5102, 0, s, veiculo, s, s), imposto3, s, 0, 0);
  EXPECT_EQ(det3.toStdString(), item(n.xml, 3).toStdString());
}

// Same comparison for the simplified regime, with the groups that the other note lacks: CEST,
// medicine, lots, and the returned IPI.
TEST(GruposItem, SimplesComMedicamentoLotesEDevolucao) {
  TNFe nfe;
  nfe.Emit.CRT = TpcnCRT::crtSimplesNacional;
  TDetCollectionItem* d = nfe.Det.New();
  TProd& p = produto(d, "40", "5202");
  p.CEST = QStringLiteral("1300100");
  TmedCollectionItem* m = p.med.New();
  m->cProdANVISA = QStringLiteral("1234567890123");
  m->vPMC = c(45.9);
  // The lots differ in every value, the first being L1 with quantity 1 and January dates and the
  // second L2 with quantity 2 and February dates, so data mixed between them would show.
  for (int k = 1; k <= 2; ++k) {
    TRastroCollectionItem* r = p.rastro.New();
    r->nLote = QStringLiteral("L%1").arg(k);
    r->qLote = c(k);
    r->dFab = QDateTime(QDate(2023, k, 1), QTime(0, 0));
    r->dVal = QDateTime(QDate(2025, k, 1), QTime(0, 0));
  }
  d->Imposto.ICMS.CSOSN = TpcnCSOSNIcms::csosn101;
  d->Imposto.ICMS.pCredSN = c(1.25);
  d->Imposto.ICMS.vCredICMSSN = c(0.01);
  // The return values belong to the item itself, so the builder side passes them to GeraDet and
  // not to GeraImposto.
  d->pDevol = c(100);
  d->vIPIDevol = c(0.01);
  const QString xml = inteira(nfe);

  const auto u = CoUtil::Create();
  const QString s;
  const QDateTime z(QDate(2023, 1, 1), QTime(0, 0));
  // Groups that repeat are joined by the caller, in the order in which they are to appear, and
  // handed over as one text.
  const QString rastro =
      u->GeraRastro(QStringLiteral("L1"), 1, z, QDateTime(QDate(2025, 1, 1), QTime(0, 0)), s) +
      u->GeraRastro(QStringLiteral("L2"), 2, QDateTime(QDate(2023, 2, 1), QTime(0, 0)),
                    QDateTime(QDate(2025, 2, 1), QTime(0, 0)), s);
  EXPECT_LT(rastro.indexOf(QLatin1String("<nLote>L1")), rastro.indexOf(QLatin1String("<nLote>L2")));
  const QString med = u->GeraMed(QStringLiteral("1234567890123"), s, 45.9);
  // Called directly because this item needs CEST and lots, which the prod lambda of the other test
  // leaves empty. The quantity "2,0000" must print the same as the plain 2 of the model.
  const QString prod = u->GeraProd(QStringLiteral("40"), QStringLiteral("7891000315507"), QStringLiteral("PRODUTO 40"),
                                   QStringLiteral("22021000"), s, QStringLiteral("1300100"), s, s, s, s, 5202,
                                   QStringLiteral("UN"), QStringLiteral("2,0000"), QStringLiteral("0,505"), 1.01,
                                   QStringLiteral("7891000315507"), QStringLiteral("UN"), QStringLiteral("2"),
                                   QStringLiteral("0,505"), 0, 0, 0, 0, 1, s, s, med, s, s, s, rastro);
  // GeraICMS has no argument for the regime: the three digits of "101" select the CSOSN group,
  // where two digits such as "00" select a CST one.
  const QString imposto = u->GeraImposto(
      0,
      u->GeraICMS(QStringLiteral("0"), QStringLiteral("101"), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, s,
                  1.25, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
      u->GeraIPI(s, s, 0, s, QStringLiteral("00"), 0, 0, 0, 0, 0), s, u->GeraPIS(QStringLiteral("01"), 0, 0, 0, 0, 0),
      s, u->GeraCOFINS(QStringLiteral("01"), 0, 0, 0, 0, 0), s, s, s);
  EXPECT_EQ(u->GeraDet(1, prod, imposto, s, 100, 0.01).toStdString(), item(xml, 1).toStdString());
}

TEST(GruposItem, ValoresRecusados) {
  const auto u = CoUtil::Create();
  const QString s;
  // A valid ICMS, so that the refusal further down can only come from the ISSQN beside it. The
  // call with "77" repeats these arguments and changes just the code.
  const QString icms = u->GeraICMS(QStringLiteral("0"), QStringLiteral("00"), 3, 0, 1, 18, 0.18, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Goods carry ICMS, a service ISSQN: never both, never neither.
  EXPECT_THROW(u->GeraImposto(0, s, s, s, s, s, s, s, s, s), std::runtime_error);
  EXPECT_THROW(u->GeraImposto(0, icms, s, s, s, s, s, s, QStringLiteral("<ISSQN/>"), s), std::runtime_error);
  EXPECT_THROW(u->GeraICMS(QStringLiteral("0"), QStringLiteral("77"), 3, 0, 1, 18, 0.18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
               std::runtime_error);
  EXPECT_THROW(u->GeraPIS(s, 0, 0, 0, 0, 0), std::runtime_error);
  // The day-first date is what gets refused here. The next call has good dates and fails because
  // no addition was given.
  EXPECT_THROW(u->GeraDI(QStringLiteral("1"), QStringLiteral("07/06/2023"), s, QStringLiteral("SP"),
                         QStringLiteral("2023-06-07"), 1, 0, 1, s, s, s, QStringLiteral("<adi/>")),
               std::runtime_error);
  EXPECT_THROW(u->GeraDI(QStringLiteral("1"), QStringLiteral("2023-06-07"), s, QStringLiteral("SP"),
                         QStringLiteral("2023-06-07"), 1, 0, 1, s, s, s, s),
               std::runtime_error);
  EXPECT_THROW(u->GeraRastro(s, 1, QDateTime(), QDateTime(), s), std::runtime_error);
  EXPECT_THROW(u->GeraComb(s, s, 0, 0, 0, 0, s, 0, QStringLiteral("AM"), 0, 0, 0, s), std::runtime_error);
  // 991 is one past the 990 items that a note may hold.
  EXPECT_THROW(u->GeraDet(991, QStringLiteral("<prod/>"), QStringLiteral("<imposto/>"), s, 0, 0), std::runtime_error);
  // The quantity "um" is not a number, and must raise an error rather than be written as zero.
  EXPECT_THROW(u->GeraProd(s, s, s, s, s, s, s, s, s, s, 5102, QStringLiteral("UN"), QStringLiteral("um"),
                           QStringLiteral("1"), 1, s, QStringLiteral("UN"), QStringLiteral("1"), QStringLiteral("1"), 0,
                           0, 0, 0, 1, s, s, s, s, s, s, s),
               std::runtime_error);
  // All-zero II outside an import: the layout wants none.
  EXPECT_TRUE(u->GeraII(0, 0, 0, 0).isEmpty());
  // Plain text is escaped by the builder, unlike the ready-made groups, which go in as they are.
  EXPECT_EQ(u->GeraInfAdProd(QStringLiteral("A & B")), QStringLiteral("<infAdProd>A &amp; B</infAdProd>"));
  EXPECT_TRUE(u->GeraInfAdProd(s).isEmpty());
}

// The item's groups share one model per thread: a group's XML must not carry what the groups before
// it set (the regime of an ICMS, the default EAN or IPI framing code the writer fills in).
TEST(GruposItem, GrupoNaoDependeDosAnteriores) {
  const auto u = CoUtil::Create();
  const QString s;
  // Neighbours are chosen to disturb each other: two regimes of ICMS, IPI without and with a
  // framing code, a product without and with an EAN. The lambdas hold u and s by reference and run
  // inside this test only.
  const std::function<QString()> grupos[] = {
      [&] {
        return u->GeraICMS(QStringLiteral("0"), QStringLiteral("101"), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, s, 1.25, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      },
      [&] {
        return u->GeraICMS(QStringLiteral("0"), QStringLiteral("00"), 3, 0, 1.01, 18, 0.18, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      },
      [&] { return u->GeraIPI(s, s, 0, s, QStringLiteral("50"), 1.01, 10, 0.10, 0, 0); },
      [&] { return u->GeraIPI(s, s, 0, QStringLiteral("123"), QStringLiteral("50"), 1.01, 10, 0.10, 0, 0); },
      [&] {
        return u->GeraProd(QStringLiteral("1"), s, QStringLiteral("SEM CODIGO"), QStringLiteral("22021000"), s, s, s,
                           s, s, s, 5102, QStringLiteral("UN"), QStringLiteral("1"), QStringLiteral("1"), 1, s,
                           QStringLiteral("UN"), QStringLiteral("1"), QStringLiteral("1"), 0, 0, 0, 0, 1, s, s, s, s, s,
                           s, s);
      },
      [&] {
        return u->GeraProd(QStringLiteral("2"), QStringLiteral("7891000315507"), QStringLiteral("COM CODIGO"),
                           QStringLiteral("22021000"), s, s, s, s, s, s, 5102, QStringLiteral("UN"),
                           QStringLiteral("1"), QStringLiteral("1"), 1, QStringLiteral("7891000315507"),
                           QStringLiteral("UN"), QStringLiteral("1"), QStringLiteral("1"), 0, 0, 0, 0, 1, s, s, s, s, s,
                           s, s);
      },
      [&] { return u->GeraInfAdProd(QStringLiteral("TEXTO")); },
  };
  QStringList emOrdem, inversa;
  for (const auto& g : grupos) emOrdem << g();
  // Runs the groups backwards but prepends each result, so both lists have the same order. The IPI
  // without a framing code, for example, follows the ICMS in the first pass and the IPI with 123
  // in the second; a leftover 123 would make the lists differ.
  for (auto g = std::rbegin(grupos); g != std::rend(grupos); ++g) inversa.prepend((*g)());
  EXPECT_EQ(emOrdem, inversa);
  // Equal lists alone would not show that the groups are right, so each kind is also checked for
  // its own mark. With no framing code given, 999 is written.
  EXPECT_TRUE(emOrdem[0].contains(QLatin1String("<ICMSSN101>"))) << emOrdem[0].toStdString();
  EXPECT_TRUE(emOrdem[1].contains(QLatin1String("<ICMS00>"))) << emOrdem[1].toStdString();
  EXPECT_TRUE(emOrdem[2].contains(QLatin1String("<cEnq>999</cEnq>")));
  EXPECT_TRUE(emOrdem[3].contains(QLatin1String("<cEnq>123</cEnq>")));
  EXPECT_TRUE(emOrdem[5].contains(QLatin1String("<cEAN>7891000315507</cEAN>")));
}
