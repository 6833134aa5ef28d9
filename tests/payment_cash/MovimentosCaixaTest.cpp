/*
 * Drives the cash movements through salvarSupSangAberturaCaixa, where tipo 1 is the opening, 2 the
 * supply and 3 the withdrawal, and checks what one call leaves in the database. Each saved
 * movement spans Lancto, MovCaixa, Caixa and LogEventos, with AbreCupom added by an opening, and
 * takes its number from Sequencial or the fiscal coupon. Prompts must be queued on roteiro before
 * the call that raises them, while printed slips collect in comprovante. The later cases break a
 * write or hold the counter from a second connection, to show that a movement is saved whole or
 * not at all.
 */
#include "payment_cash/CaixaTestSupport.h"

#include "platform/db/Transaction.h"

namespace {

using caixatest::CaixaBase;
using pagamentotest::R;
using ui::Button;

class MovimentosCaixaTest : public CaixaBase {
 protected:
  // The four counts are added up, so a result of 0 proves that none of the tables has a row.
  int movimentos() { return contar(QStringLiteral("SELECT COUNT(*) FROM Lancto")) + contar(QStringLiteral("SELECT COUNT(*) FROM MovCaixa")) +
                            contar(QStringLiteral("SELECT COUNT(*) FROM Caixa")) + contar(QStringLiteral("SELECT COUNT(*) FROM AbreCupom")); }
  // Read before and after a refused call, this shows whether the call used up a number.
  QString pedidos() { return linha(QStringLiteral("SELECT nrPedidos FROM Sequencial")); }
};

TEST_P(MovimentosCaixaTest, AnOpeningOfZeroWritesEveryRowSilentlyAndItsAudit) {
  TCaixaMovimentos caixa = caixaDe(conn());
  // An opening accepts zero. The empty user code falls back to operator 7, as the audit row below
  // shows, and the entry number comes back as text.
  EXPECT_EQ(caixa.salvarSupSangAberturaCaixa(1, Currency(), QString(), QString(), 0), QString("1"));
  EXPECT_EQ(pedidos(), "1");
  // linha joins the columns with bars, so the empty dsObs at the end leaves a trailing bar.
  EXPECT_EQ(linha("SELECT dsLancamento, cdPessoa, dsStatus, nrParcelas, dsUf, cdTipo, dsObs FROM Lancto"),
            "1|7|N|1|SE|13|");
  EXPECT_EQ(dinheiro("SELECT vlValor AS v FROM Lancto"), Currency());
  // MovCaixa marks the incoming money D while the Caixa row of the same movement says C. A
  // withdrawal swaps both letters.
  EXPECT_EQ(linha("SELECT cdPessoa, dsHistorico, dsFlag, dsTipo FROM MovCaixa"), "7|Abertura Quelvar|Dinheiro|D");
  EXPECT_EQ(linha("SELECT cd_Caixa, dsStatus, cdPessoa, cdTurno FROM AbreCupom"), "3|A|7|2");
  // The day is compared in SQL through a bound QDate, so the check does not depend on how a
  // database writes dates as text.
  EXPECT_EQ(conn().query("SELECT COUNT(*) FROM AbreCupom WHERE dtCaixa = :d").bind("d", QDate(2026, 12, 16)).scalar().toInt(), 1);
  EXPECT_EQ(linha("SELECT dsLancamento, cdPessoa, dsStatus, cdPessoa_1, dsDeb_Cred, dsExtenso, dsCaixa, dsFlag, "
                  "cdTurno, cd_Caixa FROM Caixa"),
            "1|7|N|7|C|Dinheiro|Abertura|F|2|3");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa WHERE dtEfetiva IS NOT NULL"), 1);
  EXPECT_EQ(linha("SELECT dsEvento, cdUsuario, cdOpcao FROM LogEventos"), "Abertura Quelvar MARIA|7|8");
  EXPECT_TRUE(comprovante.impressos.isEmpty());  // the login prints the opening itself
  EXPECT_TRUE(roteiro.prompts().isEmpty());
}

TEST_P(MovimentosCaixaTest, SupplyAndWithdrawalOfNothingWriteAndAskNothing) {
  const QString antes = pedidos();
  TCaixaMovimentos caixa = caixaDe(conn());
  // Unlike the opening, these two kinds need an amount above zero, so both 0 and -5,00 are refused
  // without a message.
  for (int tipo : {2, 3})
    for (Currency v : {Currency(), R("-5,00")})
      EXPECT_FALSE(caixa.salvarSupSangAberturaCaixa(tipo, v, "7", "X", 0));
  EXPECT_EQ(movimentos(), 0);
  EXPECT_EQ(pedidos(), antes);
  EXPECT_TRUE(roteiro.prompts().isEmpty());
}

TEST_P(MovimentosCaixaTest, ACancelledReasonStillSavesTheSupplyAsPassarTrocoAndShiftZeroPrintsAsOne) {
  contexto.turno = "0";
  // Starting from 41 makes the next entry number 42. The user code passed below is also 42: the
  // slip and Lancto show the entry number, LogEventos the user.
  exec("UPDATE Sequencial SET nrPedidos = 41");
  TCaixaMovimentos caixa = caixaDe(conn());
  // nullopt stands for the operator cancelling the input. The save goes on with the default reason
  // instead of stopping.
  roteiro.expectInput(std::nullopt).caption("Atenção").text("Digite o motivo para este suprimento: ");
  roteiro.expectMessage(Button::Ok).text("Lançamento confirmado com sucesso!").icon(ui::Icon::Information);
  EXPECT_EQ(caixa.salvarSupSangAberturaCaixa(2, R("50,00"), "42", QString(), 0), QString("42"));
  EXPECT_EQ(linha("SELECT dsLancamento, dsObs FROM Lancto"), "42|Passar Troco");
  EXPECT_EQ(dinheiro("SELECT vlValor AS v FROM Caixa WHERE dsCaixa = 'Suprimento' AND dsDeb_Cred = 'C'"), R("50,00"));
  EXPECT_EQ(linha("SELECT dsHistorico, dsTipo FROM MovCaixa"), "Suprimento Quelvar|D");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM AbreCupom"), 0);
  EXPECT_EQ(comprovante.impressos, QStringList{"SUPRIMENTO DE CAIXA Turno: 1 | Valor | Passar Troco | 42 | 50,00"});
  EXPECT_EQ(linha("SELECT dsEvento, cdUsuario, cdOpcao FROM LogEventos"), "Suprimento Quelvar MARIA|42|8");
}

TEST_P(MovimentosCaixaTest, AChequeWithdrawalIsCashInTheBookAndChequeInTheCashRow) {
  TCaixaMovimentos caixa = caixaDe(conn());
  roteiro.expectMessage(Button::Ok).text("Lançamento confirmado com sucesso!");
  // The last argument, 1, selects cheque. The reason is already given, so no input is queued.
  EXPECT_EQ(caixa.salvarSupSangAberturaCaixa(3, R("120,00"), "", "DEPOSITO NO BANCO", 1), QString("1"));
  EXPECT_EQ(linha("SELECT dsHistorico, dsFlag, dsTipo FROM MovCaixa"), "Sangria Quelvar|Dinheiro|C");
  EXPECT_EQ(linha("SELECT dsExtenso, dsCaixa, dsDeb_Cred FROM Caixa"), "Cheque|Sangria|D");
  EXPECT_EQ(linha("SELECT dsObs FROM Lancto"), "DEPOSITO NO BANCO");
  EXPECT_EQ(comprovante.impressos,
            QStringList{"SANGRIA DE CAIXA EM CHEQUE Turno: 2 | Valor | DEPOSITO NO BANCO | 1 | 120,00"});
  EXPECT_EQ(linha("SELECT dsEvento, cdUsuario FROM LogEventos"), "Sangria Quelvar em CHEQUE MARIA|7");
}

TEST_P(MovimentosCaixaTest, AFiscalPrinterStationTakesTheCouponNumberAndTheCounterStillAdvances) {
  contexto.isECF = true;
  TCaixaMovimentos caixa = caixaDe(conn());
  // The number is text and keeps its leading zeros. It does not come from nrPedidos, which moves
  // to 1 all the same.
  EXPECT_EQ(caixa.salvarSupSangAberturaCaixa(1, R("10,00"), QString(), QString(), 0), QString("004512"));
  EXPECT_EQ(linha("SELECT dsLancamento FROM Caixa"), "004512");
  EXPECT_EQ(pedidos(), "1");
}

TEST_P(MovimentosCaixaTest, AFailingWriteLeavesNothingAndTellsWhichKindFailed) {
  // With MovCaixa gone one of the writes must fail, so rows written to the other tables have to be
  // undone with it.
  exec("DROP TABLE MovCaixa");
  const QString antes = pedidos();
  TCaixaMovimentos caixa = caixaDe(conn());
  roteiro.expectMessage(Button::Ok)
      .text("Não foi possível salvar a abertua de caixa, lance um suprimento no mesmo valor para que o caixa fique "
            "correto!")
      .icon(ui::Icon::Warning);
  EXPECT_FALSE(caixa.salvarSupSangAberturaCaixa(1, R("10,00"), QString(), QString(), 0));
  roteiro.expectMessage(Button::Ok).text("Não foi possível salvar esse lançamento, tente novamente!");
  EXPECT_FALSE(caixa.salvarSupSangAberturaCaixa(3, R("10,00"), "7", "TROCO", 0));
  // The counts are spelled out because movimentos() would query the dropped table.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto") + contar("SELECT COUNT(*) FROM Caixa") +
                contar("SELECT COUNT(*) FROM AbreCupom") + contar("SELECT COUNT(*) FROM LogEventos"),
            0);
  EXPECT_EQ(pedidos(), antes);
  EXPECT_TRUE(comprovante.impressos.isEmpty());
}

TEST_P(MovimentosCaixaTest, TwoStationsNeverShareANumberAndALockedCounterRefusesCleanly) {
  auto outra = another();
  TCaixaMovimentos a = caixaDe(conn());
  TCaixaMovimentos b = caixaDe(*outra);
  QStringList numeros;
  for (int i = 0; i < 3; ++i) {
    // The result is dereferenced unchecked, so each opening here must succeed. Alternating the
    // connections gives a 1, 3, 5 and b 2, 4, 6.
    numeros << *a.salvarSupSangAberturaCaixa(1, Currency(), QString(), QString(), 0);
    numeros << *b.salvarSupSangAberturaCaixa(1, Currency(), QString(), QString(), 0);
  }
  EXPECT_EQ(numeros, (QStringList{"1", "2", "3", "4", "5", "6"}));

  // Another station is inside its movement: this one waits, then gives up with nothing written.
  db::Transaction tr(*outra, db::Lock::Write);
  // The value is thrown away; the read is there to hold the counter row for the open transaction.
  outra->query("SELECT nrPedidos FROM Sequencial" + outra->dialect().forUpdate()).scalar();
  // A short wait keeps the test quick. It applies to the blocked connection, not to the one
  // holding the lock.
  conn().setLockWaitMs(300);
  roteiro.expectMessage(Button::Ok).text("Não foi possível salvar esse lançamento, tente novamente!");
  EXPECT_FALSE(a.salvarSupSangAberturaCaixa(3, R("1,00"), "7", "X", 0));
  tr.rollback();
  // Six is the openings alone, so the refused withdrawal left no entry and took no number.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto"), 6);
  EXPECT_EQ(pedidos(), "6");
}

QUELVAR_BOTH_DATABASES(MovimentosCaixaTest);

}  // namespace
