/*
 * Checks the reprint of a consumer invoice from its stored XML, first as tagged text for a brand
 * and then as decoded printer output. nota() builds the XML, texto() turns it into text without a
 * printer, and the Estacao tests run the whole path, including the question that chooses between
 * the 48-column receipt and A4. Callbacks in ApoioReimpressao supply what the XML lacks or take
 * over the A4 printing. Layout 3.10 follows its own path, with its own item lines and with
 * payments from a callback.
 */
#include "emission/receipts/ReimpressaoDanfce.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "EstacaoDeTeste.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

using namespace testsupport;
using ui::Button;

namespace {

// The 44 digits agree with the note below: state 13, year and month 2612, the issuer's CNPJ, model
// 65, series 001, number 000001234. Tests look for the key in the Id, the protocol and the QR
// code, so change it together with those fields.
const QString kChave = "13261212345678000195650010000012341000012345";

// An authorised NFC-e as the authority's store keeps it; `pag`, `dest` and the layout vary.
QString nota(const QString& pag, const QString& dest = "<dest><CPF>12345678909</CPF><xNome>15-MARIA</xNome></dest>",
             const QString& versao = "4.00", bool protocolo = true, const QString& extraIde = "<tpAmb>1</tpAmb><tpEmis>1</tpEmis>") {
  // The amounts tie up: 27.90 + 17.00 = 44.90, less the discount of 2.50, gives 42.40. The remark
  // holds an escaped cut tag, which turns into a real <gui></gui> once the XML is parsed.
  const QString nfe =
      "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"" + versao + "\" Id=\"NFe" + kChave + "\">" +
      "<ide><cUF>13</cUF><mod>65</mod><serie>1</serie><nNF>1234</nNF><dhEmi>2026-12-17T08:30:05-04:00</dhEmi>" + extraIde + "</ide>" +
      "<emit><CNPJ>12345678000195</CNPJ></emit>" + dest +
      "<det nItem=\"1\"><prod><cProd>7</cProd><xProd>ARROZ TIPO 1</xProd><qCom>1.0000</qCom><uCom>UN</uCom><vUnCom>27.90</vUnCom>"
      "<vProd>27.90</vProd></prod></det>"
      "<det nItem=\"2\"><prod><cProd>123456</cProd><xProd>FEIJAO CARIOCA TIPO 1 PACOTE DE UM QUILO SELECIONADO DA SAFRA NOVA E ESCOLHIDO</xProd>"
      "<qCom>2.0000</qCom><uCom>UN</uCom><vUnCom>8.50</vUnCom><vProd>17.00</vProd></prod></det>"
      "<total><ICMSTot><vDesc>2.50</vDesc><vNF>42.40</vNF></ICMSTot></total>" +
      "<pag>" + pag + "</pag><infAdic><infCpl>Volte sempre &lt;gui&gt;&lt;/gui&gt;</infCpl></infAdic></infNFe>" +
      "<infNFeSupl><qrCode>https://qr.example/?p=" + kChave + "|2|1|1|HASHDANOTA</qrCode><urlChave>https://consulta.example</urlChave>" +
      "</infNFeSupl></NFe>";
  // Without a protocol the bare NFe element is the root, with no nfeProc around it.
  if (!protocolo) return nfe;
  return "<nfeProc versao=\"" + versao + "\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + nfe +
         "<protNFe versao=\"" + versao + "\"><infProt><tpAmb>1</tpAmb><chNFe>" + kChave +
         "</chNFe><dhRecbto>2026-12-17T08:30:07-04:00</dhRecbto><nProt>113260000012345</nProt><cStat>100</cStat></infProt></protNFe></nfeProc>";
}

// 50.00 handed over for a note of 42.40 leaves the 7.60 of change.
const QString kPagDinheiro = "<detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>7.60</vTroco>";

ConfiguracaoRecibos configuracao(const QString& marca) {
  ConfiguracaoRecibos c;
  c.modeloImpressora = marca;
  c.driveSpooler = 2;
  c.dsCSC = "CSC";
  c.telefoneSuporte = "(79) 3000-0000";
  c.emitente = {"MERCADO BOM", "12345678000195", "123", "456", "RUA A", "10", "CENTRO", "MANAUS", "AM", "92"};
  return c;
}

// An empty ApoioReimpressao has no callbacks set, so such a text comes from the XML and the
// configuration alone.
QString texto(const QString& marca, const QString& xml, const ApoioReimpressao& a = {}) {
  return textoReimpressaoDanfce(configuracao(marca), xml, a).juntar();
}

TEST(ReimprimirDanfceDoXML, rotuloDeCadaTPag) {
  struct Caso {
    const char* tPag;
    const char* daruma;
    const char* bematech;
  };
  // Codes 16, 17 and 18 share one label, which is accented for BEMATECH and plain for DARUMA. A
  // null label, as for 90, means the payment must not be printed.
  const Caso casos[] = {{"01", "Dinheiro R$", "Dinheiro R$"},
                        {"02", "Cheque R$", "Cheque R$"},
                        {"03", "Cartao Credito R$", "Cartao Credito R$"},
                        {"04", "Cartao Debito R$", "Cartao Debito R$"},
                        {"05", "Credito Loja R$", "Credito Loja R$"},
                        {"10", "Vale Alimentacao R$", "Vale Alimentacao R$"},
                        {"11", "Vale Refeicao R$", "Vale Refeicao R$"},
                        {"12", "Vale Presente R$", "Vale Presente R$"},
                        {"13", "Vale Combustivel R$", "Vale Combustivel R$"},
                        {"15", "Boleto R$", "Boleto R$"},
                        {"16", "Deposit Bancario R$", "Depósit Bancario R$"},
                        {"17", "Deposit Bancario R$", "Depósit Bancario R$"},
                        {"18", "Deposit Bancario R$", "Depósit Bancario R$"},
                        {"99", "Outros R$", "Outros R$"},
                        {"90", nullptr, nullptr}};
  for (const Caso& c : casos) {
    const QString xml = nota(QString("<detPag><tPag>%1</tPag><vPag>42.40</vPag></detPag>").arg(c.tPag));
    for (const char* marca : {"DARUMA", "BEMATECH"}) {
      const QString t = texto(marca, xml);
      const char* rotulo = QString(marca) == "DARUMA" ? c.daruma : c.bematech;
      if (!rotulo) {
        // The note's total is 42.40 too, but the total keeps the XML's point while payments are
        // printed with a comma. Searching for "42,40" therefore finds only a payment line.
        EXPECT_FALSE(t.contains("42,40")) << c.tPag;
        continue;
      }
      EXPECT_TRUE(t.contains(AlinharRotuloValor(48, QString::fromUtf8(rotulo), "42,40"))) << marca << " " << c.tPag;
    }
  }
}

TEST(ReimprimirDanfceDoXML, notaNuaSemProtocoloTomaAChaveDoId) {
  // With no protocol to read, the key comes from the Id without its "NFe" prefix, and the note is
  // marked as offline contingency. The protocol line then has no number and shows the issue time,
  // 08:30:05. The empty dest gives the unidentified consumer.
  const QString t = texto("EPSON", nota(kPagDinheiro, "", "4.00", false));
  EXPECT_TRUE(t.contains(FormatarChaveAcessoGrupos(kChave)));
  EXPECT_TRUE(t.contains("<b><ce>EMITIDA EM CONTINGENCIA OFF-LINE</ce></b>"));
  EXPECT_TRUE(t.contains("Protocolo de Autorizacao:  17-12-2026 08:30:05"));
  EXPECT_TRUE(t.contains("<b><c>CONSUMIDOR NAO IDENTIFICADO</c></b>"));
}

TEST(ReimprimirDanfceDoXML, usaOQrCodeDaPropriaNota) {
  ApoioReimpressao a;
  // The callback returns a word found nowhere in the note, so its use would show. As the note has
  // its own qrCode, that one must be printed unchanged.
  a.qrCodeDoXml = [](const QString&) { return QStringLiteral("RECONSTRUIDO"); };
  const QString t = texto("DARUMA", nota(kPagDinheiro), a);
  EXPECT_TRUE(t.contains("<qrcode>https://qr.example/?p=" + kChave + "|2|1|1|HASHDANOTA<lmodulo>3"));
  EXPECT_FALSE(t.contains("RECONSTRUIDO"));
}

TEST(ReimprimirDanfceDoXML, marcasETotais) {
  // The protocol still says tpAmb 1, so the test-environment mark has to come from the note's own
  // ide group.
  const QString homolog = texto("DARUMA", nota(kPagDinheiro, "", "4.00", true, "<tpAmb>2</tpAmb><tpEmis>1</tpEmis>"));
  EXPECT_TRUE(homolog.contains("EMITIDA EM AMBIENTE DE HOMOLOGACAO"));
  // Emission type 9 marks the note as offline and pending even though this XML carries a protocol.
  const QString offline = texto("ELGINI9", nota(kPagDinheiro, "", "4.00", true, "<tpAmb>1</tpAmb><tpEmis>9</tpEmis>"));
  EXPECT_TRUE(offline.contains("<n><ce>EMITIDA EM CONTINGENCIA OFF-LINE</ce></n>"));
  EXPECT_TRUE(offline.contains("<n><ce>Pendente de autorizacao</ce></n>"));
  const QString t = texto("EPSON", nota(kPagDinheiro));
  // The subtotal is calculated, 42.40 + 2.50, and formatted with a comma. The discount and the
  // total are copied from the XML and keep the point.
  EXPECT_TRUE(t.contains(AlinharRotuloValor(47, "Sub Total   R$", "44,90") + "\r\n" + AlinharRotuloValor(47, "Desconto    R$", "2.50") +
                         "\r\n" + AlinharRotuloValor(47, "Valor Total R$", "42.40")));
  EXPECT_TRUE(t.contains("<b>CPF: 12345678909</b>"));
  EXPECT_TRUE(t.contains("<c>Volte sempre gui/gui</c>"));  // the note's remark cannot cut the paper
}

TEST(ReimprimirDanfceDoXML, descricaoLongaEmDuasLinhas) {
  const QString t = texto("EPSON", nota(kPagDinheiro));
  // The tail has 19 characters, so 56 - 19 = 37 blanks push it to the right edge of the second
  // line. The description is cut to fit the first line.
  const QString cauda = "2,000UNx8,500 17,00";
  EXPECT_TRUE(t.contains("<c>02 123456 FEIJAO CARIOCA TIPO 1 PACOTE DE UM QUILO\n" + QString(56 - cauda.size(), ' ') + cauda + "</c>\n"))
      << t.toStdString();
  EXPECT_TRUE(t.contains("<c>01 7      " + QString("ARROZ TIPO 1").leftJustified(28) + " 1,000UNx27,900" + QString("27,90").rightJustified(11)));
}

TEST(ReimprimirDanfceDoXML, layout310VaiDiretoSemPergunta) {
  // Layout 3.10 has tPag and vPag directly under pag, with no detPag around them.
  const QString xml = nota("<tPag>01</tPag><vPag>42.40</vPag>", "<dest><xNome>12-JOSE</xNome></dest>", "3.10");
  ASSERT_TRUE(ehLayout310(xml));
  ApoioReimpressao a;
  QString cliente, numero;
  // Payments for this layout come from the callback. It receives the customer code taken from
  // before the dash in "12-JOSE", and the note number.
  a.pagamentosCaixa = [&](const QString& c, const QString& n) {
    cliente = c;
    numero = n;
    return AlinharRotuloValor(48, "DINHEIRO R$", "42,40");
  };
  const QString t = texto("DARUMA", xml, a);
  EXPECT_EQ(cliente, "12");
  EXPECT_EQ(numero, "1234");
  EXPECT_TRUE(t.contains("<b>Numero:1234</b> <c>Serie:01 Emissao:17-12-2026 08:30:05</c>"));
  // The description is cut to 24 before the 57-column test, so this item keeps one line.
  EXPECT_TRUE(t.contains("<c>2 123456 FEIJAO CARIOCA TIPO 1 PA 2,000UNx8,500     17,00</c><l></l>")) << t.toStdString();
  // The one-line form above fills exactly 57 columns. A 13-digit code adds 7, making 64, so the
  // item breaks in two. The first line then takes a three-digit item number and 30 characters of
  // description: 4 + 14 + 30 = 48 columns.
  QString longo = xml;
  longo.replace("<cProd>123456</cProd>", "<cProd>7890000000001</cProd>");
  EXPECT_TRUE(texto("DARUMA", longo, a).contains("002 7890000000001 FEIJAO CARIOCA TIPO 1 PACOTE D<l></l>    2,000UNx8,500 "));
  // A bare 3.10 note is refused with an exception, whereas a bare 4.00 note prints as contingency.
  EXPECT_THROW(texto("DARUMA", nota(kPagDinheiro, "", "3.10", false)), std::runtime_error);
}

TEST(ReimprimirDanfceDoXML, xmlQueNaoEhNotaDizPorque) {
  // Well-formed XML without a note and text that is not XML both throw. A brand with no layout for
  // the reprint, as SPOOLER below, gives empty text instead.
  EXPECT_THROW(texto("EPSON", "<nfeProc><x/></nfeProc>"), std::runtime_error);
  EXPECT_THROW(texto("EPSON", "nao eh xml"), std::runtime_error);
  EXPECT_TRUE(texto("SPOOLER", nota(kPagDinheiro)).isEmpty());
}

// Opens the printer on construction. fechar() closes it before reading the output, and names the
// base class in the call because the plain name would call itself forever.
struct Estacao : EstacaoDeTeste {
  explicit Estacao(const QString& marca) : EstacaoDeTeste(configuracao(marca)) { abrir(); }
  testsupport::Impressao fechar() {
    EstacaoDeTeste::fechar();
    return impresso();
  }
};

class ReimpressaoPorMarca : public ::testing::TestWithParam<const char*> {};

TEST_P(ReimpressaoPorMarca, saiNaImpressora) {
  Estacao s(GetParam());
  ui::testing::ScriptedMessageService msgs;
  // Yes to the 48-column question sends the note to the receipt printer; No, tested further down,
  // chooses A4.
  msgs.expectMessage(Button::Yes).caption("Confirmação").textContains("48 colunas");
  EXPECT_TRUE(ReimprimirDanfceDoXML(s.estacao, nota(kPagDinheiro), {}));
  const Impressao r = s.fechar();
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty()) << r.comandosDesconhecidos.join('|').toStdString();
  const QStringList l = r.linhas();
  EXPECT_TRUE(l.contains(AlinharRotuloValor(48, "Dinheiro R$", "50,00"))) << l.join("|\n").toStdString();
  EXPECT_EQ(r.qrcodes(), QStringList{"https://qr.example/?p=" + kChave + "|2|1|1|HASHDANOTA"});
  // One cut only, although the note's remark contains a cut tag of its own.
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
}

INSTANTIATE_TEST_SUITE_P(Marcas, ReimpressaoPorMarca, ::testing::Values("DARUMA", "EPSON", "BEMATECH", "ELGINI9"));

TEST(ReimprimirDanfceDoXML, naoVaiParaOA4) {
  Estacao s("EPSON");
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(Button::No).textContains("papel A4");
  ApoioReimpressao a;
  QStringList chamadas;
  // Records the chosen format followed by 1 when the XML is not empty, so "A41" means a single A4
  // call that received the note.
  a.imprimeDanfeNFCeFX = [&](const QString& xml, bool a4) { chamadas << (a4 ? "A4" : "FX") + QString::number(xml.size() > 0); };
  EXPECT_TRUE(ReimprimirDanfceDoXML(s.estacao, nota(kPagDinheiro), a));
  EXPECT_EQ(chamadas, QStringList{"A41"});
  // Choosing A4 still returns true and leaves the receipt printer without a single line.
  EXPECT_TRUE(s.fechar().linhas().isEmpty());
}

}  // namespace
