/*
 * Checks the rules that vary by store and a few pre-sale, payment and XML operations of
 * TNEGQuelvar. The Switches tests need no database: they fill the shared TChavesInstalacao, by
 * code or from a file, and ask the rules what they decide. The Quelvar tests run on the fixture's
 * connection and check rows written by SQL or by the calls themselves. As the switches live in one
 * instance, a test that changes them has to start from a known state.
 */
#include "DominioTestSupport.h"
#include "domain/neg/NEGQuelvar.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(Switches, ListsDecideEachRule) {
  auto& chaves = TChavesInstalacao::instancia();
  // The instance outlives the test, so it is cleared here and again at the end; lists left over
  // would change the answers of later tests.
  chaves.limpar();
  EXPECT_TRUE(TNEGQuelvar::liberarDescontoPrevenda("11222333000181"));  // no list: every store
  EXPECT_FALSE(TNEGQuelvar::imprimirDanfSemLinhas("11222333000181"));
  EXPECT_FALSE(TNEGQuelvar::liberarDescontoProdutosPromocao("11222333000181"));
  EXPECT_FALSE(TNEGQuelvar::boloquearConsultaProdutoNFC("11222333000181"));
  EXPECT_FALSE(TNEGQuelvar::procurarProdutoPelaReferenciaInterna("", ""));  // an unset key never matches
  // This list works the other way round from the rest: the stores named in it lose the discount
  // and the others keep it. In the lists below, being named turns the rule on.
  chaves.definirCnpjs(TNEGQuelvar::kLiberarDescontoPrevenda, {"11222333000181", "1"});
  chaves.definirCnpjs(TNEGQuelvar::kImprimirDanfSemLinhas, {"11222333000181"});
  chaves.definirCnpjs(TNEGQuelvar::kProcurarPelaReferenciaInterna, {"11444777000161"});
  chaves.definirChaveCliente("24", "LOJA24");
  EXPECT_FALSE(TNEGQuelvar::liberarDescontoPrevenda("11222333000181"));
  EXPECT_TRUE(TNEGQuelvar::liberarDescontoPrevenda("99999999000191"));
  EXPECT_TRUE(TNEGQuelvar::imprimirDanfSemLinhas("11222333000181"));
  EXPECT_FALSE(TNEGQuelvar::imprimirDanfSemLinhas("11.222.333/0001-81"));  // exact comparison
  // Either match is enough: the company key, compared without regard to case, or the CNPJ,
  // compared character by character. The last case fails on both.
  EXPECT_TRUE(TNEGQuelvar::procurarProdutoPelaReferenciaInterna("loja24", ""));
  EXPECT_TRUE(TNEGQuelvar::procurarProdutoPelaReferenciaInterna("", "11444777000161"));
  EXPECT_FALSE(TNEGQuelvar::procurarProdutoPelaReferenciaInterna("OUTRA", "11.444.777/0001-61"));
  chaves.limpar();
}

TEST(Switches, ReadFromTheInstallationFile) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("chaves.ini");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[ChavesCliente]\n25=LOJA25\nZUMVI=ZUMVI SA\nregraConfirmarVendedor=LOJA A, Loja B,LOJA C\n"
          "[CNPJs]\nimprimirDanfSemLinhas=111, 222\nliberarDescontoProdutosPromocao=333\n");
  // Closing writes out the buffered text; carregar opens the file by its path and might otherwise
  // find it incomplete.
  f.close();
  auto& chaves = TChavesInstalacao::instancia();
  chaves.carregar(arquivo);
  // A key can be asked for by number or by name, and the name ignores case: "zumvi" finds ZUMVI.
  EXPECT_EQ(chaves.chaveCliente(25), "LOJA25");
  EXPECT_EQ(chaves.chaveCliente("zumvi"), "ZUMVI SA");
  // The file has a space before 222, which is trimmed off when the list is read.
  EXPECT_TRUE(TNEGQuelvar::imprimirDanfSemLinhas("222"));
  EXPECT_TRUE(TNEGQuelvar::liberarDescontoProdutosPromocao("333"));
  // A list of companies keeps every name; a company matches whatever its case and spaces.
  for (const char* empresa : {"LOJA A", "loja b", " LOJA C "})
    EXPECT_TRUE(chaves.empresaNaRegra("regraConfirmarVendedor", empresa)) << empresa;
  // The whole name has to match: "LOJA" is only the start of the listed names, and an empty
  // company matches nothing.
  for (const char* empresa : {"LOJA", "", "LOJA D"}) EXPECT_FALSE(chaves.empresaNaRegra("regraConfirmarVendedor", empresa)) << empresa;
  // Loading replaces what was there, so a file that does not exist leaves the keys empty instead
  // of keeping the earlier ones.
  chaves.carregar(dir.filePath("nao-existe.ini"));
  EXPECT_TRUE(chaves.chaveCliente(25).isEmpty());
}

class Quelvar : public testdominio::BancoComDados {};

TEST_P(Quelvar, PreSaleChecks) {
  produto(1, "PRODUTO", 5);
  produto(2, "SERVICO", 50);
  exec("UPDATE Produto SET dsCodTributacao = 'S05' WHERE cdProduto = 2");
  exec("INSERT INTO Orcamento (nrOrcamento, dsImpresso, dsLancamento_1) VALUES ('10', 'S', '555')");
  exec("INSERT INTO Orcamento (nrOrcamento, dsImpresso) VALUES ('11', 'S')");
  exec("INSERT INTO IteOrcamento (nrOrcamento, cdProduto) VALUES ('10', 1)");
  exec("INSERT INTO IteOrcamento (nrOrcamento, cdProduto) VALUES ('11', 1)");
  // Order 11 mixes an ordinary product with one of tax code S05; a single such item is enough for
  // the order to contain a service.
  exec("INSERT INTO IteOrcamento (nrOrcamento, cdProduto) VALUES ('11', 2)");
  EXPECT_FALSE(TNEGQuelvar::existeServicoNaOS(conn(), 10));
  EXPECT_TRUE(TNEGQuelvar::existeServicoNaOS(conn(), 11));
  // Both orders are marked as printed, but only order 10 has a dsLancamento_1, and that decides
  // the answer.
  EXPECT_TRUE(TNEGQuelvar::prevendaJaFoiTransformada(conn(), "10"));
  EXPECT_FALSE(TNEGQuelvar::prevendaJaFoiTransformada(conn(), "11"));
  // The number has to reach the database as a value. Pasted into the SQL text, the OR would hold
  // for every row and the answer would be true.
  EXPECT_FALSE(TNEGQuelvar::prevendaJaFoiTransformada(conn(), "10' OR '1'='1"));
}

TEST_P(Quelvar, CreditPartOfASale) {
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso) VALUES ('7', 1, 'E', 30.5, 'Credito')");
  exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso) VALUES ('7', 1, 'E', 10, 'Dinheiro')");
  // Only the 'Credito' row counts: 30.5 is 305000 in raw units, while adding the cash row would
  // give 405000.
  EXPECT_EQ(TNEGQuelvar::getValorPagoCredito(conn(), "7", "E", 1).raw(), 305000);
  EXPECT_TRUE(TNEGQuelvar::getValorPagoCredito(conn(), "8", "E", 1).isZero());
}

TEST_P(Quelvar, TemporaryXmlKeptAndRemoved) {
  const QString xml = QString::fromUtf8("<NFe><infNFe Id=\"NFe1\"><xNome>JOSÉ</xNome></infNFe></NFe>");
  EXPECT_TRUE(TNEGQuelvar::salvarXmlTemp(conn(), "123", "45", "E", "65", "16/12/2026 10:30:00",
                                         *Currency::fromXml("99.90"), xml));
  auto q = conn().query("SELECT arquivo, valor, dtemissao FROM xml_temp WHERE dsLancamento = '123'");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text("arquivo"), xml);
  EXPECT_EQ(q.currency("valor").raw(), 999000);
  // The date text is read day first, and the stored value keeps the time.
  EXPECT_EQ(q.dateTime("dtemissao"), QDateTime(QDate(2026, 12, 16), QTime(10, 30)));
  // Unusable arguments, here "x" for a number and an empty date, surface as DbError and not as a
  // false result.
  EXPECT_THROW(TNEGQuelvar::salvarXmlTemp(conn(), "124", "x", "E", "65", "", Currency(), xml), db::DbError);
  {
    db::Transaction t(conn());
    EXPECT_TRUE(TNEGQuelvar::excluirXmlTemp(conn(), "123", "45", "E", "65"));
    t.commit();
  }
  // Zero rows also shows that the refused insert of 124 left nothing behind.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_temp"), 0);
}

QUELVAR_BOTH_DATABASES(Quelvar);

}  // namespace
