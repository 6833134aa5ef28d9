/*
 * Tests the query functions behind sales: the product look-up, the lines of a pre-sale, the stock
 * of a composite product and the splitting of a comma list. SetUp stores four products that differ
 * in one respect or another, and achar reduces a look-up to the name found, or an empty string
 * when there is no row. The pre-sale and composite tests add their own rows on top of these
 * products.
 */
#include "EsquemaTestSupport.h"
#include "domain/schema/Procedimentos.h"

namespace {

class Procedimentos : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    BancoMigrado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Person 10 is the supplier of the products and later the client of the pre-sales; person 20
    // is the seller whose name the pre-sale query returns.
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser) VALUES (10, 'FORNECEDOR', 'F')");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser) VALUES (20, 'VENDEDOR', 'U')");
    exec("INSERT INTO Grupo (cdGrupo, nmGrupo, vlComissao) VALUES (1, 'GERAL', 2.5)");
    // The schema steps may already have stored this code, so it is inserted only when absent.
    exec("INSERT INTO CodigoST (cdCodigoST) SELECT '060' WHERE NOT EXISTS (SELECT 1 FROM CodigoST WHERE cdCodigoST = '060')");
    exec("INSERT INTO CodigoST (cdCodigoST) SELECT '090' WHERE NOT EXISTS (SELECT 1 FROM CodigoST WHERE cdCodigoST = '090')");
    exec("INSERT INTO ClFiscal (cdCodigo, cdClassificacao, MemoNCM) VALUES (7, '22030000', 'MSG NCM')");
    exec("INSERT INTO clServico (cdCodigo, cdClassificacao) VALUES (8, '0107')");
    produto(1, "CERVEJA", "789001", "REF1", "DIC1", "T18", "060", "00", "S", 7);
    produto(2, "INATIVO", "789002", "REF2", "DIC2", "T18", "060", "00", "N", 7);
    produto(3, "SERVICO", "789003", "REF3", "DIC3", "S05", "090", "09", "S", 8);
    produto(4, "SEM CST", "789004", "REF4", "DIC4", "T18", "999", "00", "S", 7);  // no CodigoST row
    // This has to follow the produto calls, which create the ItePromocao rows it updates. The
    // price 7.5 differs from the normal 9.9, so the look-up shows which one it used.
    exec("UPDATE ItePromocao SET dsPromocao = 'S', vlPreco = 7.5 WHERE cdProduto = 1");
  }
  // Stores a product of group 1 at price 9.9 together with its ItePromocao row. The promotion is
  // not switched on here, so a product keeps its normal price until a test changes that row.
  void produto(int cd, const char* nome, const char* barras, const char* ref, const char* dic, const char* trib,
               const char* cst, const char* tipo, const char* ativo, int ncm) {
    auto q = conn().query(
        "INSERT INTO Produto (cdProduto, nmProduto, cdFabricante, dsReferencia, cdCodigoDic, dsCodTributacao, "
        "dsSituacaoTributaria, dsTIPO_ITEM, dsAtivo, cdGrupo, cdPessoa, cdPessoa_1, cdClassificacaoFiscal, vlPreco, ind_med) "
        "VALUES (:cd, :nome, :barras, :ref, :dic, :trib, :cst, :tipo, :ativo, 1, 10, 10, :ncm, 9.9, 'P')");
    q.bind("cd", cd).bind("nome", nome).bind("barras", barras).bind("ref", ref).bind("dic", dic).bind("trib", trib);
    q.bind("cst", cst).bind("tipo", tipo).bind("ativo", ativo).bind("ncm", ncm).exec();
    auto p = conn().query("INSERT INTO ItePromocao (cdProduto) VALUES (:cd)");
    p.bind("cd", cd).exec();
  }
  // Reads the first row alone. Mode 1 searches the bar code, 2 the reference and 3 the product
  // code; the default arguments accept the item types used in SetUp and active products.
  QString achar(const QString& codigo, int tipo, const QString& tipos = "00,01,04,09,", const QString& ativo = "S",
                const QString& chave46 = QString()) {
    auto q = esquema::VND_Consultar_Produto_Quelvar(conn(), codigo, tipo, tipos, ativo, chave46);
    return q.next() ? q.text("nmproduto") : QString();
  }
};

TEST_P(Procedimentos, ProductLookUpByEachMode) {
  EXPECT_EQ(achar("789001", 1), "CERVEJA");
  EXPECT_EQ(achar("REF1", 2), "CERVEJA");
  EXPECT_EQ(achar("DIC1", 2), "");
  EXPECT_EQ(achar("1", 3), "CERVEJA");
  // With the same key in campo_19 and in the argument, mode 2 searches cdCodigoDic instead of
  // dsReferencia: "DIC1" is now found and "REF1" no longer is.
  exec("UPDATE configuracao SET campo_19 = 'CHAVE46'");
  EXPECT_EQ(achar("DIC1", 2, "00,", "S", "CHAVE46"), "CERVEJA");
  EXPECT_EQ(achar("REF1", 2, "00,", "S", "CHAVE46"), "");
}

TEST_P(Procedimentos, ProductLookUpFilters) {
  EXPECT_EQ(achar("2", 3), "");  // inactive
  EXPECT_EQ(achar("2", 3, "00,", "N"), "INATIVO");
  EXPECT_EQ(achar("3", 3, "00,01,"), "");  // item type not listed
  EXPECT_EQ(achar("3", 3, "00,09,"), "SERVICO");
  EXPECT_EQ(achar("1", 3, ""), "");  // no type at all matches nothing
  EXPECT_EQ(achar("4", 3), "");      // a required row is missing
  // The quote must be taken as part of the code searched for. Pasted into the SQL text it would
  // make the condition true and return a product.
  EXPECT_EQ(achar("1' OR '1'='1", 3), "");
}

TEST_P(Procedimentos, ProductLookUpColumns) {
  auto q = esquema::VND_Consultar_Produto_Quelvar(conn(), "1", 3, "00,", "S");
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.real("vlPreco"), 7.5);  // promotion price
  EXPECT_EQ(q.text("NCM"), "22030000");
  EXPECT_EQ(q.text("MEMONCM"), "MSG NCM");
  EXPECT_EQ(q.text("dsflag"), "C");
  // The rate 18 goes with tax code T18, which SetUp gave product 1, and the commission 2.5 is that
  // of its group.
  EXPECT_DOUBLE_EQ(q.real("aliquotaICMS_ISSQN"), 18);
  EXPECT_EQ(q.integer("modBCST"), 2);
  EXPECT_DOUBLE_EQ(q.real("vlComissao"), 2.5);
  auto s = esquema::VND_Consultar_Produto_Quelvar(conn(), "3", 3, "09,", "S");
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.text("NCM"), "0107");  // services take the service class
  // Product 3 has a promotion row too, but it was not switched on, so the normal price applies.
  EXPECT_DOUBLE_EQ(s.real("vlPreco"), 9.9);
}

// Order 100 is unprinted and has no object; order 101 is printed and has object 3. Item 3 of order
// 100 has situation 'C' and must be left out, while item 2 has NULL and must stay. A plain
// comparison with 'C' in SQL would lose the NULL line too.
TEST_P(Procedimentos, PreSaleLinesFilteredAndOrdered) {
  exec("INSERT INTO LocalEntrega (id, descricao, dsAtivo) VALUES (5, 'BALCAO', 'S')");
  exec("INSERT INTO Orcamento (nrOrcamento, cdPessoa, cdCliente, vlValor, dsImpresso, nrObjeto) VALUES ('100', 20, 10, 30, 'N', 0)");
  exec("INSERT INTO Orcamento (nrOrcamento, cdPessoa, cdCliente, vlValor, dsImpresso, nrObjeto) VALUES ('101', 20, 10, 30, 'S', 3)");
  exec("INSERT INTO IteOrcamento (nrOrcamento, nrItem, cdProduto, NrQtd, vlPreco, dsSituacao, id_Entrega) VALUES ('100', 1, 3, 1, 5, 'A', 5)");
  exec("INSERT INTO IteOrcamento (nrOrcamento, nrItem, cdProduto, NrQtd, vlPreco, dsSituacao) VALUES ('100', 2, 1, 2, 7, NULL)");
  exec("INSERT INTO IteOrcamento (nrOrcamento, nrItem, cdProduto, NrQtd, vlPreco, dsSituacao) VALUES ('100', 3, 1, 2, 7, 'C')");
  exec("INSERT INTO IteOrcamento (nrOrcamento, nrItem, cdProduto, NrQtd, vlPreco, dsSituacao) VALUES ('101', 1, 1, 1, 7, 'A')");
  // Collects the item numbers in the order the query returns them, so one comparison checks both
  // the filter and the sorting.
  auto linhas = [&](const QString& nr, const QString& todas, int ordem) {
    QStringList r;
    auto q = esquema::VND_ORCAMENTO_NFE(conn(), nr, todas, ordem);
    while (q.next()) r << q.text("numeroItemPedido");
    return r;
  };
  EXPECT_EQ(linhas("100", "N", 4), QStringList({"1", "2"}));
  // Item 2 holds product 1 and item 1 holds product 3, so sorting by product reverses the items.
  EXPECT_EQ(linhas("100", "N", 0), QStringList({"2", "1"}));  // by product code
  EXPECT_EQ(linhas("100", "N", 99), QStringList({"1", "2"}));  // unknown order: item row
  // "N" selects unprinted orders and "S" those with an object, so the two orders change places
  // between these checks.
  EXPECT_EQ(linhas("101", "N", 4), QStringList());  // printed
  EXPECT_EQ(linhas("101", "S", 4), QStringList({"1"}));
  EXPECT_EQ(linhas("100", "S", 4), QStringList());  // no object
  auto q = esquema::VND_ORCAMENTO_NFE(conn(), "100", "A", 4);
  ASSERT_TRUE(q.next());
  // The first line is item 1, which points to delivery place 5. Item 2 has no place and was still
  // listed above, so a missing place must not remove a line.
  EXPECT_EQ(q.text("localEntrega"), "BALCAO");
  EXPECT_EQ(q.text("nmPessoa"), "VENDEDOR");
  EXPECT_EQ(q.integer("dsFormatacao"), 1);
  EXPECT_EQ(q.text("dsFlag"), "S");
}

TEST_P(Procedimentos, CompositeStockIsTheScarcestComponent) {
  exec("INSERT INTO Produto (cdProduto, nmProduto, nrQtdReal) VALUES (50, 'KIT', 0)");
  // A product without a formula gives 0.
  EXPECT_EQ(esquema::getEstoqueProdutoComposto(conn(), 50, 0), 0);
  exec("UPDATE Produto SET nrQtdReal = 10 WHERE cdProduto = 1");
  exec("UPDATE Produto SET nrQtdReal = 7 WHERE cdProduto = 2");
  exec("INSERT INTO Formula (cdProduto, cdProdFormula, nrQtd) VALUES (50, 1, 2)");
  exec("INSERT INTO Formula (cdProduto, cdProdFormula, nrQtd) VALUES (50, 2, 3)");
  // Product 1 is enough for 10 / 2 = 5 kits and product 2 for 7 / 3 = 2 whole kits, so the scarcer
  // one limits the result to 2.
  EXPECT_EQ(esquema::getEstoqueProdutoComposto(conn(), 50, 0), 2);
}

TEST(ProcedimentosSplit, CommaList) {
  // Blanks around a piece are removed and empty pieces dropped, so the trailing comma used in the
  // item type lists adds no empty type.
  EXPECT_EQ(esquema::split("00,01, 04,,"), QStringList({"00", "01", "04"}));
  EXPECT_TRUE(esquema::split("").isEmpty());
}

QUELVAR_BOTH_DATABASES(Procedimentos);

}  // namespace
