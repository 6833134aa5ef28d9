// The header's look-ups on both databases.
#include "../domain_schema/EsquemaTestSupport.h"
#include "emission/assembly/MontagemCabecalho.h"
#include "emission/assembly/MontagemItens.h"
#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

// The TEST_P bodies below run only because this suite is instantiated after them; a new test on
// this fixture needs no registration of its own.
class ConsultasNota : public testdominio::BancoMigrado {};

TEST_P(ConsultasNota, TextoDoCfopInscricaoSubstitutoECsc) {
  // The UPDATE changes nothing when the migrated table lacks CFOP 5949, so the count decides
  // whether to insert the row. Either way the row ends up with the text expected below.
  exec("UPDATE CFOP SET dsCFOP_Sai_na_Nota = 'OUTRA SAIDA NAO ESPECIFICADA' WHERE cdCFOP = '5949'");
  if (contar("SELECT COUNT(*) FROM CFOP WHERE cdCFOP = '5949'") == 0)
    exec("INSERT INTO CFOP (cdCFOP, dsCFOP, dsCFOP_Sai_na_Nota) VALUES ('5949', 'OUTRA', 'OUTRA SAIDA NAO ESPECIFICADA')");
  EXPECT_EQ(textoDoCfop(conn(), QStringLiteral("5949")), QStringLiteral("OUTRA SAIDA NAO ESPECIFICADA"));
  // A quote inside the code must simply match nothing and give an empty text, not break the
  // statement.
  EXPECT_TRUE(textoDoCfop(conn(), QStringLiteral("5'949")).isEmpty());

  exec("UPDATE Estado SET dsInscriEstadContribSubstituto = '15.123.456-7' WHERE dsUf = 'PA'");
  // Only the digits of the stored registration come back: 15.123.456-7 becomes 151234567. A state
  // without a registration gives an empty text.
  EXPECT_EQ(ieSubstitutoNaUF(conn(), QStringLiteral("PA")), QStringLiteral("151234567"));
  EXPECT_TRUE(ieSubstitutoNaUF(conn(), QStringLiteral("SP")).isEmpty());

  // The identifier is padded to six digits, and both a missing value and 0 fall back to 1, hence
  // 000001.
  EXPECT_EQ(getidToken(conn()), QStringLiteral("000001")) << "no identifier stored";
  exec("UPDATE Configuracao SET idToken = 2 WHERE cdConfiguracao = 1");
  EXPECT_EQ(getidToken(conn()), QStringLiteral("000002"));
  exec("UPDATE Configuracao SET idToken = 0 WHERE cdConfiguracao = 1");
  EXPECT_EQ(getidToken(conn()), QStringLiteral("000001"));
  // Dropping the column makes the query itself fail, and that path answers a bare 1 without the
  // padding. It must stay last, since the column is gone afterwards.
  exec("ALTER TABLE Configuracao DROP COLUMN idToken");
  EXPECT_EQ(getidToken(conn()), QStringLiteral("1")) << "any failure";
}

QUELVAR_BOTH_DATABASES(ConsultasNota);

}  // namespace

namespace {

class ConsultasItensNota : public testdominio::BancoMigrado {};

TEST_P(ConsultasItensNota, PrecoMaximoRegistroMSECest) {
  // One product per branch: 1 has an ANVISA code and a price, 2 has the code but a zero price, 3
  // has a price but no code.
  exec("INSERT INTO Produto (cdProduto, nmProduto, cdAnvisa, PrecoMaxConsumidor, codigoRegistroMS) VALUES "
       "(1, 'DIPIRONA', '1234567890123', 12.3456, 'MS1'), (2, 'SEM PRECO', '1234567890124', 0, NULL), "
       "(3, 'ARROZ', NULL, 9, NULL)");
  ui::testing::ScriptedMessageService falas;
  // The price is rounded to two decimals, not cut: 12.3456 gives 12.35, where cutting would give
  // 12.34.
  EXPECT_DOUBLE_EQ(getPrecoMaximoConsumidor(conn(), 1), 12.35);
  EXPECT_DOUBLE_EQ(getPrecoMaximoConsumidor(conn(), 3), 0) << "no ANVISA code";
  EXPECT_DOUBLE_EQ(getPrecoMaximoConsumidor(conn(), 99), 0) << "no row";
  // Only a product with an ANVISA code and no price brings up the warning, so its answer is
  // scripted just before that call.
  falas.expectMessage(ui::Button::Ok).caption(QStringLiteral("Aviso")).icon(ui::Icon::Warning)
      .text(QStringLiteral("O produto codigo: 2, está sem o Preço Máximo ao Consumidor. Fazer a correção no seu cadastro"));
  EXPECT_DOUBLE_EQ(getPrecoMaximoConsumidor(conn(), 2), 0);
  EXPECT_EQ(getCodigoRegistroMS(conn(), 1), QStringLiteral("MS1"));
  EXPECT_TRUE(getCodigoRegistroMS(conn(), 99).isEmpty());

  // The look-up goes through two tables: cdCodigo 7 leads to IdCEST 3, which leads to 0300700. The
  // argument is cdCodigo, not the classification 22021000.
  exec("INSERT INTO TB_CEST (IdCEST, CEST, dsCEST) VALUES (3, '0300700', 'AGUA')");
  exec("INSERT INTO ClFiscal (cdCodigo, cdClassificacao, IdCEST) VALUES (7, '22021000', 3)");
  EXPECT_EQ(getCESTPorCodigo(conn(), 7), QStringLiteral("0300700"));
  EXPECT_TRUE(getCESTPorCodigo(conn(), 8).isEmpty());
  exec("ALTER TABLE Produto DROP COLUMN codigoRegistroMS");
  EXPECT_TRUE(getCodigoRegistroMS(conn(), 1).isEmpty()) << "any failure";
}

QUELVAR_BOTH_DATABASES(ConsultasItensNota);

}  // namespace
