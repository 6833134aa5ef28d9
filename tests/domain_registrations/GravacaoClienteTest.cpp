/*
 * Saves customers through GravacaoCliente and reads the tables back with plain SQL to see which
 * rows and values were written. A test builds a DadosCliente with fisica or juridica and inserts
 * it with incluir. For a change it keeps a FotoSped of the saved state, edits the same object and
 * passes both to alterar, which compares them to write the change history in PESSOA_ALT_SPED. The
 * suite is instantiated for both databases, so the SQL here has to be valid in SQLite and
 * PostgreSQL alike. Counts over whole tables rely on a test starting without customers.
 */
#include "CadastroTestSupport.h"

#include "platform/db/DbError.h"

#include <atomic>
#include <thread>

namespace {

class Gravacao : public testcadastro::BancoCadastro {};

// Values that the test does not set itself, such as user 5, the two dates, the limit 150.46 and
// cdPessoa_1 = 7, come from the fixture's defaults. Changing a default there breaks the
// expectations here.
TEST_P(Gravacao, InsertWritesEveryRowOfAPhysicalCustomer) {
  DadosCliente d = fisica("ANA SILVA");
  d.telefone = "92 3333-4444";
  d.ramal = "12";
  d.tipoTelefone = "Comercial";
  d.comissao = 2.5;
  d.naoContribuinte = true;
  d.memo = "obs";
  const int cd = incluir(d);
  EXPECT_EQ(cd, 1);
  auto p = conn().query("SELECT * FROM Pessoa WHERE cdPessoa = 1");
  p.exec();
  ASSERT_TRUE(p.next());
  EXPECT_EQ(p.text("nmPessoa"), "ANA SILVA");
  EXPECT_EQ(p.text("Ser"), "C");
  EXPECT_EQ(p.text("Existir"), "F");
  EXPECT_EQ(p.text("dsAtivo"), "S");
  EXPECT_EQ(p.text("dsUsuario"), "5");
  // The registration and change dates differ on purpose, so a write that swapped the two columns
  // would show.
  EXPECT_EQ(p.date("dtCadastro"), QDate(2026, 1, 5));
  EXPECT_EQ(p.date("dtAlteracao"), QDate(2026, 12, 17));
  EXPECT_DOUBLE_EQ(p.real("vlComissao"), 2.5);
  EXPECT_EQ(p.integer("dsIndIEDest"), 1);
  auto f = conn().query("SELECT dsCPF, dtNascimento FROM P_Fisica WHERE cdPessoa = 1");
  f.exec();
  ASSERT_TRUE(f.next());
  EXPECT_EQ(f.text("dsCPF"), "");  // an empty CPF is saved
  EXPECT_TRUE(f.isNull("dtNascimento"));  // the empty birth-date pattern
  auto c = conn().query("SELECT * FROM Cliente WHERE cdPessoa = 1");
  c.exec();
  ASSERT_TRUE(c.next());
  EXPECT_EQ(c.text("dsExcluir"), "S");
  EXPECT_DOUBLE_EQ(c.real("dsLimCredito"), 150.46);
  EXPECT_EQ(c.integer("cdPessoa_1"), 7);
  EXPECT_EQ(c.text("dsPublicoPrivado"), "I");
  // With neither a head office nor a contract given, the columns must hold NULL, not 0 or an empty
  // string.
  EXPECT_TRUE(c.isNull("cdMatriz"));
  EXPECT_TRUE(c.isNull("dsContrato"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Endereco WHERE cdPessoa = 1 AND dsCEP = '69005000' AND "
                   "cdMunicipio = '1302603' AND nrNumero = '10'"), 1);
  // The first telephone takes code 1. The extension is matched in the same row, so a number saved
  // without it would give 0.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Telefone WHERE cdPessoa = 1 AND cdTelefone = 1 AND dsRamal = '12'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM P_Juridica"), 0);
}

TEST_P(Gravacao, JuridicalCustomerWithContractAndNoTelephone) {
  DadosCliente d = juridica("LOJA", "11444777000161", "LOJA LTDA");
  // The blanks around the number are part of the test: the query below expects '123456' without
  // them.
  d.inscricaoEstadual = " 123456 ";
  d.contato = "JOSE";
  d.matriz = 3;
  ContratoCliente k;
  k.numero = "C-1";
  k.inicio = QDate(2026, 1, 10);
  k.fim = QDate(2027, 1, 10);
  k.visitas = 4;
  k.status = 1;
  k.tecnico = 9;
  d.contrato = k;
  incluir(d);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM P_Juridica WHERE CGC = '11444777000161' AND dsInscricaoEstadual = '123456' "
                   "AND nmRazao = 'LOJA LTDA' AND nmContato = 'JOSE'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Cliente WHERE dsContrato = 'C-1' AND nrVisitas = 4 AND tpStatus = 1 AND "
                   "cdTecnico = 9 AND cdMatriz = 3"), 1);
  // Without a telephone no Telefone row may exist at all, not even one with an empty number.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Telefone"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa WHERE Existir = 'J'"), 1);
}

TEST_P(Gravacao, PhysicalToJuridicalInOneUpdate) {
  DadosCliente d = fisica("MUDA", "52998224725");
  incluir(d);
  // The picture has to be taken before d is edited. Taken afterwards it would equal the new data,
  // and alterar would find no difference to record.
  const FotoSped antes = fotoSped(d);
  d.juridica = true;
  d.cnpj = "11444777000161";
  d.razao = "MUDA LTDA";
  // Fifty characters go in and forty are expected back, so the update has to cut the street
  // instead of failing on it.
  d.logradouro = QString(50, QLatin1Char('X'));
  gravacao().alterar(d, antes);
  // Changing the kind of customer moves the detail row from P_Fisica to P_Juridica under the same
  // code 1, while Pessoa and Cliente keep one row.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM P_Fisica"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM P_Juridica WHERE cdPessoa = 1"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa WHERE Existir = 'J' AND Ser = 'C'"), 1);
  EXPECT_EQ(conn().query("SELECT nmLogradouro FROM Endereco").scalar().toString(), QString(40, QLatin1Char('X')));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Cliente WHERE dsExcluir = 'S'"), 1);
  // CPF "06", CNPJ was empty so "05" is not recorded; the street "10".
  EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_ALT_SPED WHERE nrCampo = '06' AND dsConteudoAnterior = '52998224725'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_ALT_SPED WHERE nrCampo = '05'"), 0);
}

TEST_P(Gravacao, HistoryKeepsTheFirstContentOfTheDay) {
  DadosCliente d = fisica("HIST");
  d.bairro = "";
  d.inscricaoProdutor = "111";
  incluir(d);
  FotoSped antes = fotoSped(d);
  d.logradouro = "RUA B";
  d.bairro = "NOVO";          // empty before: never recorded
  d.inscricaoProdutor = "222";  // the state registration is never recorded
  gravacao().alterar(d, antes);
  // The picture is renewed before the second update, so it now holds "RUA B" and "NOVO". The
  // street already has an entry for the day and keeps "RUA DAS FLORES"; the district has none yet,
  // so "NOVO" becomes its first recorded content.
  antes = fotoSped(d);
  d.logradouro = "RUA C";
  d.bairro = "OUTRO";
  gravacao().alterar(d, antes);
  auto q = conn().query("SELECT nrCampo, dsConteudoAnterior FROM PESSOA_ALT_SPED ORDER BY nrCampo");
  q.exec();
  QStringList linhas;
  while (q.next()) linhas << q.text("nrCampo") + "=" + q.text("dsConteudoAnterior");
  // The street before the day's first change; the district first changed from empty, so its
  // second change records "NOVO".
  EXPECT_EQ(linhas, QStringList({"10=RUA DAS FLORES", "13=NOVO"}));
  antes = fotoSped(d);
  d.logradouro = "RUA D";
  // The writer is built directly to give it the next day, 18 December instead of the fixture's 17.
  // The first content is kept per day, so the street gets a second entry and field 10 counts 2.
  GravacaoCliente(conn(), "5", QDate(2026, 12, 18), QDate(2026, 12, 18)).alterar(d, antes);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_ALT_SPED WHERE nrCampo = '10'"), 2);
}

// Round one records "RUA DAS FLORES" and "CENTRO". Round two replaces "RUA 2" and "BAIRRO RUA 2",
// but both fields already have an entry for the day, so the total stays at 2 instead of 4.
TEST_P(Gravacao, StreetAndDistrictChangedTwiceInOneDay) {
  DadosCliente d = fisica("DUAS");
  incluir(d);
  for (const char* rua : {"RUA 2", "RUA 3"}) {
    const FotoSped antes = fotoSped(d);
    d.logradouro = rua;
    d.bairro = QString("BAIRRO ") + rua;
    gravacao().alterar(d, antes);
  }
  EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_ALT_SPED WHERE nrCampo = '10' AND dsConteudoAnterior = 'RUA DAS FLORES'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_ALT_SPED WHERE nrCampo = '13' AND dsConteudoAnterior = 'CENTRO'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_ALT_SPED"), 2);
}

TEST_P(Gravacao, AFailingAddressLeavesNoRowOfTheCustomer) {
  incluir(fisica("PRIMEIRO"));
  // Customers made by fisica share the street "RUA DAS FLORES", so this index makes the second
  // customer's address insert fail. The insert as a whole must then be undone, leaving the counts
  // of the first customer alone.
  exec("CREATE UNIQUE INDEX ux_teste_rua ON Endereco (nmLogradouro)");
  DadosCliente d = fisica("SEGUNDO");
  d.telefone = "1234";
  EXPECT_THROW(gravacao().incluir(d), db::DbError);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Cliente"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM P_Fisica"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Telefone"), 0);
  // A failing update rolls its deletes back too.
  DadosCliente outro = fisica("TERCEIRO");
  // A street of its own lets this customer past the unique index. Returning to "RUA DAS FLORES"
  // below is what makes the update fail.
  outro.logradouro = "RUA NOVA";
  incluir(outro);
  const FotoSped antes = fotoSped(outro);
  outro.logradouro = "RUA DAS FLORES";
  outro.nome = "TROCADO";
  EXPECT_THROW(gravacao().alterar(outro, antes), db::DbError);
  // Two rows are those of "PRIMEIRO" and "TERCEIRO". One row would mean that the update's delete
  // had outlived its failure.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM P_Fisica"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa WHERE nmPessoa = 'TROCADO'"), 0);
}

TEST_P(Gravacao, DuplicateDocumentIsFoundInAnotherCustomerOnly) {
  incluir(fisica("ANA", "52998224725"));
  incluir(juridica("LOJA", "11444777000161", "LOJA LTDA"));
  // The last argument is the code of the customer to leave out. 0 belongs to nobody here, so the
  // whole table is searched, while 1 is ANA herself and finds nothing. The flag chooses between
  // CNPJ and CPF, so a CPF searched as a CNPJ is not found.
  auto cpf = GravacaoCliente::documentoEmOutroCliente(conn(), false, "52998224725", 0);
  ASSERT_TRUE(cpf.has_value());
  EXPECT_EQ(cpf->codigo, 1);
  EXPECT_EQ(cpf->nome, "ANA");
  EXPECT_FALSE(GravacaoCliente::documentoEmOutroCliente(conn(), false, "52998224725", 1).has_value());
  EXPECT_TRUE(GravacaoCliente::documentoEmOutroCliente(conn(), true, "11444777000161", 0).has_value());
  EXPECT_FALSE(GravacaoCliente::documentoEmOutroCliente(conn(), true, "52998224725", 0).has_value());
  // The codes 1 and 2 are taken, so the suggestion is 3.
  EXPECT_EQ(GravacaoCliente::proximoCodigoSugerido(conn()), 3);
}

TEST_P(Gravacao, TwoWorkstationsNeverShareACode) {
  if (sqlite()) GTEST_SKIP() << "one writer at a time on SQLite";
  constexpr int kPorEstacao = 15;
  std::atomic<int> falhas{0};
  // Each thread opens its own connection instead of sharing the fixture's. Exceptions are caught
  // and counted inside the thread, because one leaving a std::thread function would end the whole
  // program.
  auto estacao = [this, &falhas](int n) {
    try {
      db::Connection c(connectionString());
      c.open();
      c.setLockWaitMs(0);
      for (int i = 0; i < kPorEstacao; ++i) {
        DadosCliente d = fisica(QString("EST%1 %2").arg(n).arg(i));
        // The telephone makes every insert draw a telephone code as well, so both numberings are
        // put under contention.
        d.telefone = "9";
        GravacaoCliente(c, "1", QDate(2026, 1, 1), QDate(2026, 1, 1)).incluir(d);
      }
    } catch (const std::exception&) {
      ++falhas;
    }
  };
  std::thread a(estacao, 1), b(estacao, 2);
  a.join();
  b.join();
  EXPECT_EQ(falhas.load(), 0);
  // Two stations with 15 inserts give 30. A shared code would either fail an insert, which falhas
  // counts, or lower the number of distinct codes.
  EXPECT_EQ(contar("SELECT COUNT(DISTINCT cdPessoa) FROM Pessoa"), 2 * kPorEstacao);
  EXPECT_EQ(contar("SELECT COUNT(DISTINCT cdTelefone) FROM Telefone"), 2 * kPorEstacao);
}

QUELVAR_BOTH_DATABASES(Gravacao);

}  // namespace
