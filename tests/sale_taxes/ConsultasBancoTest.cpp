// The look-ups over both databases: each row read once per run, the CFOP bound, a lost
// connection read as 0.
#include <gtest/gtest.h>

#include "domain_schema/EsquemaTestSupport.h"
#include "sale/taxes/ConsultasTributariasBanco.h"
#include "sale/totals/TotaisNota.h"
#include "VendaDeTeste.h"

// Fills one set of linked rows through the migrated schema, so that each look-up has a hit and a
// miss to show. SetUp must run before produto(), which writes the tax code read there into each
// product.
class ConsultasBanco : public testdominio::BancoMigrado {
 protected:
  void produto(int cd, const QString& cst, double fcp) {
    // The figures differ from column to column, so a look-up that mixes up two of them shows.
    // Classification 7 leads to the NCM and CEST rows made in SetUp.
    auto q = conn().query(
        "INSERT INTO Produto (cdProduto, nmProduto, dsUnidade, dsCodTributacao, dsSituacaoTributaria, vlPreco, "
        "cdClassificacaoFiscal, MVAST, MVASTRET, aliqFCP_Estadual, AliqCredSN, dsStIPI, Fabricacao, FlagMVAST, "
        "ModalidadeDeterminacaoST, DISTRED, dsCFOPD, nrCustoFinal_a) "
        "VALUES (:cd, :n, 'UN', :trib, :cst, 10, 7, 35, 20, :fcp, 1.5, '50', 'P', 'S', 1, 12.5, '5405', 4)");
    q.bind("cd", cd).bind("n", QString("ITEM %1").arg(cd)).bind("trib", tributacao).bind("cst", cst).bind("fcp", fcp).exec();
  }
  void SetUp() override {
    BancoMigrado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // An existing code with a rate above zero is picked, which is why the product's rate can be
    // expected to be greater than 0.
    tributacao = conn().query("SELECT dsCodTributacao FROM Aliquotas WHERE dsFlag = 'C' AND vlValor > 0").scalar().toString();
    exec("INSERT INTO ClFiscal (cdCodigo, cdClassificacao, IdCEST) VALUES (7, '22021000', 3)");
    exec("INSERT INTO TB_CEST (IdCEST, CEST) VALUES (3, '0300700')");
    exec("INSERT INTO CodigoST (cdCodigoST, dsCodigoST, ALIQCREDSN) VALUES ('9101', 'TESTE', 2.25)");
    exec("INSERT INTO AliquotasIPI (dsCodTributacao, vlValor) VALUES ('IPI5', 5)");
  }
  QString tributacao;
};

TEST_P(ConsultasBanco, LinhasDoProdutoEstadosETabelas) {
  produto(1, "060", 2);
  ConsultasTributariasBanco c(conn());
  const ProdutoTributario p = c.produto("1");
  ASSERT_TRUE(p.encontrado);
  EXPECT_EQ(p.cstICMS, "060");
  EXPECT_EQ(p.NCM, "22021000");
  EXPECT_DOUBLE_EQ(p.MVASTRET, 20);
  EXPECT_DOUBLE_EQ(p.aliqFCP_Estadual, 2);
  EXPECT_DOUBLE_EQ(p.AliqCredSN, 1.5);
  EXPECT_DOUBLE_EQ(p.DistRed, 12.5);
  EXPECT_EQ(p.Fabricacao, "P");
  EXPECT_EQ(p.FlagMVAST, "S");
  EXPECT_EQ(p.dsCFOPD, "5405");
  EXPECT_EQ(p.ModalidadeDeterminacaoST.value_or(-1), 1);
  EXPECT_DOUBLE_EQ(p.nrCustofinal_a, 4);
  EXPECT_GT(p.aliquotaICMS_ISSQN, 0);
  EXPECT_FALSE(c.produto("999").encontrado);
  // A code that is no number counts as not found, the same as an unknown 999.
  EXPECT_FALSE(c.produto("abc").encontrado);
  EXPECT_GT(c.estado("SP").nrICMS, 0);
  EXPECT_DOUBLE_EQ(c.estado("ZZ").nrICMS, 0);
  EXPECT_DOUBLE_EQ(c.aliqCredSNDoCodigoST("9101"), 2.25);
  EXPECT_DOUBLE_EQ(c.aliquotaIPI("IPI5").value_or(0), 5);
  // An unknown IPI code has no value at all, which a caller can tell from a rate of 0; the state
  // look-up above simply gives 0.
  EXPECT_FALSE(c.aliquotaIPI("NADA").has_value());
  EXPECT_EQ(c.cest(7), "0300700");
  EXPECT_EQ(c.cest(8), "");
  EXPECT_TRUE(c.cfopCadastrado("5102"));
  EXPECT_FALSE(c.cfopCadastrado("9999"));
  // The whole text is compared as one bound value, so the quotes have no effect and no CFOP
  // matches.
  EXPECT_FALSE(c.cfopCadastrado("5102' OR '1'='1"));
}

TEST_P(ConsultasBanco, QuinhentosItensPoucasConsultas) {
  for (int cd = 1; cd <= 50; ++cd) produto(cd, cd % 2 ? "000" : "010", 0);
  testtributos::Venda v;
  ConsultasTributariasBanco c(conn());
  MotorTributario motor(v.ctx, v.listas, v.totais, c, &v.avisos);
  // Item k uses product k % 50 + 1, and its CST agrees with that product's: k = 0 is product 1
  // with 000, k = 1 is product 2 with 010.
  for (int k = 0; k < 500; ++k) v.item(QString::number(k % 50 + 1), 1, 10, k % 2 ? "010" : "000")._codigo_NCM = 7;
  motor.recalcularPrecoUnitarioItens();
  TotaisNota(motor).calcularTotaisNF(0);
  // The limit is far below the 50 products, so rows must be fetched together, neither per item nor
  // per product.
  EXPECT_LE(c.consultasFeitas(), 5);
  EXPECT_GT(v.totais->_vIcmsProdutos, Currency());
  // Both items have NCM 7, which has a CEST, but only the one with CST 010 receives it.
  EXPECT_EQ(v.listas.listaDeItensNF->front()->_CEST_Opc, "");
  EXPECT_EQ(v.listas.listaDeItensNF->at(1)->_CEST_Opc, "0300700");
}

TEST_P(ConsultasBanco, ConexaoPerdidaDaZero) {
  produto(1, "000", 2);
  ConsultasTributariasBanco c(conn());
  // Nothing has been read through c so far, so no row already kept can answer in place of the lost
  // connection.
  conn().close();
  EXPECT_FALSE(c.produto("1").encontrado);
  EXPECT_DOUBLE_EQ(c.estado("SP").nrICMS, 0);
  EXPECT_DOUBLE_EQ(c.aliqCredSNDoCodigoST("0101"), 0);
  EXPECT_FALSE(c.cfopCadastrado("5102"));
  EXPECT_EQ(c.ufDaEmpresa(), "");
  testtributos::Venda v;
  MotorTributario motor(v.ctx, v.listas, v.totais, c, &v.avisos);
  TItemNF& i = v.item("1", 1, 100);
  motor.recalcularTodosTributos(i);
  // The tax run gets through without data and leaves the ICMS at 0.
  EXPECT_DOUBLE_EQ(i._vICMS, 0);
}

QUELVAR_BOTH_DATABASES(ConsultasBanco);
