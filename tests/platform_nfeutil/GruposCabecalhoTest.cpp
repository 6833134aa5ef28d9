// The stand-in's header groups: written as the whole-note writer writes them, values in their places.
#include <gtest/gtest.h>

#include <QDateTime>

#include <stdexcept>

#include "nfe/writer/NFeW.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

// Cuts out the first group of that name, both tags included, or gives an empty text when either is
// missing. With the opening tag at 3 and a closing tag of 4 characters at 7, the length is 7 + 4 -
// 3 = 8. An opening tag with attributes is not found.
QString grupo(const QString& xml, const QString& tag) {
  const qsizetype ini = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
  const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
  const qsizetype f = xml.indexOf(fim, ini);
  return ini < 0 || f < 0 ? QString() : xml.mid(ini, f + fim.size() - ini);
}

// A note of Manaus (an hour behind Brasília) with its header filled, by the whole-note writer.
struct NotaInteira {
  // Stays accessible beside the XML, so the test can pass the same cNF, natOp, cDV and verProc to
  // the single-group functions instead of writing them twice.
  TNFe nfe;
  QString xml;
  NotaInteira() {
    nfe.infNFe.Versao = 4.0;
    TIde& i = nfe.Ide;
    i.cUF = 13;
    i.cNF = 4711;
    i.natOp = QStringLiteral("VENDA DE MERCADORIA");
    i.modelo = 55;
    i.serie = 1;
    i.nNF = 123;
    // Chosen so that an hour matters: 23:10 on 30 April at -04:00 is already 00:10 on 1 May in
    // Brasília. A conversion to that zone would change the day and the month, not just the hour.
    i.dEmi = QDateTime::fromString(QStringLiteral("2021-04-30T23:10:05-04:00"), Qt::ISODate);
    i.dSaiEnt = i.dEmi;
    i.tpNF = TpcnTipoNFe::tnSaida;
    i.cMunFG = 1302603;
    i.tpImp = TpcnTipoImpressao::tiRetrato;
    i.finNFe = TpcnFinalidadeNFe::fnNormal;
    i.indFinal = TpcnConsumidorFinal::cfConsumidorFinal;
    i.indPres = TpcnPresencaComprador::pcPresencial;
    i.verProc = QStringLiteral("Quelvar 1.0");
    i.tpAmb = TpcnTipoAmbiente::taProducao;
    TEmit& e = nfe.Emit;
    e.CNPJCPF = QStringLiteral("11222333000181");
    e.xNome = QStringLiteral("LOJA & CIA LTDA");
    e.xFant = QStringLiteral("LOJA");
    // Filled by position, as is EnderDest below, so the order of the address fields counts. The
    // empty third value is an absent complement.
    e.EnderEmit = {QStringLiteral("RUA A"), QStringLiteral("10"), QString(), QStringLiteral("CENTRO"), 1302603,
                   QStringLiteral("MANAUS"), QStringLiteral("AM"), 69000000, 1058, QStringLiteral("BRASIL"),
                   QStringLiteral("(92) 3333-4444")};
    e.IE = QStringLiteral("041234567");
    e.CRT = TpcnCRT::crtSimplesNacional;
    TDest& d = nfe.Dest;
    d.CNPJCPF = QStringLiteral("12345678909");
    d.xNome = QStringLiteral("JOSE DA SILVA");
    d.EnderDest = {QStringLiteral("RUA B"), QStringLiteral("S/N"), QString(), QStringLiteral("CENTRO"), 1302603,
                   QStringLiteral("MANAUS"), QStringLiteral("AM"), 69000001, 1058, QStringLiteral("BRASIL"), QString()};
    d.indIEDest = TpcnindIEDest::inNaoContribuinte;
    nfe.pag.New()->vPag = Currency::fromInt(10);
    // The writer works on the filled note, so all fields have to be set before GerarXml. The text
    // is copied out because w ends with the constructor.
    TNFeW w(nfe);
    w.GerarXml();
    xml = w.Gerador().ArquivoFormatoXML;
  }
};

// Compares each group with the one cut from a whole note, so both ways of writing must agree in
// element order, padding and omitted fields. A change in the writer has to show up here on both
// sides.
TEST(GruposCabecalho, IgualAoDaNotaInteira) {
  NotaInteira n;
  ASSERT_FALSE(n.xml.isEmpty());
  const auto u = CoUtil::Create();
  const TIde& i = n.nfe.Ide;
  const QString dh = QStringLiteral("2021-04-30T23:10:05-04:00");
  // The numeric codes repeat the enumerations set in NotaInteira, and dh is passed twice because
  // dSaiEnt was made equal to dEmi.
  const QString ide = u->GeraIde(13, i.cNF, i.natOp, 55, 1, 123, dh, dh, 1, 1, QStringLiteral("1302603"), QString(),
                                 1, 1, i.cDV, 1, 1, 1, 1, 0, i.verProc, QString(), QString());
  // Converted to std::string so that a mismatch is printed by gtest as readable text.
  EXPECT_EQ(ide.toStdString(), grupo(n.xml, QStringLiteral("ide")).toStdString());
  EXPECT_TRUE(ide.contains(QStringLiteral("<dhEmi>2021-04-30T23:10:05-04:00</dhEmi>"))) << ide.toStdString();
  EXPECT_FALSE(ide.contains(QStringLiteral("indIntermed")));

  // The CNPJ goes in with punctuation while the whole note holds bare digits; equality shows that
  // the punctuation is removed.
  const QString emitente = u->GeraEmit(
      QStringLiteral("11.222.333/0001-81"), QString(), QStringLiteral("LOJA & CIA LTDA"), QStringLiteral("LOJA"),
      QStringLiteral("RUA A"), QStringLiteral("10"), QString(), QStringLiteral("CENTRO"), QStringLiteral("1302603"),
      QStringLiteral("MANAUS"), QStringLiteral("AM"), QStringLiteral("69000000"), QStringLiteral("1058"),
      QStringLiteral("BRASIL"), QStringLiteral("(92) 3333-4444"), QStringLiteral("041234567"), QString(), QString(),
      QString(), QStringLiteral("1"));
  EXPECT_EQ(emitente.toStdString(), grupo(n.xml, QStringLiteral("emit")).toStdString());
  EXPECT_TRUE(emitente.contains(QStringLiteral("LOJA &amp; CIA LTDA")));

  // The document sits in the second place, that of a CPF, and the 9 corresponds to
  // inNaoContribuinte in the whole note.
  const QString dest = u->GeraDest(
      QString(), QStringLiteral("12345678909"), QString(), QStringLiteral("JOSE DA SILVA"), QStringLiteral("RUA B"),
      QStringLiteral("S/N"), QString(), QStringLiteral("CENTRO"), QStringLiteral("1302603"), QStringLiteral("MANAUS"),
      QStringLiteral("AM"), QStringLiteral("69000001"), QStringLiteral("1058"), QStringLiteral("BRASIL"), QString(),
      QStringLiteral("9"), QString(), QString(), QString(), QString());
  EXPECT_EQ(dest.toStdString(), grupo(n.xml, QStringLiteral("dest")).toStdString());
}

TEST(GruposCabecalho, IntermediadorEReferenciasNoLugar) {
  const auto u = CoUtil::Create();
  // Three kinds of reference are joined into one text for the header. The key loses its outer
  // spaces, the paper note gets model 01 without being told, and the ECF number 1 is filled to
  // 001.
  const QString refs = u->GeraRefNFe(QStringLiteral(" 13210411222333000181650010000001231000000123 ")) +
                       u->GeraRefNF(13, QStringLiteral("2104"), QStringLiteral("11222333000181"), 1, 2, 10) +
                       u->GeraRefECF(QStringLiteral("2D"), 1, 123456);
  EXPECT_EQ(refs, QStringLiteral("<NFref><refNFe>13210411222333000181650010000001231000000123</refNFe></NFref>"
                                 "<NFref><refNF><cUF>13</cUF><AAMM>2104</AAMM><CNPJ>11222333000181</CNPJ>"
                                 "<mod>01</mod><serie>2</serie><nNF>10</nNF></refNF></NFref>"
                                 "<NFref><refECF><mod>2D</mod><nECF>001</nECF><nCOO>123456</nCOO></refECF></NFref>"));
  const QString dh = QStringLiteral("2021-04-30T10:00:00-04:00");
  // The departure time is left empty on purpose, and the last argument is the intermediary flag
  // that GeraIde lacks.
  const QString ide = u->GeraIdeIntermed(13, 4711, QStringLiteral("DEVOLUCAO"), 55, 1, 9, dh, QString(), 0, 1,
                                         QStringLiteral("1302603"), refs, 1, 1, 3, 2, 4, 0, 1, 0,
                                         QStringLiteral("Quelvar"), QString(), QString(), 0);
  // The code is filled to eight digits: 4711 becomes 00004711.
  EXPECT_TRUE(ide.contains(QStringLiteral("<cNF>00004711</cNF>")));
  EXPECT_TRUE(ide.contains(QStringLiteral("<cDV>3</cDV>")));
  // Zero is a real answer here and must be written, unlike an empty text, which leaves its element
  // out.
  EXPECT_TRUE(ide.contains(QStringLiteral("<indIntermed>0</indIntermed>")));
  EXPECT_FALSE(ide.contains(QStringLiteral("dhSaiEnt")));
  // The references must stay the last thing in the group and go in as they are; escaping them
  // again would break the markup they already hold.
  EXPECT_TRUE(ide.endsWith(refs + QStringLiteral("</ide>"))) << ide.toStdString();
}

TEST(GruposCabecalho, ConsumidorEntregaEDownload) {
  const auto u = CoUtil::Create();
  const QString n;
  // With nothing filled the group vanishes altogether instead of leaving an empty element, so a
  // caller can append the result without testing it.
  EXPECT_TRUE(u->GeraDest(n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n).isEmpty());
  // One document is enough for the group to appear, and the taxpayer indicator then falls back to
  // 9.
  EXPECT_EQ(u->GeraDest(n, QStringLiteral("12345678909"), n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n),
            QStringLiteral("<dest><CPF>12345678909</CPF><indIEDest>9</indIEDest></dest>"));
  EXPECT_TRUE(u->GeraEntrega(n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n).isEmpty());
  const QString entrega =
      u->GeraEntrega(QStringLiteral("11222333000181"), n, QStringLiteral("DEPOSITO"), QStringLiteral("RUA C"),
                     QStringLiteral("5"), n, QStringLiteral("DISTRITO"), QStringLiteral("1302603"),
                     QStringLiteral("MANAUS"), QStringLiteral("AM"), QStringLiteral("69075000"), QStringLiteral("1058"),
                     QStringLiteral("BRASIL"), n, n, n);
  EXPECT_TRUE(entrega.startsWith(QStringLiteral("<entrega><CNPJ>11222333000181</CNPJ><xNome>DEPOSITO</xNome>")));
  EXPECT_TRUE(entrega.contains(QStringLiteral("<CEP>69075000</CEP>")));
  EXPECT_EQ(u->GeraAutXML(n, QStringLiteral("12345678909")),
            QStringLiteral("<autXML><CPF>12345678909</CPF></autXML>"));
}

// Bad values throw instead of returning an empty text, which already means that the group is
// absent.
TEST(GruposCabecalho, ValorRecusadoLevantaErro) {
  const auto u = CoUtil::Create();
  const QString dh = QStringLiteral("2021-04-30T10:00:00-04:00"), n;
  // This call and the next differ in two arguments: the code 42 here, and there a date written day
  // first in place of the ISO form with an offset.
  EXPECT_THROW(u->GeraIde(13, 1, n, 55, 1, 1, dh, n, 1, 1, n, n, 1, 42, 1, 1, 1, 1, 1, 0, n, n, n), std::runtime_error);
  EXPECT_THROW(u->GeraIde(13, 1, n, 55, 1, 1, QStringLiteral("30/04/2021"), n, 1, 1, n, n, 1, 1, 1, 1, 1, 1, 1, 0, n,
                          n, n),
               std::runtime_error);
  EXPECT_THROW(u->GeraRefECF(QStringLiteral("XX"), 1, 1), std::runtime_error);
}

}  // namespace
