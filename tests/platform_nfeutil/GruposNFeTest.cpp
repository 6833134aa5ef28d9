// The stand-in's group builders: written as the whole-note writer writes them, values in their places.
#include <gtest/gtest.h>

#include <QDateTime>

#include <cstring>
#include <stdexcept>

#include "nfe/writer/NFeW.h"
#include "platform/nfeutil/GruposNFe.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

// Returns the first group with this tag, including both tags, or an empty string when one of them
// is missing. The opening tag is matched with its closing bracket, so this works just for tags
// without attributes, and "emit" cannot match a longer name that begins the same way.
QString grupo(const QString& xml, const QString& tag) {
  const qsizetype ini = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
  const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
  const qsizetype f = xml.indexOf(fim, ini);
  return ini < 0 || f < 0 ? QString() : xml.mid(ini, f + fim.size() - ini);
}

// A note of Manaus (an hour behind Brasília) with its header filled, by the whole-note writer.
struct NotaInteira {
  TNFe nfe;
  QString xml;
  // Fills at least one value in each group that the tests compare, then writes the note once. The
  // builder calls below repeat these values as literals, so the two places have to change
  // together.
  NotaInteira() {
    nfe.infNFe.Versao = 4.0;
    TIde& i = nfe.Ide;
    i.cUF = 13;
    i.cNF = 4711;
    i.natOp = QStringLiteral("VENDA DE MERCADORIA");
    i.modelo = 55;
    i.serie = 1;
    i.nNF = 123;
    // Chosen close to midnight: 23:10:05 at -04:00 is already 00:10:05 of 1 May in Brasília. Any
    // conversion to another offset would change the day as well as the hour and break the
    // comparison.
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
    // The model has a single field for CNPJ or CPF, while the builders take them as two arguments
    // and leave the unused one empty.
    e.CNPJCPF = QStringLiteral("11222333000181");
    e.xNome = QStringLiteral("LOJA & CIA LTDA");
    e.xFant = QStringLiteral("LOJA");
    // Filled by position, with the empty text in the place of the complement. The postal code and
    // the country are numbers here and text in GeraEmit.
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
    TICMSTot& t = nfe.Total.ICMSTot;
    t.vBC = Currency::fromInt(100);
    t.vICMS = Currency::fromInt(18);
    t.vProd = Currency::fromInt(130);
    t.vDesc = Currency::fromDouble(12.35);
    // The total agrees with the lines above: 130 less 12.35 is 117.65.
    t.vNF = Currency::fromDouble(117.65);
    t.vTotTrib = Currency::fromDouble(3.5);
    t.vFCP = Currency::fromInt(2);
    t.vIPIDevol = Currency::fromDouble(0.01);
    nfe.Transp.modFrete = TpcnModalidadeFrete::mfContaDestinatario;
    nfe.Transp.Transporta = {QStringLiteral("11222333000181"), QStringLiteral("TRANSPORTES RIO"),
                             QStringLiteral("041234567"), QStringLiteral("RUA D, 1"), QStringLiteral("MANAUS"),
                             QStringLiteral("AM")};
    nfe.Transp.veicTransp = {QStringLiteral("ABC1D23"), QStringLiteral("AM"), QString()};
    TVolCollectionItem* vol = nfe.Transp.Vol.New();
    vol->qVol = 2;
    vol->esp = QStringLiteral("CAIXA");
    vol->pesoL = Currency::fromDouble(10.5);
    vol->pesoB = Currency::fromDouble(11.25);
    // Seals are a list inside the volume, whereas GeraVol receives the seal as plain text.
    vol->Lacres.New()->nLacre = QStringLiteral("L1");
    nfe.Cobr.Fat = {QStringLiteral("123"), Currency::fromInt(30), Currency(), Currency::fromInt(30)};
    // Gives 001 due on 2021-06-30 and 002 due on 2021-07-30, 15 each, which together make the 30
    // of the invoice.
    for (int k = 1; k <= 2; ++k) {
      TDupCollectionItem* d = nfe.Cobr.Dup.New();
      d->nDup = QStringLiteral("00%1").arg(k);
      d->dVenc = QDateTime(QDate(2021, 5 + k, 30), QTime());
      d->vDup = Currency::fromInt(15);
    }
    // The cash payment sets nothing but its amount, so the writer falls back on the model's
    // defaults. The builder side has to state the same thing with an empty indicator and the code
    // "01".
    TpagCollectionItem* dinheiro = nfe.pag.New();
    dinheiro->vPag = Currency::fromInt(100);
    TpagCollectionItem* cartao = nfe.pag.New();
    cartao->indPag = TpcnIndicadorPagamento::ipPrazo;
    cartao->tPag = TpcnFormaPagamento::fpCartaoCredito;
    cartao->vPag = Currency::fromDouble(30.5);
    cartao->tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    cartao->CNPJ = QStringLiteral("01027058000191");
    cartao->tBand = TpcnBandeiraCartao::bcVisa;
    cartao->cAut = QStringLiteral("A1B2");
    // The two payments less this change do not add up to vNF. The tests compare text, not sums;
    // the change is there so that its tag gets written.
    nfe.pag.vTroco = Currency::fromInt(50);
    nfe.InfAdic.infCpl = QStringLiteral("ENTREGAR <A TARDE>");
    nfe.exporta.UFSaidaPais = QStringLiteral("AM");
    nfe.exporta.xLocExporta = QStringLiteral("PORTO DE MANAUS");
    nfe.infRespTec = {QStringLiteral("11222333000181"), QStringLiteral("SUPORTE"), QStringLiteral("a@b.com.br"),
                      QStringLiteral("9233334444"), 0, QString()};
    TNFeW w(nfe);
    // The identifier and the key are given to the writer, not to the note, whose infRespTec leaves
    // them as 0 and empty. They must be set before GerarXml, which writes the group.
    w.IdCSRT = 1;
    w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    w.GerarXml();
    xml = w.Gerador().ArquivoFormatoXML;
  }
};

// Compares the three header groups with those of the whole note, character for character.
TEST(GruposCabecalho, IgualAoDaNotaInteira) {
  NotaInteira n;
  ASSERT_FALSE(n.xml.isEmpty());
  const auto u = CoUtil::Create();
  // Read after the writer has run. The fixture does not set cDV, so the builder is given whatever
  // value the note holds by now.
  const TIde& i = n.nfe.Ide;
  const QString dh = QStringLiteral("2021-04-30T23:10:05-04:00");
  const QString ide = u->GeraIde(13, i.cNF, i.natOp, 55, 1, 123, dh, dh, 1, 1, QStringLiteral("1302603"), QString(),
                                 1, 1, i.cDV, 1, 1, 1, 1, 0, i.verProc, QString(), QString());
  EXPECT_EQ(ide.toStdString(), grupo(n.xml, QStringLiteral("ide")).toStdString());
  // Literal checks beside the comparison: the offset must survive as it was given, and indIntermed
  // must stay out, since it is GeraIdeIntermed that writes it.
  EXPECT_TRUE(ide.contains(QStringLiteral("<dhEmi>2021-04-30T23:10:05-04:00</dhEmi>"))) << ide.toStdString();
  EXPECT_FALSE(ide.contains(QStringLiteral("indIntermed")));

  // The CNPJ comes with punctuation here and without it in the note, so equality shows that the
  // builder strips it. The ampersand goes in raw and must come out escaped once.
  const QString emitente = u->GeraEmit(
      QStringLiteral("11.222.333/0001-81"), QString(), QStringLiteral("LOJA & CIA LTDA"), QStringLiteral("LOJA"),
      QStringLiteral("RUA A"), QStringLiteral("10"), QString(), QStringLiteral("CENTRO"), QStringLiteral("1302603"),
      QStringLiteral("MANAUS"), QStringLiteral("AM"), QStringLiteral("69000000"), QStringLiteral("1058"),
      QStringLiteral("BRASIL"), QStringLiteral("(92) 3333-4444"), QStringLiteral("041234567"), QString(), QString(),
      QString(), QStringLiteral("1"));
  EXPECT_EQ(emitente.toStdString(), grupo(n.xml, QStringLiteral("emit")).toStdString());
  EXPECT_TRUE(emitente.contains(QStringLiteral("LOJA &amp; CIA LTDA")));

  // The CNPJ slot is empty and the CPF comes second. The "9" is the code of the non-contributor
  // set in the fixture.
  const QString dest = u->GeraDest(
      QString(), QStringLiteral("12345678909"), QString(), QStringLiteral("JOSE DA SILVA"), QStringLiteral("RUA B"),
      QStringLiteral("S/N"), QString(), QStringLiteral("CENTRO"), QStringLiteral("1302603"), QStringLiteral("MANAUS"),
      QStringLiteral("AM"), QStringLiteral("69000001"), QStringLiteral("1058"), QStringLiteral("BRASIL"), QString(),
      QStringLiteral("9"), QString(), QString(), QString(), QString());
  EXPECT_EQ(dest.toStdString(), grupo(n.xml, QStringLiteral("dest")).toStdString());
}

// The same comparison for the groups that close the note, which are mostly assembled from smaller
// ones built first.
TEST(GruposFechamento, IgualAoDaNotaInteira) {
  NotaInteira n;
  ASSERT_FALSE(n.xml.isEmpty());
  const auto u = CoUtil::Create();
  // Finds the group by its tag in the whole note, so the name passed must be that of the outermost
  // element the builder returns.
  auto igual = [&](const QString& grupoDoUtil, const char* tag) {
    EXPECT_EQ(grupoDoUtil.toStdString(), grupo(n.xml, QString::fromLatin1(tag)).toStdString());
  };
  // The carrier, the vehicle and the volume go in as finished XML. The empty slots between them
  // are groups this note does not have, and only position tells one from another.
  const QString transp = u->GeraTransp(
      QStringLiteral("1"),
      u->GeraTransporta(QStringLiteral("11222333000181"), QString(), QStringLiteral("TRANSPORTES RIO"),
                        QStringLiteral("041234567"), QStringLiteral("RUA D, 1"), QStringLiteral("MANAUS"),
                        QStringLiteral("AM")),
      QString(), u->GeraVeicTransp(QStringLiteral("ABC1D23"), QStringLiteral("AM"), QString()), QString(), QString(),
      QString(), u->GeraVol(2, QStringLiteral("CAIXA"), QString(), QString(), 10.5, 11.25, QStringLiteral("L1")));
  igual(transp, "transp");
  // All amounts are plain numbers in a fixed order, so a swap would compile. The fixture gives the
  // filled ones different values, which makes two exchanged fields visible.
  igual(u->GeraTotal(u->GeraICMSTot(100, 18, 0, 0, 130, 0, 0, 12.35, 0, 0, 0, 0, 0, 117.65, 3.5, 0, 0, 0, 0, 2, 0, 0,
                                    0.01),
                     QString(), QString()),
        "total");
  // Instalments are joined in order of due date and passed as one text, just as the payments are
  // further down.
  const QString dups = u->GeraDup(QStringLiteral("001"), QDateTime(QDate(2021, 6, 30), QTime()), 15) +
                       u->GeraDup(QStringLiteral("002"), QDateTime(QDate(2021, 7, 30), QTime()), 15);
  igual(u->GeraCobr(QStringLiteral("123"), 30, 0, 30, dups), "cobr");
  const QString detPag =
      u->GeraDetPag(QString(), QStringLiteral("01"), QString(), 100, QString(), QString(), QString(), QString()) +
      u->GeraDetPag(QStringLiteral("1"), QStringLiteral("03"), QString(), 30.5, QStringLiteral("2"),
                    QStringLiteral("01027058000191"), QStringLiteral("01"), QStringLiteral("A1B2"));
  igual(u->GeraPag(detPag, 50), "pag");
  igual(u->GeraInfAdic(QString(), QStringLiteral("ENTREGAR <A TARDE>"), QString(), QString(), QString()), "infAdic");
  igual(u->GeraExporta(QStringLiteral("AM"), QStringLiteral("PORTO DE MANAUS"), QString()), "exporta");
  // Takes the 44 characters of the access key that follow the 7 characters of the Id prefix. The
  // builder needs the key of this very note, or its hash would differ from the writer's.
  const QString chave = n.xml.mid(n.xml.indexOf(QLatin1String("Id=\"NFe")) + 7, 44);
  const QString resp = u->GeraInfRespTec(QStringLiteral("11222333000181"), QStringLiteral("SUPORTE"),
                                         QStringLiteral("a@b.com.br"), QStringLiteral("9233334444"), QStringLiteral("01"),
                                         QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"), chave);
  igual(resp, "infRespTec");
  EXPECT_TRUE(resp.contains(QStringLiteral("<hashCSRT>")));
  EXPECT_FALSE(resp.contains(QStringLiteral("G8063VRT"))) << "the CSRT itself never goes out";
}

// An optional group with nothing to say comes back empty, so the caller can pass it on without a
// test. The required ones are written in their smallest form or refused.
TEST(GruposFechamento, VaziosEFragmentosDentro) {
  const auto u = CoUtil::Create();
  const QString n;
  EXPECT_TRUE(u->GeraCobr(n, 0, 0, 0, n).isEmpty());
  EXPECT_TRUE(u->GeraTransporta(n, n, n, n, n, n, n).isEmpty());
  EXPECT_TRUE(u->GeraVeicTransp(n, n, n).isEmpty());
  // The freight mode is enough for a valid group, and nothing else may appear in it. The "X" below
  // is refused because it is not one of the codes.
  EXPECT_EQ(u->GeraTransp(QStringLiteral("9"), n, n, n, n, n, n, n), QStringLiteral("<transp><modFrete>9</modFrete></transp>"));
  EXPECT_THROW(u->GeraTransp(QStringLiteral("X"), n, n, n, n, n, n, n), std::runtime_error);
  const QString dup = u->GeraDup(QStringLiteral("001"), QDateTime(QDate(2021, 6, 30), QTime()), 1.01);
  EXPECT_EQ(dup, QStringLiteral("<dup><nDup>001</nDup><dVenc>2021-06-30</dVenc><vDup>1.01</vDup></dup>"));
  // The finished instalment must be inserted unchanged; escaping it again would turn its tags into
  // text. With no invoice number or amounts there is no invoice element, only the instalment.
  EXPECT_EQ(u->GeraCobr(n, 0, 0, 0, dup), QStringLiteral("<cobr>") + dup + QStringLiteral("</cobr>"));
  EXPECT_TRUE(u->GeraInfAdic(n, n, n, n, n).isEmpty());
  // An observation has an attribute and a child, and still has to pass through untouched, right
  // after the free text.
  const QString obs = QStringLiteral("<obsCont xCampo=\"PEDIDO\"><xTexto>77</xTexto></obsCont>");
  EXPECT_EQ(u->GeraInfAdic(n, QStringLiteral("OBS"), obs, n, n),
            QStringLiteral("<infAdic><infCpl>OBS</infCpl>") + obs + QStringLiteral("</infAdic>"));
  EXPECT_TRUE(u->GeraExporta(n, n, n).isEmpty());
  EXPECT_TRUE(u->GeraInfRespTec(n, n, n, n, n, n, n).isEmpty());
  // The last argument, the access key, is empty. Searching for CSRT rather than for one full tag
  // also covers any other element with that in its name.
  EXPECT_FALSE(u->GeraInfRespTec(QStringLiteral("11222333000181"), QStringLiteral("SUPORTE"),
                                 QStringLiteral("a@b.com.br"), QStringLiteral("9233334444"), QStringLiteral("01"),
                                 QStringLiteral("SEGREDO"), n)
                   .contains(QStringLiteral("CSRT")))
      << "without the key there is no hash to write";
  // Payment and total cannot be left out of a note, so empty content raises an error here, unlike
  // the optional groups above.
  EXPECT_THROW(u->GeraPag(n, 0), std::runtime_error);
  EXPECT_THROW(u->GeraTotal(n, n, n), std::runtime_error);
  EXPECT_THROW(u->GeraDetPag(n, QStringLiteral("77"), n, 1, n, n, n, n), std::runtime_error);
}

TEST(GruposCabecalho, IntermediadorEReferenciasNoLugar) {
  const auto u = CoUtil::Create();
  // The three kinds of reference are joined in one text. The blanks around the key must be
  // trimmed, and the numbers padded to the width of their fields: model 1 becomes 01 and register
  // 1 becomes 001.
  const QString refs = u->GeraRefNFe(QStringLiteral(" 13210411222333000181650010000001231000000123 ")) +
                       u->GeraRefNF(13, QStringLiteral("2104"), QStringLiteral("11222333000181"), 1, 2, 10) +
                       u->GeraRefECF(QStringLiteral("2D"), 1, 123456);
  EXPECT_EQ(refs, QStringLiteral("<NFref><refNFe>13210411222333000181650010000001231000000123</refNFe></NFref>"
                                 "<NFref><refNF><cUF>13</cUF><AAMM>2104</AAMM><CNPJ>11222333000181</CNPJ>"
                                 "<mod>01</mod><serie>2</serie><nNF>10</nNF></refNF></NFref>"
                                 "<NFref><refECF><mod>2D</mod><nECF>001</nECF><nCOO>123456</nCOO></refECF></NFref>"));
  const QString dh = QStringLiteral("2021-04-30T10:00:00-04:00");
  // The final 0 is a real answer, not a missing value, so indIntermed must be written as 0. The
  // empty exit date, on the other hand, leaves its tag out.
  const QString ide = u->GeraIdeIntermed(13, 4711, QStringLiteral("DEVOLUCAO"), 55, 1, 9, dh, QString(), 0, 1,
                                         QStringLiteral("1302603"), refs, 1, 1, 3, 2, 4, 0, 1, 0,
                                         QStringLiteral("Quelvar"), QString(), QString(), 0);
  // The numeric code is padded to eight digits, so 4711 becomes 00004711.
  EXPECT_TRUE(ide.contains(QStringLiteral("<cNF>00004711</cNF>")));
  EXPECT_TRUE(ide.contains(QStringLiteral("<cDV>3</cDV>")));
  EXPECT_TRUE(ide.contains(QStringLiteral("<indIntermed>0</indIntermed>")));
  EXPECT_FALSE(ide.contains(QStringLiteral("dhSaiEnt")));
  // The references must be the last thing inside ide, in the order and form in which they were
  // given.
  EXPECT_TRUE(ide.endsWith(refs + QStringLiteral("</ide>"))) << ide.toStdString();
}

TEST(GruposCabecalho, ConsumidorEntregaEDownload) {
  const auto u = CoUtil::Create();
  const QString n;
  EXPECT_TRUE(u->GeraDest(n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n).isEmpty());
  // A consumer known only by CPF is still a valid recipient: no address is written, and the empty
  // indicator becomes 9.
  EXPECT_EQ(u->GeraDest(n, QStringLiteral("12345678909"), n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n),
            QStringLiteral("<dest><CPF>12345678909</CPF><indIEDest>9</indIEDest></dest>"));
  EXPECT_TRUE(u->GeraEntrega(n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n).isEmpty());
  // Unlike the recipient, the delivery place starts with the document and the name and has its
  // address directly inside, with no element around it.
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

TEST(GruposCabecalho, ValorRecusadoLevantaErro) {
  const auto u = CoUtil::Create();
  const QString dh = QStringLiteral("2021-04-30T10:00:00-04:00"), n;
  // The 42 sits in the coded slot just before cDV, where the other calls pass 1. An unknown code
  // must raise an error, not be written or replaced by a default.
  EXPECT_THROW(u->GeraIde(13, 1, n, 55, 1, 1, dh, n, 1, 1, n, n, 1, 42, 1, 1, 1, 1, 1, 0, n, n, n), std::runtime_error);
  // Dates are accepted in ISO form only; a day-first date is refused instead of being read with
  // day and month exchanged.
  EXPECT_THROW(u->GeraIde(13, 1, n, 55, 1, 1, QStringLiteral("30/04/2021"), n, 1, 1, n, n, 1, 1, 1, 1, 1, 1, 1, 0, n,
                          n, n),
               std::runtime_error);
  EXPECT_THROW(u->GeraRefECF(QStringLiteral("XX"), 1, 1), std::runtime_error);
}

}  // namespace

// Quantities and unit prices as the sale formats them: the short reading of plain decimals gives the
// very double the general parser gives, and what it does not take goes to that parser.
TEST(GruposNFe, DecimalIgualAoDoLeitorGeral) {
  // Mixes what a sale produces, such as commas, padded zeros and blanks, with limits and oddities:
  // 15 and 16 digits, an exponent, a missing digit on either side of the point, a lone sign.
  const char* textos[] = {"2",     "0,505",       "0,5050000000",     "-12.30",   " 7,25 ", "123456789012345",
                          "0.1",   "0,3",         "9999999999.99999", "1234567890123456", "1e3", "1.",
                          ".5",    "+5",          "1,2,3",            "12a",      "-",      "0,0000000001"};
  for (const char* t : textos) {
    const QString texto = QString::fromLatin1(t);
    bool ok = false;
    // The reference reading: trim, turn commas into points, then use Qt's parser. So "0,505" is
    // read as 0.505, while "1,2,3" becomes "1.2.3" and is refused, in which case decimal() has to
    // throw too.
    const double geral = texto.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) {
      EXPECT_THROW(grupos_nfe::decimal(texto, "qCom"), std::runtime_error) << t;
      continue;
    }
    double lido = 0;
    EXPECT_NO_THROW(lido = grupos_nfe::decimal(texto, "qCom")) << t;
    // Compares the bytes and not the values, so a difference in the last bit counts, and so would
    // a zero with the other sign, which == would let pass.
    EXPECT_EQ(std::memcmp(&lido, &geral, sizeof lido), 0) << t << ": " << lido << " != " << geral;
  }
  // Blank text is kept out of the table because the two disagree on it: Qt's parser reports
  // failure, while decimal() reads it as zero.
  EXPECT_EQ(grupos_nfe::decimal(QStringLiteral("  "), "qCom"), 0);
}

// More than 990 items is refused whatever else the note holds; only the items' own tags count.
TEST(MontagemNFe, NoMaximoNoveCentosENoventaItens) {
  const auto u = CoUtil::Create();
  const QString s;
  // Each item holds three openings that begin with "<det": its own, detExport and a nested det. A
  // count by that prefix would see 2970 in a note of 990 items and refuse it wrongly.
  const QString item = QStringLiteral("<det nItem=\"1\"><prod><detExport/><det></det></prod></det>");
  // Returns the text of the error, or an empty string when nothing was thrown. The message is
  // needed because "NFe123" is not a valid access key, so the note is refused in any case and only
  // the reason tells the cases apart.
  const auto motivo = [&](int itens) {
    try {
      u->MontaNFe(QStringLiteral("4.00"), QStringLiteral("NFe123"), QStringLiteral("<ide/>"), QStringLiteral("<emit/>"),
                  s, s, s, s, item.repeated(itens), QStringLiteral("<total/>"), QStringLiteral("<transp/>"), s,
                  QStringLiteral("<pag/>"), s, s, s, s, s);
    } catch (const std::runtime_error& e) {
      return QString::fromStdString(e.what());
    }
    return QString();
  };
  EXPECT_TRUE(motivo(991).contains(QLatin1String("mais de 990 itens"))) << motivo(991).toStdString();
  // One item and exactly 990 are both within the limit, so the complaint must be about the access
  // key. Finding that message also proves that the call got as far as refusing the note for
  // another reason.
  for (int itens : {1, 990}) {
    const QString m = motivo(itens);
    EXPECT_FALSE(m.contains(QLatin1String("mais de 990 itens"))) << itens;
    EXPECT_TRUE(m.contains(QLatin1String("Chave de acesso"))) << m.toStdString();
  }
}
