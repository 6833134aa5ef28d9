// An off-line NFC-e rebuilt from its stored XML with today's product data.
#include "emission/sending/RecargaOffLine.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The 35th digit, 9, is the emission type and agrees with the tpEmis 9 that guardada() writes.
const QString kChave = QStringLiteral("35240111222333000181650010000000019123456786");

// A null cest leaves the CEST element out, while an empty string writes `<CEST></CEST>`. The NCM,
// unit and description are fillers that differ from what regras() returns, so a value that was not
// refreshed shows up.
QString item(int n, const char* codigo, const char* cest) {
  // The number fills %1 first; the two-argument arg then fills %2 and %3 in one pass, so a percent
  // sign in the code is not expanded again.
  return QStringLiteral("<det nItem=\"%1\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><prod><cProd>%2</cProd><cEAN>SEM GTIN</cEAN>"
                        "<xProd>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO</xProd><NCM>00000000</NCM>%3<CFOP>5102</CFOP>"
                        "<uCom>UN</uCom><qCom>1.0000</qCom><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib></prod>"
                        "<imposto><ICMS/></imposto></det>")
      .arg(n)
      .arg(QString::fromLatin1(codigo), cest ? QStringLiteral("<CEST>%1</CEST>").arg(QString::fromLatin1(cest)) : QString());
}

// The stored note carries the technical contact, the QR code supplement and a signature so that
// the first test can see them dropped. Without comDest the whole dest group is absent, not empty.
QString guardada(bool comDest) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                        "<infNFe versao=\"4.00\" Id=\"NFe%1\"><ide><nNF>1</nNF><tpEmis>9</tpEmis></ide><emit><CNPJ>1</CNPJ></emit>")
             .arg(kChave) +
         (comDest ? QStringLiteral("<dest><CPF>11144477735</CPF><indIEDest>9</indIEDest></dest>") : QString()) +
         item(1, "1", "1234567") + item(2, "2", "") +
         QStringLiteral("<total><ICMSTot><vNF>10.00</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
                        "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag><infAdic><infCpl>X</infCpl></infAdic>"
                        "<infRespTec><CNPJ>2</CNPJ></infRespTec></infNFe><infNFeSupl><qrCode>q</qrCode></infNFeSupl>"
                        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></NFe>");
}

// The lookup knows only codes 1 and 2. Any other code yields nullopt, which makes the rebuild
// return an empty string.
RegrasRecarga regras(bool simples, bool homologacao) {
  RegrasRecarga r;
  r.simplesNacional = simples;
  r.homologacao = homologacao;
  r.produto = [](const QString& c) -> std::optional<ProdutoRecarga> {
    // The double space in the description is deliberate: the rebuilt xProd is expected with a
    // single one.
    if (c == QLatin1String("1")) return ProdutoRecarga{"7891234567895", "ARROZ  TIPO 1", "10063021", "5403", "9876543", "KG"};
    if (c == QLatin1String("2")) return ProdutoRecarga{"SEM GTIN", "FEIJAO", "07133319", "5102", "", "UN"};
    return std::nullopt;
  };
  return r;
}

TEST(RecargaOffLine, ItensComOsDadosDeHojeEGruposGuardados) {
  const QString r = reconstruirNFCeOffLine(guardada(true), kChave, regras(true, false));
  ASSERT_FALSE(r.isEmpty());
  EXPECT_TRUE(r.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                          "<infNFe versao=\"4.00\" Id=\"NFe") + kChave + QStringLiteral("\"><ide>")));
  // The text ends right after infAdic, so the result is unsigned and needs a new signature before
  // it can be sent.
  EXPECT_TRUE(r.endsWith(QStringLiteral("<infAdic><infCpl>X</infCpl></infAdic></infNFe></NFe>")));
  // One contiguous string checks the order of the elements as well as their values. With
  // simplesNacional set, the registered CFOP 5403 comes out as 5405.
  EXPECT_TRUE(r.contains(QStringLiteral("<cEAN>7891234567895</cEAN><xProd>ARROZ TIPO 1</xProd><NCM>10063021</NCM>"
                                        "<CEST>9876543</CEST><CFOP>5405</CFOP><uCom>KG</uCom>")))
      << r.toStdString();
  EXPECT_TRUE(r.contains(QStringLiteral("<cEANTrib>7891234567895</cEANTrib><uTrib>KG</uTrib>")));
  // An empty CEST stays out; the item's own namespace declaration goes; the rest is not carried.
  EXPECT_TRUE(r.contains(QStringLiteral("<det nItem=\"2\"><prod><cProd>2</cProd><cEAN>SEM GTIN</cEAN><xProd>FEIJAO</xProd><NCM>07133319</NCM><CFOP>5102</CFOP>")));
  for (const char* fora : {"<CEST></CEST>", "infRespTec", "infNFeSupl", "Signature"})
    EXPECT_FALSE(r.contains(QLatin1String(fora))) << fora;
  // The stored text has four declarations: the root, two items and the signature. Only the root's
  // remains.
  EXPECT_EQ(r.count(QStringLiteral("xmlns=")), 1);
  // A regular company keeps 5403; in homologation the stored description stays.
  const QString regular = reconstruirNFCeOffLine(guardada(true), kChave, regras(false, true));
  EXPECT_TRUE(regular.contains(QStringLiteral("<CFOP>5403</CFOP>")));
  EXPECT_TRUE(regular.contains(QStringLiteral("<xProd>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO</xProd>")));
}

TEST(RecargaOffLine, SemDestinatarioSemGrupoEFaltasRecusadas) {
  const QString r = reconstruirNFCeOffLine(guardada(false), kChave, regras(false, false));
  ASSERT_FALSE(r.isEmpty());
  EXPECT_FALSE(r.contains(QStringLiteral("<dest>"))) << "a recipient without document is refused by the layout";
  // The first item follows the issuer directly, so no empty recipient element is left either.
  EXPECT_TRUE(r.contains(QStringLiteral("</emit><det nItem=\"1\">")));
  QString semTotal = guardada(true);
  semTotal.remove(QRegularExpression(QStringLiteral("<total>.*</total>")));
  EXPECT_TRUE(reconstruirNFCeOffLine(semTotal, kChave, regras(false, false)).isEmpty());
  QString desconhecido = guardada(true);
  // Item 1 is still registered, so a single unknown product is enough to refuse the whole note.
  desconhecido.replace(QStringLiteral("<cProd>2</cProd>"), QStringLiteral("<cProd>99</cProd>"));
  EXPECT_TRUE(reconstruirNFCeOffLine(desconhecido, kChave, regras(false, false)).isEmpty());
}

}  // namespace
