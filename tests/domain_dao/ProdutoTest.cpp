/*
 * Checks how TNEGProduto builds a product together with its unit, NCM, group, supplier,
 * manufacturer, tax rates and formula. SetUp stores one complete product, and each test then
 * changes or removes a single piece to see whether the read still gives a product, gives null or
 * throws.
 */
#include "DominioTestSupport.h"
#include "domain/neg/NEGProduto.h"
#include "domain/dao/DAOPessoa.h"

namespace {

class Produtos : public testdominio::BancoComDados {
 protected:
  void SetUp() override {
    BancoComDados::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // tested here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    fornecedor(10);
    exec("INSERT INTO Grupo (cdGrupo, nmGrupo, dsAtivoVOSKComanda) VALUES (1, 'BEBIDAS', 1)");
    exec("INSERT INTO ClFiscal (cdCodigo, cdClassificacao, dsClassificacao, vlTaxa) VALUES (5, '22030000', 'CERVEJA', 1.5)");
    // Two rows share the code I1 on purpose: the read has to settle on the first, 10, and not 20.
    exec("INSERT INTO AliquotasIPI (dsCodTributacao, vlValor) VALUES ('I1', 10)");
    exec("INSERT INTO AliquotasIPI (dsCodTributacao, vlValor) VALUES ('I1', 20)");
    produto(1, "CERVEJA", 10, 10);
  }
};

TEST_P(Produtos, ReadsTheProductWithItsEntities) {
  exec("UPDATE Produto SET cdIPI = 'I1', tipoComposicao = 0 WHERE cdProduto = 1");
  auto p = TNEGProduto::buscarProduto(conn(), 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->descricao, "CERVEJA");
  EXPECT_DOUBLE_EQ(p->vlAtacado, 9);
  ASSERT_NE(p->unidade, nullptr);
  EXPECT_EQ(p->unidade->unidade, "UN");
  EXPECT_FALSE(p->isFracionado);  // UN is sold in whole quantities
  ASSERT_NE(p->ncm, nullptr);
  EXPECT_EQ(p->ncm->ncm, "22030000");
  ASSERT_NE(p->Grupo, nullptr);
  EXPECT_TRUE(p->Grupo->dsAtivoVOSKComanda);
  ASSERT_NE(p->Fornecedor, nullptr);
  EXPECT_EQ(p->Fornecedor->TipoFreteFornecedor, "FOB");
  ASSERT_NE(p->Fabricante, nullptr);
  ASSERT_NE(p->aliquota, nullptr);
  EXPECT_DOUBLE_EQ(p->aliquota->vlValor, 18);
  EXPECT_DOUBLE_EQ(p->nrIcmsVenda, 18);
  ASSERT_NE(p->aliquotaIPI, nullptr);
  EXPECT_DOUBLE_EQ(p->aliquotaIPI->vlValor, 10);  // the first row
  EXPECT_EQ(p->nrDiasValidade, 30);
  EXPECT_EQ(p->formula, nullptr);
}

TEST_P(Produtos, MissingRequiredRowsMeanNotFound) {
  EXPECT_EQ(TNEGProduto::buscarProduto(conn(), 99), nullptr);
  // The promotion row is part of what makes a product readable: without it the product counts as
  // not found, just as with a tax code that has no rate.
  exec("DELETE FROM ItePromocao WHERE cdProduto = 1");
  EXPECT_EQ(TNEGProduto::buscarProduto(conn(), 1), nullptr);
  produto(2, "SEM ALIQUOTA", 5);
  exec("UPDATE Produto SET dsCodTributacao = 'XX' WHERE cdProduto = 2");
  EXPECT_EQ(TNEGProduto::buscarProduto(conn(), 2), nullptr);
}

TEST_P(Produtos, WholesaleEqualsRetailForCustomerKey25) {
  // The key is defined as LOJA25 and the store holds loja25, so the match ignores case. Wholesale
  // then becomes the retail 10 instead of the 9 this product otherwise has.
  TChavesInstalacao::instancia().definirChaveCliente("25", "LOJA25");
  exec("UPDATE configuracao SET campo_19 = 'loja25'");
  auto p = TNEGProduto::buscarProduto(conn(), 1);
  EXPECT_DOUBLE_EQ(p->vlAtacado, 10);
  EXPECT_DOUBLE_EQ(p->vlAtacadoNovo, 10);
}

TEST_P(Produtos, FractionalUnitsAndShelfLife) {
  // KG allows fractions, unlike UN. The shelf life is text, and '3,5' is no whole number, so it
  // gives 0 and is not cut to 3.
  exec("UPDATE Produto SET dsUnidade = 'KG', nrDiasValidade = '3,5' WHERE cdProduto = 1");
  auto p = TNEGProduto::buscarProduto(conn(), 1);
  EXPECT_TRUE(p->isFracionado);
  EXPECT_EQ(p->nrDiasValidade, 0);
}

TEST_P(Produtos, FormulaOfACompositeProduct) {
  produto(2, "COPO", 1);
  produto(3, "KIT", 20, 10);
  exec("UPDATE Produto SET tipoComposicao = 2 WHERE cdProduto = 3");
  // A composite type alone does not create a formula object; callers have to expect null until
  // Formula rows exist.
  EXPECT_EQ(TNEGProduto::buscarProduto(conn(), 3)->formula, nullptr);  // no rows yet
  exec("INSERT INTO Formula (cdProduto, cdProdFormula, nrQtd) VALUES (3, 1, 2)");
  exec("INSERT INTO Formula (cdProduto, cdProdFormula, nrQtd) VALUES (3, 2, 4)");
  auto kit = TNEGProduto::buscarProduto(conn(), 3);
  ASSERT_NE(kit->formula, nullptr);
  // The list has 99 slots whatever the number of rows, so its size is not the ingredient count.
  // The two rows fill the first slots in order, which puts product 2 at index 1.
  EXPECT_EQ(kit->formula->listaIngredientes.size(), 99u);
  EXPECT_EQ(kit->formula->listaIngredientes[1].cdproduto, 2);
  EXPECT_EQ(kit->formula->listaIngredientes[1].nmProduto, "COPO");
  EXPECT_DOUBLE_EQ(kit->formula->listaIngredientes[1].quantidade, 4);
  // One kit takes 2 of product 1 and 4 of product 2, so the two possible kits use 4 and 8 of them.
  EXPECT_EQ(TNEGProduto::getEstoquePossivelProdutoComposto(conn(), 3, 0), 2);
}

TEST_P(Produtos, AReadThatFailsPartWayFailsWhole) {
  pessoa(50, "NAO E FORNECEDOR");
  // A supplier code that points to a person who is no supplier makes the whole read throw, rather
  // than return a product with its supplier left out.
  exec("UPDATE Produto SET cdPessoa = 50 WHERE cdProduto = 1");
  EXPECT_THROW(TNEGProduto::buscarProduto(conn(), 1), ErroDados);
  produto(2, "SEM FORNECEDOR", 5);  // no supplier code at all: read without a supplier
  auto p = TNEGProduto::buscarProduto(conn(), 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Fornecedor, nullptr);
}

QUELVAR_BOTH_DATABASES(Produtos);

}  // namespace
