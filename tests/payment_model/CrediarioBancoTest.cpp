// The store-credit part's look-ups and instalments on a migrated database of each kind.
#include "domain_schema/EsquemaTestSupport.h"

#include "payment/model/Crediario.h"
#include "payment/model/Pagamento.h"
#include "domain/schema/Servidor.h"

namespace {

class TPagamentoEmCrediarioBanco : public testdominio::BancoMigrado {
 protected:
  // Writes the Pessoa row and then the Cliente row under the same code. The kind and the two due
  // days are what getTipoVencimento reads back.
  void cliente(int cd, const char* tipo, int d1, int d2) {
    conn().query(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (:cd, 'CLIENTE')")).bind("cd", cd).exec();
    conn()
        .query(QStringLiteral("INSERT INTO Cliente (cdPessoa, dsPublicoPrivado, nrDiaVenc, nrDiaVenc2) VALUES (:cd, :t, :d1, :d2)"))
        .bind("cd", cd).bind("t", QString::fromLatin1(tipo)).bind("d1", d1).bind("d2", d2).exec();
  }
};

TEST_P(TPagamentoEmCrediarioBanco, RuleOfTheCustomerOrNormalWithoutARow) {
  cliente(7, "2", 10, 0);
  // Starting at -1 shows that the look-up writes the day itself.
  int d1 = -1, d2 = -1;
  EXPECT_EQ(getTipoVencimento(conn(), 7, d1, d2), QStringLiteral("2"));
  EXPECT_EQ(d1, 10);
  EXPECT_EQ(getTipoVencimento(conn(), 99, d1, d2), QStringLiteral("I"));
  // Customer 99 has no row, so the 10 left by the previous call must be reset to 0 and not carried
  // over.
  EXPECT_EQ(d1, 0);
  EXPECT_EQ(diasCarencia(conn()), 5);
  // Adds a row only when the table is empty, so that the update below has one to change.
  conn().exec(QStringLiteral("INSERT INTO configuracao (cdConfiguracao) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM configuracao)"));
  conn().exec(QStringLiteral("UPDATE configuracao SET campo_12 = 8"));
  EXPECT_EQ(diasCarencia(conn()), 8);
  EXPECT_EQ(conn().query(QStringLiteral("SELECT COUNT(*) FROM Tp_Cobranca")).scalar().toInt(), 2);
}

TEST_P(TPagamentoEmCrediarioBanco, InstalmentsFromTheServerDateAndAnUnknownKindLeavesThePart) {
  cliente(8, "I", 0, 0);
  cliente(9, "Z", 0, 0);
  TPagamentoComposto p(&conn());
  // Three instalments 15 days apart fall due 15, 30 and 45 days after the server's date, and the
  // odd cent of 100,00 goes to the first.
  p.addPagamentoEmCrediario(8, *Currency::fromString("100,00"), 3, 15, 1, "CARTEIRA");
  const QDate hoje = esquema::dataHoraServidor(conn()).date();
  ASSERT_EQ(p.crediario.parcelas.size(), 3);
  EXPECT_EQ(p.crediario.parcelas[0].valor, *Currency::fromString("33,34"));
  EXPECT_EQ(p.crediario.parcelas[2].dataVencimento, hoje.addDays(45));
  EXPECT_EQ(p.crediario.descricaoTipoCobranca, QStringLiteral("CARTEIRA"));
  // The kind "Z" must be refused before the part is touched: the amount and the three instalments
  // of the earlier call are still there afterwards.
  EXPECT_THROW(p.addPagamentoEmCrediario(9, *Currency::fromString("50,00"), 2, 30, 1, "X"), ErroRegraVencimento);
  EXPECT_EQ(p.crediario.valor, *Currency::fromString("100,00"));
  EXPECT_EQ(p.crediario.parcelas.size(), 3);
}

}  // namespace

// A TEST_P suite runs nothing until it is instantiated, so the tests above depend on this line.
QUELVAR_BOTH_DATABASES(TPagamentoEmCrediarioBanco);
