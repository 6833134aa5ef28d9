// The header's look-ups on both databases.
#include "../domain_schema/EsquemaTestSupport.h"
#include "emission/assembly/MontagemCabecalho.h"

namespace {

class ConsultasNota : public testdominio::BancoMigrado {};

TEST_P(ConsultasNota, TextoDoCfopInscricaoSubstitutoECsc) {
  exec("UPDATE CFOP SET dsCFOP_Sai_na_Nota = 'OUTRA SAIDA NAO ESPECIFICADA' WHERE cdCFOP = '5949'");
  if (contar("SELECT COUNT(*) FROM CFOP WHERE cdCFOP = '5949'") == 0)
    exec("INSERT INTO CFOP (cdCFOP, dsCFOP, dsCFOP_Sai_na_Nota) VALUES ('5949', 'OUTRA', 'OUTRA SAIDA NAO ESPECIFICADA')");
  EXPECT_EQ(textoDoCfop(conn(), QStringLiteral("5949")), QStringLiteral("OUTRA SAIDA NAO ESPECIFICADA"));
  EXPECT_TRUE(textoDoCfop(conn(), QStringLiteral("5'949")).isEmpty());

  exec("UPDATE Estado SET dsInscriEstadContribSubstituto = '15.123.456-7' WHERE dsUf = 'PA'");
  EXPECT_EQ(ieSubstitutoNaUF(conn(), QStringLiteral("PA")), QStringLiteral("151234567"));
  EXPECT_TRUE(ieSubstitutoNaUF(conn(), QStringLiteral("SP")).isEmpty());

  EXPECT_EQ(getidToken(conn()), QStringLiteral("000001")) << "no identifier stored";
  exec("UPDATE Configuracao SET idToken = 2 WHERE cdConfiguracao = 1");
  EXPECT_EQ(getidToken(conn()), QStringLiteral("000002"));
  exec("UPDATE Configuracao SET idToken = 0 WHERE cdConfiguracao = 1");
  EXPECT_EQ(getidToken(conn()), QStringLiteral("000001"));
  exec("ALTER TABLE Configuracao DROP COLUMN idToken");
  EXPECT_EQ(getidToken(conn()), QStringLiteral("1")) << "any failure";
}

QUELVAR_BOTH_DATABASES(ConsultasNota);

}  // namespace
