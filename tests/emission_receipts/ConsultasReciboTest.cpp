#include "emission/receipts/ConsultasRecibo.h"

#include "../domain_schema/EsquemaTestSupport.h"
#include "emission/receipts/FormatacaoRecibo.h"

namespace {

class ConsultasRecibo : public testdominio::BancoMigrado {};

TEST_P(ConsultasRecibo, pessoaPagamentosDoCaixaEUltimaNFCe) {
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (12, 'JOSE')");
  EXPECT_EQ(CodigoENomeCliente(conn(), 12), "12|JOSE");
  EXPECT_EQ(CodigoENomeCliente(conn(), 99), "|");

  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('345', 12, 'E', 'DINHEIRO', 20)");
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('345', 12, 'E', 'DINHEIRO', 2.5)");
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('345', 12, 'E', 'CARTAO', 10)");
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('345', 12, 'C', 'CHEQUE', 99)");
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('7', 1, 'E', 'PIX', 5)");
  const QString daruma = MontarPagamentosCaixa(conn(), "DARUMA", "12", "345");
  EXPECT_EQ(daruma.split("<l></l>").size(), 2);
  EXPECT_TRUE(daruma.contains(AlinharRotuloValor(48, "DINHEIRO R$", "22,50")));
  EXPECT_TRUE(daruma.contains(AlinharRotuloValor(48, "CARTAO R$", "10,00")));
  EXPECT_EQ(MontarPagamentosCaixa(conn(), "EPSON", "NF", "7"), AlinharRotuloValor(48, "PIX R$", "5,00"));  // homologation: customer 1
  EXPECT_TRUE(MontarPagamentosCaixa(conn(), "SPOOLER", "12", "345").isEmpty());
  EXPECT_TRUE(MontarPagamentosCaixa(conn(), "EPSON", "JOSE", "345").isEmpty());

  EXPECT_TRUE(XmlDaUltimaNFCe(conn()).isEmpty());
  exec("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsModelo, dtemissao, arquivo) VALUES ('1', 1, '65', '2026-12-16 10:00:00', '<a/>')");
  exec("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsModelo, dtemissao, arquivo) VALUES ('2', 1, '65', '2026-12-17 10:00:00', '<b/>')");
  exec("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsModelo, dtemissao, arquivo, dsCancelado) "
       "VALUES ('3', 1, '65', '2026-12-17 11:00:00', '<cancelada/>', 'S')");
  exec("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsModelo, dtemissao, arquivo) VALUES ('4', 1, '55', '2026-12-18 10:00:00', '<nfe/>')");
  EXPECT_EQ(XmlDaUltimaNFCe(conn()), "<b/>");
}

}  // namespace

QUELVAR_BOTH_DATABASES(ConsultasRecibo);
