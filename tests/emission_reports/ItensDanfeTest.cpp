// The DANFE's item rows from the XML: codes, descriptions on one or two lines, the batch line, the
// tax columns as the XML writes them, the REF. column and its sources, the CSOSN header, and the
// vehicle and product-detail memo with the grid opened to one box.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/emission_reports/NotasDanfe.h"

namespace {

using namespace danfeteste;

// The first item's `de` replaced by `para`, inside its prod group.
QString noPrimeiroItem(const QString& xml, const QString& de, const QString& para) {
  // Cuts at the first closing det tag, so the exchange reaches the first item and what stands
  // before it, but no later item. The text to replace should therefore not occur in the note's
  // header as well, and the XML needs at least one item.
  const qsizetype fim = xml.indexOf(QStringLiteral("</det>"));
  QString item = xml.left(fim);
  return trocar(item, de, para) + xml.mid(fim);
}

// Gives the first item a CSOSN group in place of its ICMS group; later items keep theirs. The lazy
// match stops at the first closing tag, where a greedy one would swallow everything up to the last
// item's. The XML has to hold an ICMS group.
QString comIcmsSimples(const QString& xml) {
  QString r = xml;
  static const QRegularExpression icms(QStringLiteral("<ICMS>.*?</ICMS>"), QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = icms.match(r);
  return r.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"));
}

TEST(ImprimirDanfeDoXMLItens, RowColumnsFromTheXml) {
  Execucao e;
  const relatorio::Pagina p = e.imprimir(nota(3)).paginas.at(0);
  EXPECT_EQ(campo(p, QStringLiteral("a1")), QStringLiteral("PRD0001"));
  // A code of seven characters prints at size 6; the next test has one of eight, which drops to 5.
  EXPECT_EQ(p.elemento(QStringLiteral("a1"))->fonte.tamanho, 6);
  EXPECT_EQ(campo(p, QStringLiteral("a2")), QStringLiteral("PRODUTO 1"));
  EXPECT_EQ(campo(p, QStringLiteral("a7")), QStringLiteral("2,00"));
  EXPECT_EQ(campo(p, QStringLiteral("a8")), QStringLiteral("5,00"));
  EXPECT_EQ(campo(p, QStringLiteral("a9")), QStringLiteral("10,00"));
  // The ICMS base and value as the XML writes them, point and all.
  EXPECT_TRUE(campo(p, QStringLiteral("a10")).contains(QLatin1Char('.'))) << campo(p, QStringLiteral("a10")).toStdString();
  EXPECT_EQ(campo(p, QStringLiteral("a12")), QStringLiteral("0,00"));
  // One digit of origin and two of CST. A CSOSN has three digits, which makes four, as in the 0102
  // of the next test.
  EXPECT_EQ(campo(p, QStringLiteral("a4")).size(), 3);
  EXPECT_EQ(campo(p, QStringLiteral("RLLabel58")), QStringLiteral("CST"));
  // No batch, no registration, a short description: one line, three pixels down.
  EXPECT_EQ(p.elemento(QStringLiteral("a2"))->ret.top(), p.elemento(QStringLiteral("a1"))->ret.top());
  EXPECT_TRUE(mostrado(p, QStringLiteral("RLDraw55")));
  EXPECT_FALSE(mostrado(p, QStringLiteral("RLMemo1")));
}

TEST(ImprimirDanfeDoXMLItens, CodeDescriptionAndBatchCases) {
  Execucao e;
  e.config.danfeDuasLinhas = true;
  QString xml = nota(2);
  // One more zero makes the code eight characters long. The description below becomes 45 letters A
  // and five B, so the B's are exactly what does not fit on the first line.
  xml = noPrimeiroItem(xml, QStringLiteral("<cProd>PRD0001</cProd>"), QStringLiteral("<cProd>PRD00001</cProd>"));
  xml = noPrimeiroItem(xml, QStringLiteral("<xProd>PRODUTO 1</xProd>"), QStringLiteral("<xProd>") + QString(45, QLatin1Char('A')) + QStringLiteral("BBBBB</xProd>"));
  xml = noPrimeiroItem(xml, QStringLiteral("</prod>"),
                       QStringLiteral("<rastro><nLote>L1</nLote><qLote>1.000</qLote><dFab>2023-01-10</dFab><dVal>2024-01-10</dVal></rastro></prod>"));
  const relatorio::Pagina p = e.imprimir(comIcmsSimples(xml)).paginas.at(0);
  EXPECT_EQ(p.elemento(QStringLiteral("a1"))->fonte.tamanho, 5);
  EXPECT_EQ(campo(p, QStringLiteral("a2")), QString(45, QLatin1Char('A')));
  // The batch line takes the second line's place.
  EXPECT_EQ(campo(p, QStringLiteral("a16")), QStringLiteral("LT:L1 FAB:10/01/2023 VAL:10/01/2024"));
  EXPECT_EQ(campo(p, QStringLiteral("a4")), QStringLiteral("0102"));
  // Item 1 alone has a CSOSN here, and that is enough to change the heading of the page's column.
  EXPECT_EQ(campo(p, QStringLiteral("RLLabel58")), QStringLiteral("CSOSN"));
  // Item 2's long description goes on two lines: 45 characters, then the rest.
  const QString x = QStringLiteral("PRODUTO 2") + QStringLiteral(" PARAFUSO SEXTAVADO ZINCADO COM PORCA E ARRUELA").repeated(2);
  // x has 103 characters: 9 of "PRODUTO 2" and twice 47. The first line takes 45 and the second
  // the remaining 58.
  EXPECT_EQ(campo(p, QStringLiteral("b2")), x.left(45));
  EXPECT_EQ(campo(p, QStringLiteral("b16")), x.mid(45, 100));
}

TEST(ImprimirDanfeDoXMLItens, ReferenceColumnBySetting) {
  const struct {
    const char* tipo;
    QString coluna15, cabecalho;
  } casos[] = {{"B", QStringLiteral("7891234567895"), QStringLiteral("CÓD. BARRAS")},
               {"I", QStringLiteral("INT-1"), QStringLiteral("REF.")},
               {"", QStringLiteral("FAB-1"), QStringLiteral("REF.")}};
  for (const auto& c : casos) {
    Execucao e;
    e.config.tipoCampoDanf = QString::fromLatin1(c.tipo);
    QList<int> pedidos;
    // The look-up answers both items with the same three codes, so the setting alone decides which
    // one goes into column 15. It also records the item numbers, to show that each item is looked
    // up once and in order.
    e.config.referencias = [&](int numero, const QString& codigo, const QString&) {
      pedidos << numero;
      // Item numbers start at 1, while codigoItem counts from 0.
      EXPECT_EQ(codigo, notas::codigoItem(numero - 1));
      return ReferenciasItemDanfe{QStringLiteral("7891234567895"), QStringLiteral("INT-1"), QStringLiteral("FAB-1"), {}, {}};
    };
    const relatorio::Pagina p = e.imprimir(nota(2)).paginas.at(0);
    EXPECT_EQ(campo(p, QStringLiteral("a15")), c.coluna15) << c.tipo;
    EXPECT_EQ(campo(p, QStringLiteral("RLLabel83")), c.cabecalho) << c.tipo;
    EXPECT_EQ(pedidos, (QList<int>{1, 2}));
  }
}

TEST(ImprimirDanfeDoXMLItens, RegistrationLineAndReferenceFromTheAdditionalInformation) {
  Execucao e;
  e.config.referencias = [](int numero, const QString&, const QString&) {
    ReferenciasItemDanfe r;
    if (numero == 1) r.codigoRegistroMS = QStringLiteral("MS123"), r.codigoSIMPRO = QStringLiteral("S9");
    return r;
  };
  QString xml = nota(3);
  xml = trocar(xml, QStringLiteral("<infAdProd>LOTE 123;VALIDADE 12/2025</infAdProd>"), QStringLiteral("<infAdProd>Ref.ABC-1</infAdProd>"));
  const relatorio::Pagina p = e.imprimir(xml).paginas.at(0);
  // The labels are printed even where their value is missing: item 1 has no batch, so LT: and VAL:
  // stand bare.
  EXPECT_EQ(campo(p, QStringLiteral("a16")), QStringLiteral("Reg MS:MS123 LT: SIMPRO:S9 VAL:"));
  // Item 3 gets no reference from the look-up, so what follows "Ref." in its additional
  // information fills the column.
  EXPECT_EQ(campo(p, QStringLiteral("c15")), QStringLiteral("ABC-1"));
}

TEST(ImprimirDanfeDoXMLItens, VehicleAndSpecificationGoToTheMemoAndOpenTheGrid) {
  Execucao e;
  e.config.comDadosVeiculo = true;
  // The Renavam is taken from the configuration; the veicProd group added below does not carry it.
  e.config.renavam = QStringLiteral("00123456789");
  QString xml = nota(3);
  xml = noPrimeiroItem(xml, QStringLiteral("</prod>"),
                       QStringLiteral("<veicProd><tpOp>1</tpOp><chassi>9BWZZZ377VT004251</chassi><cCor>01</cCor><xCor>PRATA</xCor>"
                                      "<pot>100</pot><cilin>1600</cilin><nSerie>1</nSerie><tpComb>16</tpComb><nMotor>M1</nMotor>"
                                      "<dist>2.50</dist><anoMod>2024</anoMod><anoFab>2023</anoFab><tpPint>M</tpPint><tpVeic>6</tpVeic>"
                                      "<espVeic>1</espVeic></veicProd></prod>"));
  // The bar becomes a line break, so #COR and TAMANHO 42 are looked for as two lines of the memo,
  // the # kept.
  xml = trocar(xml, QStringLiteral("<infAdProd>LOTE 123;VALIDADE 12/2025</infAdProd>"), QStringLiteral("<infAdProd>#COR|TAMANHO 42</infAdProd>"));
  const relatorio::Pagina p = e.imprimir(xml).paginas.at(0);
  const QStringList memo = campo(p, QStringLiteral("RLMemo1")).split(QLatin1Char('\n'));
  // Codes of the XML are printed as words: tpVeic 6 is AUTOMOVEL, espVeic 1 PASSAGEIRO, tpComb 16
  // ALCOOL/GASOLINA and tpPint M METALICA. The year line puts manufacture before model, 2023/2024.
  for (const char* linha : {"Chassi..............: 9BWZZZ377VT004251", "Tipo Veículo........: AUTOMOVEL", "Especie.............: PASSAGEIRO",
                            "Combustivel...........: ALCOOL/GASOLINA", "Tipo Pintura........: METALICA", "Renavam.............: 00123456789",
                            "Ano Fab/Mod...........: 2023/2024", "#COR", "TAMANHO 42"})
    EXPECT_TRUE(memo.contains(QString::fromUtf8(linha))) << linha << "\n" << memo.join(u'\n').toStdString();
  // The memo needs the room of the columns, so RLDraw55 gives way to RLDraw72; the two must not
  // show together.
  EXPECT_FALSE(mostrado(p, QStringLiteral("RLDraw55")));
  EXPECT_TRUE(mostrado(p, QStringLiteral("RLDraw72")));
}

}  // namespace
