// The DANFC-e of each brand as the program prints it after an emission: the authorised XML read
// back, the sale's consumer and the footer the sale and the shop's database give.
#include <gtest/gtest.h>

#include <QFile>

#include "../domain_schema/EsquemaTestSupport.h"
#include "ConfiguracaoDanfce.h"
#include "domain/model/ItemNF.h"
#include "emission/receipts/Danfce.h"
#include "emission/receipts/DanfceDaNota.h"
#include "emission/receipts/RodapeDaVenda.h"
#include "nfe/reader/NFeR.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// Looped over inside the test, because the test parameter is already taken by the database driver.
const char* const kMarcas[] = {"DARUMA", "EPSON", "BEMATECH", "ELGINI9"};
// Later than the 08:30:05 authorisation in the note, so the expected text also shows which of the
// two times was printed.
const QDateTime kAgora(QDate(2026, 12, 17), QTime(9, 1, 2));

// Goods, a service, discount and freight; 50,00 handed over in cash, a debit and a credit card.
const char* const kNota =
    "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<infNFe versao=\"4.00\" Id=\"NFe13261212345678000195650010000012341000012345\">"
    "<ide><cUF>13</cUF><mod>65</mod><serie>1</serie><nNF>1234</nNF><dhEmi>2026-12-17T08:30:05-04:00</dhEmi>"
    "<tpEmis>1</tpEmis><tpAmb>1</tpAmb></ide><emit><CNPJ>12345678000195</CNPJ></emit>"
    "<dest><CPF>12345678909</CPF><xNome>MARIA</xNome></dest>"
    "<det nItem=\"1\"><prod><cProd>7</cProd><xProd>ARROZ TIPO 1 5KG</xProd><qCom>1.0000</qCom><uCom>UN</uCom>"
    "<vUnCom>27.90</vUnCom><vProd>27.90</vProd></prod></det>"
    "<det nItem=\"2\"><prod><cProd>123456</cProd><xProd>FEIJAO CARIOCA TIPO 1 PACOTE DE UM QUILO SELECIONADO</xProd>"
    "<qCom>2.0000</qCom><uCom>UN</uCom><vUnCom>8.50</vUnCom><vProd>17.00</vProd></prod></det>"
    "<det nItem=\"3\"><prod><cProd>99</cProd><xProd>INSTALACAO</xProd><qCom>1.0000</qCom><uCom>UN</uCom>"
    "<vUnCom>10.00</vUnCom><vProd>10.00</vProd></prod><imposto><ISSQN><vBC>10.00</vBC><vAliq>2.00</vAliq>"
    "<vISSQN>0.20</vISSQN><cMunFG>1302603</cMunFG><cListServ>14.01</cListServ><indISS>1</indISS>"
    "<indIncentivo>2</indIncentivo></ISSQN></imposto></det>"
    "<det nItem=\"4\"><prod><cProd>55</cProd><xProd>QUEIJO</xProd><qCom>0.5000</qCom><uCom>KG</uCom>"
    "<vUnCom>19.80</vUnCom><vProd>9.90</vProd></prod></det>"
    "<total><ICMSTot><vFrete>5.00</vFrete><vDesc>2.60</vDesc><vNF>67.20</vNF></ICMSTot></total>"
    "<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><detPag><tPag>04</tPag><vPag>10.00</vPag></detPag>"
    "<detPag><tPag>03</tPag><vPag>14.90</vPag></detPag><vTroco>7.70</vTroco></pag></infNFe>"
    "<infNFeSupl><qrCode>https://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp?p="
    "13261212345678000195650010000012341000012345|2|1|1|ABCDEF</qrCode>"
    "<urlChave>http://www.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp</urlChave></infNFeSupl></NFe>"
    "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><chNFe>13261212345678000195650010000012341000012345</chNFe>"
    "<dhRecbto>2026-12-17T08:30:05-04:00</dhRecbto><nProt>113260000012345</nProt><cStat>100</cStat></infProt></protNFe>"
    "</nfeProc>";

// Holds the sale's state next to a migrated database, the two sources that complete what the XML
// says. SetUp fills both, and impresso() joins them with the note to give one brand's receipt
// text.
class DanfcePorMarca : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testdominio::BancoMigrado::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it is tested
    // here before the database is touched.
    if (IsSkipped() || HasFatalFailure()) return;
    // The sale carries only the salesman's code, 3; this row supplies the name that the footer
    // prints as 3-JOAO.
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (3, 'JOAO')");
    e.vEstado = "AM";
    e.dest = std::make_unique<TDestinatario2G>();
    e.dest->_CODIGO = "15";
    // Differs on purpose from the MARIA in the XML, so the printed name tells whether the sale or
    // the note was used.
    e.dest->_xNome = "MARIA DA SILVA";
    e.dest->_UF = "AM";
    e.dest->_codigoVendedor = "3";
    e.totaisNF = std::make_unique<TImpostosNF>();
    // Matches the note: goods and service come to 64,80, plus 5,00 freight, less 2,60 discount, is
    // 67,20. The payments agree: 50,00 + 10,00 + 14,90 less 7,70 change.
    e.totaisNF->_vTotalNF = Currency::fromDouble(67.2);
    auto item = std::make_unique<TItemNF>();
    item->_codigo = "7";
    item->_descricao = "ARROZ TIPO 1 5KG";
    item->_quantidade = 1;
    item->_precoTotal = item->_PrecoRealTotal = Currency::fromDouble(27.9);
    // The list takes ownership of the item, so the local pointer is empty after this line.
    TListasVenda::garantir(e.listas.listaDeItensNF).push_back(std::move(item));
    e.sequenciaPainel = "042";
  }
  // Follows the path of a print after emission: the XML is read back into a note, the footer is
  // built from the database and the sale, and both go with the sale's state into the text for the
  // brand.
  QString impresso(const QString& marca) {
    TNFe nota;
    TNFeR leitor(nota);
    leitor.Arquivo = kNota;
    EXPECT_TRUE(leitor.LerXml());
    AjustesRodape a;
    a.modeloImpressora = marca;
    a.vMensagemPromocional = "VOLTE SEMPRE";
    // The footer must exist before the sale is converted, because it is passed in as finished
    // text.
    const QString rodape = retornarObsDanfNFC(dadosRodapeDaVenda(conn(), e, a), true);
    return textoDanfce(configuracaoDanfce(marca), vendaDanfceDaVenda(nota, e, rodape), kAgora).juntar();
  }
  EstadoPrincipal e;
};

TEST_P(DanfcePorMarca, marcacaoExataDaVendaPeloXmlAutorizado) {
  for (const char* marca : kMarcas) {
    const QString texto = impresso(marca);
    QFile f(QStringLiteral(QUELVAR_SOURCE_DIR "/tests/emission_receipts/golden/danfce_%1.txt").arg(marca));
    // With the variable set, the expected files are rewritten from the current output, and the
    // comparison below then passes for that driver by construction. Only the SQLite run writes, so
    // the other database is still compared with a file it did not produce.
    if (qEnvironmentVariableIsSet("QUELVAR_GRAVAR_GOLDEN") && GetParam() == db::Driver::SQLite) {
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(texto.toUtf8());
      // The file has to be closed here, as the same object is opened again for reading below.
      f.close();
    }
    // The file is opened without the text flag, so line endings are compared exactly as they are
    // stored.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    EXPECT_EQ(texto, QString::fromUtf8(f.readAll())) << marca;
    // What came from the sale, not from the note: the consumer's code and name, the salesman, the promotion.
    EXPECT_TRUE(texto.contains("15-MARIA DA SILVA")) << marca;
    EXPECT_TRUE(texto.contains("Func: 3-JOAO")) << marca;
    EXPECT_TRUE(texto.contains("VOLTE SEMPRE")) << marca;
    EXPECT_TRUE(texto.contains("Tributos")) << marca;
    // The third item of the note is a service taxed by ISSQN, and such items are left off the
    // DANFC-e.
    EXPECT_FALSE(texto.contains("INSTALACAO")) << marca;
  }
}

}  // namespace

// Supplies the driver that GetParam() returns, so each brand's text is checked against the same
// file on both databases.
QUELVAR_BOTH_DATABASES(DanfcePorMarca);
