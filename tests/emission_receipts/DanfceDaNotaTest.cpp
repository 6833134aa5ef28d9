/*
 * Reads an authorised note's XML into a TNFe, converts it to the sale a DANFC-e is printed from
 * and checks the payments, the key, the protocol, the QR code and the consumer. The same sale is
 * then rendered as EPSON text, which shows that the amounts survive the whole path from XML to
 * receipt.
 */
#include "emission/receipts/DanfceDaNota.h"

#include <gtest/gtest.h>

#include "NotaNFCe.h"
#include "emission/receipts/Danfce.h"
#include "nfe/reader/NFeR.h"

namespace {

VendaDanfce lida(const QString& xml) {
  TNFe n;
  TNFeR leitor(n);
  leitor.Arquivo = xml;
  // An ASSERT needs a void function, so a failed read is only recorded and the conversion still
  // runs.
  EXPECT_TRUE(leitor.LerXml());
  return vendaDanfceDaNota(n, "https://consulta.padrao");
}

TEST(vendaDanfceDaNota, pagamentosChaveProtocoloEOQrCodeDaNota) {
  const VendaDanfce v = lida(nota("<detPag><tPag>01</tPag><vPag>30.00</vPag></detPag><detPag><tPag>04</tPag><vPag>10.00</vPag></detPag>"
                                  "<detPag><tPag>03</tPag><vPag>10.00</vPag></detPag><vTroco>7.60</vTroco>"));
  EXPECT_EQ(v.itens.size(), 2u);
  EXPECT_EQ(v.itens[1].descricao.left(14), "FEIJAO CARIOCA");
  EXPECT_EQ(v.pagamento.dinheiro, Currency::fromDouble(22.4));  // handed over 30,00, change 7,60
  EXPECT_EQ(v.pagamento.troco, Currency::fromDouble(7.6));
  ASSERT_EQ(v.pagamento.cartoes.size(), 2u);
  EXPECT_TRUE(v.pagamento.cartoes[0].debito);
  EXPECT_FALSE(v.pagamento.cartoes[1].debito);
  EXPECT_EQ(v.emissao.chave, kChave);
  EXPECT_EQ(v.emissao.protocolo, "113260000012345");
  // The note's own address is used, not the default that the helper passes in.
  EXPECT_EQ(v.emissao.urlConsulta, "https://consulta.example");
  EXPECT_TRUE(v.emissao.qrCode.endsWith("|2|1|1|HASHDANOTA"));
  EXPECT_EQ(v.dest.cpf, "12345678909");

  ConfiguracaoRecibos c;
  c.modeloImpressora = "EPSON";
  const QString t = textoDanfce(c, v, QDateTime(QDate(2026, 12, 17), QTime(9, 0))).juntar();
  // The receipt shows the cash handed over, so the change is added back: 22,40 + 7,60 = 30,00. The
  // label is padded to 43 and the value takes 5, ending at column 48.
  EXPECT_TRUE(t.contains(QString("Dinheiro R$").leftJustified(43) + "30,00\n"));
  EXPECT_TRUE(t.contains(QString("TROCO  R$").leftJustified(44) + "7,60\n"));
  EXPECT_TRUE(t.contains("<qrcode>" + v.emissao.qrCode + "<correcao>"));
}

}  // namespace
