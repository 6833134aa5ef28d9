// What the DANFE and the instalment receipt read from the database, on both kinds: the product's
// references of an item and the receipt's company header, and the receipt report laid out.
#include <gtest/gtest.h>

#include "../domain_schema/EsquemaTestSupport.h"
#include "emission/reports/ReciboParcelas.h"
#include "emission/reports/ReferenciasProduto.h"

namespace {

// The tests here are parameterised by database kind, so the macro at the end of the file has to
// instantiate them; without it neither would run against a database.
class ConsultasDanfe : public testdominio::BancoMigrado {
 protected:
  // Derives the row's codes from its number, so that a test can tell which product answered: 12
  // gives bar code 78912, FAB-12, INT-12, MS12 and S12. The row names person 40, which the test
  // inserts first.
  void produto(int codigo, const char* anvisa) {
    exec(QStringLiteral("INSERT INTO Produto (cdProduto, nmProduto, cdPessoa_1, cdFabricante, dsReferencia, cdCodigoDic, "
                        "codigoRegistroMS, cdSimpro, cdAnvisa) VALUES (%1, 'P', 40, '789%1', 'FAB-%1', 'INT-%1', 'MS%1', 'S%1', '%2')")
             .arg(codigo)
             .arg(QString::fromLatin1(anvisa)));
  }
};

TEST_P(ConsultasDanfe, ImprimirDanfeDoXMLReferencesOfTheProduct) {
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (40, 'FABRICANTE')");
  produto(12, "ANV1");
  produto(34, "");
  const ReferenciasItemDanfe r = referenciasDoProduto(conn(), QStringLiteral("12"), QString(), false);
  EXPECT_EQ(r.codigoBarras, QStringLiteral("78912"));
  EXPECT_EQ(r.referenciaFabrica, QStringLiteral("FAB-12"));
  EXPECT_EQ(r.referenciaInterna, QStringLiteral("INT-12"));
  EXPECT_EQ(r.codigoRegistroMS, QStringLiteral("MS12"));
  EXPECT_EQ(r.codigoSIMPRO, QStringLiteral("S12"));
  // A code longer than ten characters, or not a number, finds nothing; activity "H" looks further.
  EXPECT_TRUE(referenciasDoProduto(conn(), QStringLiteral("00000000012"), QString(), false).codigoBarras.isEmpty());
  // ANV1 is product 12's Anvisa code. With the last argument false it is not tried, while the next
  // line, with true, finds the product by it.
  EXPECT_TRUE(referenciasDoProduto(conn(), QStringLiteral("ANV1"), QString(), false).codigoBarras.isEmpty());
  EXPECT_EQ(referenciasDoProduto(conn(), QStringLiteral("ANV1"), QString(), true).codigoBarras, QStringLiteral("78912"));
  // The apostrophe in the code must not break the query. The code itself matches nothing, so the
  // COD:34 in the third argument leads to product 34, bar code 78934.
  EXPECT_EQ(referenciasDoProduto(conn(), QStringLiteral("X'; DROP"), QStringLiteral("COD:34"), true).codigoBarras, QStringLiteral("78934"));
}

TEST_P(ConsultasDanfe, TFrmRel_ReciboHeaderDocumentsAndSignature) {
  // An UPDATE changes only rows that exist, so this relies on the migrated database already
  // holding its configuration row.
  exec("UPDATE configuracao SET nmEmpresa = 'LOJA TESTE', dsCGC = '11222333000181', dsInscricao = '123', "
       "dsLogradouro = 'RUA A', dsNumero = '10', dsCidade = 'CUIABA', dsUF = 'MT'");
  const EmpresaRecibo emp = empresaDoRecibo(conn());
  EXPECT_EQ(emp.endereco, QStringLiteral("RUA A, 10"));
  ReciboParcelas r;
  r.valor = QStringLiteral("1.250,00");
  r.numero = QStringLiteral("77");
  r.extenso = QStringLiteral("MIL DUZENTOS E CINQUENTA REAIS");
  r.data = QStringLiteral("17/12/2026");
  // The fifth value is the one printed as vlPagamento, and the second date the one printed as
  // dtVencimento_Doc. The second document's 10 and 5 are not worked into its 245,00.
  r.documentos = {{QStringLiteral("100"), QStringLiteral("100/1"), Currency::fromInt(0), Currency::fromInt(0), Currency::fromInt(1000),
                   QDate(2026, 11, 1), QDate(2026, 12, 1)},
                  {QStringLiteral("100"), QStringLiteral("100/2"), Currency::fromInt(10), Currency::fromInt(5), Currency::fromInt(245),
                   QDate(2026, 11, 1), QDate(2027, 1, 1)}};
  relatorio::Relatorio rel = relatorioRecibo(emp, r, QImage());
  const std::vector<relatorio::Pagina> p = rel.preparar();
  ASSERT_EQ(p.size(), 1u);
  const relatorio::Pagina& pg = p[0];
  EXPECT_EQ(pg.elemento(QStringLiteral("QRLblCGC"))->texto(), QStringLiteral("CNPJ: 11222333000181 I.E.: 123"));
  EXPECT_EQ(pg.elemento(QStringLiteral("QRLblCGCAssinante"))->texto(), pg.elemento(QStringLiteral("QRLblCGC"))->texto());
  EXPECT_EQ(pg.elemento(QStringLiteral("QRLabel13"))->texto(), QStringLiteral("CUIABA - MT"));
  // No logo: the company lines at the left edge (7 mm of margin before it).
  EXPECT_NEAR(pg.elemento(QStringLiteral("QRLblEmpresa"))->ret.left(), 7 * relatorio::kPixelsPorMm + 10, 0.5);
  // The band repeats per document and its elements come in the order they were placed: value and
  // due date of 100/1, then those of 100/2.
  const std::vector<const relatorio::Colocado*> linhas = pg.daBanda(QStringLiteral("Documento"));
  QStringList valores;
  for (const relatorio::Colocado* c : linhas)
    if (c->nome == QLatin1String("vlPagamento") || c->nome == QLatin1String("dtVencimento_Doc")) valores << c->texto();
  EXPECT_EQ(valores, (QStringList{QStringLiteral("1.000,00"), QStringLiteral("01/12/2026"), QStringLiteral("245,00"), QStringLiteral("01/01/2027")}));
  EXPECT_TRUE(pg.texto().contains(QStringLiteral("## DOCUMENTO SEM VALOR FISCAL##")));
}

}  // namespace

QUELVAR_BOTH_DATABASES(ConsultasDanfe);
