// The slip accounts: the split of branch and account by bank, the exact account match, the
// counters, and the slip row's key and text limits, on both databases.
#include "boleto_app/BoletoTestSupport.h"

#include "platform/db/Transaction.h"

namespace {

using testboleto::Conta;

// The stored branch and account come first, then the four parts expected from them. For 237,
// branch "12345" becomes "1234" and "5", and account "0012345" becomes "001234" and "5". For 104
// the account stays whole, its last character also being the digit, and the branch digit is
// calculated: "1234" gives "3".
struct CasoDivisao {
  const char* banco;
  const char* agenciaGuardada;
  const char* contaGuardada;
  const char* agencia;
  const char* digitoAgencia;
  const char* conta;
  const char* digitoConta;
};

// Branch and account as each bank class takes them.
const CasoDivisao kDivisoes[] = {
    {"237", "12345", "0012345", "1234", "5", "001234", "5"},
    {"001", "1234X ", "98765-4", "1234", " ", "98765", "4"},
    {"237", "1234-5", "123456-7", "1234", "5", "123456", "7"},  // typed with the dash of the check digit
    {"104", "1234", "00012345", "1234", "3", "00012345", "5"},
    {"104", "0000", "555", "0000", "0", "555", "5"},
    {"748", "0710", "12345", "0710", "10", "12345", "5"},
    {"004", " 0123 ", "445566", "0123", "3", "44556", "6"},
    {"047", "321", "77889", "321", "1", "7788", "9"},
    {"756", " 4321", "13579", "4321", "1", "13579", "9"},
};

// Adds nothing to the fixture; it gives this suite a name of its own to be run under for both
// databases.
class TDAOBancoDivisao : public testboleto::BaseBoleto {};

TEST_P(TDAOBancoDivisao, cadaBancoDivideAgenciaEContaComoSuaClasseAsToma) {
  for (const CasoDivisao& k : kDivisoes) {
    SCOPED_TRACE(std::string(k.banco) + " " + k.agenciaGuardada);
    // Leaves this case's account as the only one, so the row read back cannot come from an earlier
    // case.
    exec("DELETE FROM BancoBoleto");
    Conta c(k.banco, k.contaGuardada, k.agenciaGuardada);
    conta(c);
    const auto b = TNEGBanco::getBanco(conn(), c.banco, c.conta);
    EXPECT_EQ(b->numeroBanco, c.banco);
    EXPECT_EQ(b->agencia, QString::fromLatin1(k.agencia));
    EXPECT_EQ(b->digitoAgencia, QString::fromLatin1(k.digitoAgencia));
    EXPECT_EQ(b->conta, QString::fromLatin1(k.conta));
    EXPECT_EQ(b->digitoConta, QString::fromLatin1(k.digitoConta));
    // The account text stays as stored, unsplit, because it is the key for finding the row:
    // "0012345" here while conta holds "001234".
    EXPECT_EQ(b->contaCorrente, c.conta);
  }
}

TEST_P(TDAOBancoDivisao, oBancoDeUmDigitoEhLidoComTresEOsCamposVemDaLinha) {
  Conta c("001", "123", "1234", 41, 7);
  conta(c);
  // The bank is asked for as "1" and found as '001', so the number is filled to three digits
  // before the search.
  const auto b = TNEGBanco::getBanco(conn(), "1", "123");
  EXPECT_EQ(b->numeroBanco, "001");
  EXPECT_EQ(b->nomeBanco, "BANCO DO BRASIL");
  EXPECT_EQ(b->nossoNumero, "41");
  // The sequence is filled with zeros to seven digits, while the nosso número above comes back as
  // plain "41".
  EXPECT_EQ(b->sequencialRemessa, "0000007");
  EXPECT_EQ(b->jurosDia, Currency::fromInt(1));
  EXPECT_EQ(b->multaAtraso, Currency::fromInt(2));
  EXPECT_EQ(b->diasBaixa, 30);
  EXPECT_TRUE(b->semRegistro);
  EXPECT_EQ(b->cadastroBanco, "12345");
  EXPECT_EQ(b->edi7, "ABC");
}

// A missing account gives an object with empty fields, neither null nor an exception, so a caller
// has to look at numeroBanco to know whether a row was found.
TEST_P(TDAOBancoDivisao, umaContaQueNaoExisteVemVazia) {
  conta({"001", "123"});
  const auto b = TNEGBanco::getBanco(conn(), "001", "999");
  EXPECT_TRUE(b->numeroBanco.isEmpty());
  EXPECT_TRUE(b->nossoNumero.isEmpty());
  EXPECT_TRUE(b->conta.isEmpty());
  EXPECT_FALSE(b->semRegistro);
  EXPECT_TRUE(TNEGBanco::GetNossoNumero(conn(), "001", "999").isEmpty());
  EXPECT_EQ(TNEGBanco::GetSequencialRemessa(conn(), "001", "999"), 0);
}

// The account has to match whole: "123" begins "1234", and "12" begins both yet finds nothing. A
// looser match would move the counters of the wrong account.
TEST_P(TDAOBancoDivisao, asContas123E1234DeUmBancoSaoDuas) {
  conta({"001", "123", "1234", 10, 3});
  conta({"001", "1234", "1234", 50, 8});
  EXPECT_EQ(TNEGBanco::getBanco(conn(), "001", "123")->nossoNumero, "10");
  EXPECT_EQ(TNEGBanco::getBanco(conn(), "001", "1234")->nossoNumero, "50");
  EXPECT_EQ(TNEGBanco::GetNossoNumero(conn(), "001", "12"), "");
  {
    db::Transaction tx(conn(), db::Lock::Write);
    TNEGBanco::AtualizaNossoNumero(conn(), "001", "123");
    tx.commit();
  }
  TNEGBanco::AtualizaSequencialRemessa(conn(), "001", "123");
  // Each update adds one to its own row, 10 to 11 and 3 to 4, and leaves account 1234 at 50 and 8.
  EXPECT_EQ(nossoNumeroGuardado("001", "123"), 11);
  EXPECT_EQ(nossoNumeroGuardado("001", "1234"), 50);
  EXPECT_EQ(remessaGuardada("001", "123"), 4);
  EXPECT_EQ(remessaGuardada("001", "1234"), 8);
  // Returns the number after the stored 8, the one the new remittance is to use.
  EXPECT_EQ(TNEGBanco::ProximoSequencialRemessa(conn(), "001", "1234"), 9);
  EXPECT_EQ(TNEGBanco::getBancos(conn()).size(), 2u);
}

// Updating the remittance of an account with no row is an error, unlike reading it, which gives 0.
// The text reports the affected rows and the account searched for.
TEST_P(TDAOBancoDivisao, aRemessaDeUmaContaSemLinhaFalhaComOTextoComposto) {
  conta({"237", "555", "1234", 1, 5});
  try {
    TNEGBanco::AtualizaSequencialRemessa(conn(), "237", "556");
    FAIL() << "no error";
  } catch (const ErroBoleto& e) {
    EXPECT_TRUE(e.texto().startsWith("Erro ao atualizar o sequencial da remessa!\r\nLinhas afetadas: 0\r\n"));
    EXPECT_TRUE(e.texto().contains("Agencia: 237\r\nConta corrente: 556\r\n\r\n"));
    EXPECT_TRUE(e.texto().endsWith("Erro: Nenhuma linha foi afetada!"));
  }
  EXPECT_THROW(TNEGBanco::ProximoSequencialRemessa(conn(), "237", "556"), ErroBoleto);
  // The bank's existing account keeps its 5 after both failed calls.
  EXPECT_EQ(remessaGuardada("237", "555"), 5);
  EXPECT_THROW(TNEGBanco::AtualizaNossoNumero(conn(), "237", "556"), ErroBoleto);
}

// Account 341 is inserted first but listed last: the order follows the bank's name, not its number
// or the insertion.
TEST_P(TDAOBancoDivisao, asContasUsaveisVemPeloNomeDoBanco) {
  conta({"341", "111"});
  conta({"001", "222"});
  conta({"237", "333", ""});  // no branch: not offered
  const auto bancos = TNEGBanco::getBancos(conn());
  ASSERT_EQ(bancos.size(), 2u);
  EXPECT_EQ(bancos[0]->nomeBanco, "BANCO DO BRASIL");
  EXPECT_EQ(bancos[1]->nomeBanco, "ITAU");
  EXPECT_EQ(bancos[1]->contaCorrente, "111");
}

TEST_P(TDAOBancoDivisao, oBoletoTomaAChaveDoContadorEGuardaDuzentosCaracteresDosDocumentos) {
  // Filled by hand with no BancoBoleto row behind it, so what is saved can only come from the
  // object.
  TBanco banco;
  banco.numeroBanco = "001";
  banco.conta = "12345";
  banco.nossoNumero = "00000000007";
  TBoleto b(&banco, &cliente, QDate(2027, 1, 10), QDate(2026, 12, 10), QDate(2026, 12, 10), {}, {}, {}, {}, "10",
            Currency::fromInt(150), {}, {}, {}, {}, {}, "000123", false, false, 0, QString(250, QLatin1Char('9')), false);
  {
    db::Transaction tx(conn(), db::Lock::Write);
    TDAOBoleto::SalvaBoleto(conn(), b);
    tx.commit();
  }
  // SalvaBoleto writes the key it drew back into the slip; the first in an empty table is 1.
  EXPECT_EQ(b.cdBoleto, 1);
  auto q = conn().query("SELECT * FROM boleto");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text("NUMBOLETO"), "00000000007");
  // Of the 250 characters given, the first 200 are kept and the save does not fail.
  EXPECT_EQ(q.text("docsSelecionados"), QString(200, QLatin1Char('9')));
  EXPECT_EQ(q.text("DSLANCAMENTO"), "000123");
  EXPECT_EQ(q.date("DTVENCIMENTO"), QDate(2027, 1, 10));
  EXPECT_EQ(q.currency("VALOR"), Currency::fromInt(150));
  EXPECT_EQ(q.integer("CDPESSOA"), 5);
  // Ends the read before the same connection updates the row.
  q.finish();
  // The flag is set on the object first, and AtualizaGerouArquivoBoleto then carries it to the
  // slip's row.
  b.gerouArquivoRemessa = true;
  TDAOBoleto::AtualizaGerouArquivoBoleto(conn(), b);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM boleto WHERE gerouArquivoRemessa = 1"), 1);
}

QUELVAR_BOTH_DATABASES(TDAOBancoDivisao);

struct CasoDigito {
  QString texto;
  QString digito;
};

// Weights 2, 3, 4, 5 run from the right-hand digit and the result is 11 less the remainder. "1234"
// leaves 8 and gives 3; "0005" sums to 10 and gives 1. Remainders 0 and 1 would give 11 and 10,
// which are not single digits, so both become "0".
TEST(TDAOBancoDigitoAgencia, modulo11DaDireitaComDezEOnzeTrocados) {
  const CasoDigito casos[] = {
      {"1234", "3"},                                 // 4x2 + 3x3 + 2x4 + 1x5 = 30, 30 mod 11 = 8
      {"0000", "0"},                                 // remainder 0
      {"0006", "0"},                                 // 12 mod 11 = 1: digit 10
      {QString(42, QLatin1Char('0')) + "6", "1"},    // 43 characters
      {"0005", "1"},
  };
  for (const CasoDigito& k : casos) {
    EXPECT_EQ(TDAOBanco::CalculaDigitoAgencia(k.texto), k.digito) << k.texto.toStdString();
  }
  // A letter in the branch is refused, not counted as zero.
  EXPECT_THROW(TDAOBanco::CalculaDigitoAgencia("12A4"), ErroBoleto);
}

}  // namespace
