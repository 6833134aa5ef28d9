/*
 * Draws note numbers from the Sequencial and SequencialNFC counters of a migrated database and
 * checks that committed numbers neither repeat nor leave gaps. An attempt opens a write
 * transaction, draws with getNumeroNotaFiscal, advances the counters with salvarTabSequecial and
 * then commits; anything short of the commit leaves the counters as they were. The draw also fills
 * fields of the NotaNumerada, so the same object has to go through both calls. The later cases put
 * a second connection against the first to test waiting, giving up and reusing a number.
 */
#include <QElapsedTimer>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "domain_schema/EsquemaTestSupport.h"
#include "emission/saving/NumeracaoNotas.h"
#include "platform/db/Transaction.h"

namespace {

// NFCe1 and NFCe2 are the same model in series 1 and 2, each with its own row and count in
// SequencialNFC.
enum class Tipo { NFe, NFCe1, NFCe2, Servico };

// With painel set, an NFC-e also draws a call ticket, counted in nrNotaD1 apart from the note's
// own number.
NotaNumerada nota(Tipo t, bool painel = false) {
  NotaNumerada n;
  n.isNFC = t == Tipo::NFCe1 || t == Tipo::NFCe2;
  n.serie = t == Tipo::NFCe2 ? QStringLiteral("2") : QStringLiteral("1");
  n.servico = t == Tipo::Servico;
  n.provedorNFSe = QStringLiteral("NENHUM");
  n.clientePainel = painel;
  return n;
}

// One emission attempt: draw, advance, then commit or roll back.
QString emitir(db::Connection& c, NotaNumerada n, bool confirmar, QString* erro = nullptr) {
  // The write lock comes before the draw and is held to the end, so no other station can read the
  // same counter in between. Leaving without commit rolls the advance back.
  db::Transaction tx(c, db::Lock::Write);
  NumeracaoNotas numeracao(c);
  const QString numero = numeracao.getNumeroNotaFiscal(n);
  if (erro) *erro = numeracao.ultimoErro();
  // An empty number means the draw failed: return before advancing anything.
  if (numero.isEmpty()) return numero;
  numeracao.salvarTabSequecial(n);
  if (confirmar) tx.commit();
  return numero;
}

class Numeracao : public testdominio::BancoMigrado {
 protected:
  // The counters other than the NFC-e's sit in a single row, cdCodigo 1.
  int seq(const char* coluna) { return contar(QString("SELECT %1 FROM Sequencial WHERE cdCodigo = 1").arg(coluna)); }
};

TEST_P(Numeracao, FirstNumbersAndPadding) {
  EXPECT_EQ(emitir(conn(), nota(Tipo::NFe), true), "0000001");
  EXPECT_EQ(emitir(conn(), nota(Tipo::NFCe1), true), "001");
  EXPECT_EQ(emitir(conn(), nota(Tipo::Servico), true), "00001");
  // Padding is a minimum width of seven digits for an NF-e: 12345677 + 1 gives eight digits, and
  // none is cut.
  exec("UPDATE Sequencial SET nrNota = 12345677");
  EXPECT_EQ(emitir(conn(), nota(Tipo::NFe), true), "12345678");
  EXPECT_EQ(seq("nrNota"), 12345678);
  // Of the four notes only the service one moves the batch counter.
  EXPECT_EQ(seq("nrLote"), 1);
}

TEST_P(Numeracao, MigratedSingleRowIsSeriesOneAndAMissingSeriesStartsAtOne) {
  EXPECT_EQ(contar("SELECT COUNT(*) FROM SequencialNFC WHERE nrSerie = '1' AND nrNFC = 0"), 1);
  EXPECT_EQ(emitir(conn(), nota(Tipo::NFCe2), true), "001");  // no row for series 2 yet
  EXPECT_EQ(emitir(conn(), nota(Tipo::NFCe2), true), "002");
  EXPECT_EQ(contar("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '2'"), 2);
  EXPECT_EQ(contar("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'"), 0);
}

TEST_P(Numeracao, RestoredNoteKeepsItsNumberAndNoCounterMoves) {
  NotaNumerada n = nota(Tipo::NFe);
  // A restored note still goes through draw and advance, but both must leave the counters alone.
  n.notaRestaurada = true;
  n.numeroDaNota = "0000450";
  EXPECT_EQ(emitir(conn(), n, true), "0000450");
  EXPECT_EQ(seq("nrNota"), 0);
}

TEST_P(Numeracao, CallTicketOnlyForTheConfiguredIssuer) {
  NotaNumerada n = nota(Tipo::NFCe1, true);
  db::Transaction tx(conn(), db::Lock::Write);
  NumeracaoNotas numeracao(conn());
  EXPECT_EQ(numeracao.getNumeroNotaFiscal(n), "001");
  EXPECT_EQ(n.sequenciaPainel, "001");
  numeracao.salvarTabSequecial(n);
  tx.commit();
  EXPECT_EQ(seq("nrNotaD1"), 1);
  // This sale commits an NFC-e without the panel, so the ticket counter stays at 1.
  emitir(conn(), nota(Tipo::NFCe1, false), true);
  EXPECT_EQ(seq("nrNotaD1"), 1);
}

TEST_P(Numeracao, ServiceNumberGivenBackOnlyWhileItIsTheLastDrawn) {
  EXPECT_EQ(emitir(conn(), nota(Tipo::Servico), true), "00001");
  {
    db::Transaction tx(conn(), db::Lock::Write);
    EXPECT_TRUE(NumeracaoNotas(conn()).devolverNumeroServico(1));
    tx.commit();
  }
  NotaNumerada again = nota(Tipo::Servico);
  EXPECT_EQ(emitir(conn(), again, true), "00001");
  EXPECT_EQ(seq("nrLote"), 3);  // the failed note's batch stays spent: two above it
  EXPECT_EQ(emitir(conn(), nota(Tipo::Servico), true), "00002");  // another station drew meanwhile
  {
    db::Transaction tx(conn(), db::Lock::Write);
    // The last number drawn is now 2, so giving back 1 is refused; accepting it would let 00002 be
    // drawn twice.
    EXPECT_FALSE(NumeracaoNotas(conn()).devolverNumeroServico(1));
    tx.commit();
  }
  EXPECT_EQ(seq("nrNotaServico"), 2);
  EXPECT_EQ(seq("nrLote"), 4);
}

TEST_P(Numeracao, OutsideATransactionNothingMovesAndServiceAnswersTheBatch) {
  exec("UPDATE Sequencial SET nrNota = 41, nrLote = 7, nrNotaServico = 20");
  NumeracaoNotas numeracao(conn());
  NotaNumerada s = nota(Tipo::Servico);
  // The answer is the next batch, 7 + 1, and not the next service number, which would be 21.
  EXPECT_EQ(numeracao.getNumeroNotaFiscalSemTransacao(s), "00008");
  EXPECT_EQ(s.numeroLoteRPS, 8);
  NotaNumerada n = nota(Tipo::NFe);
  EXPECT_EQ(numeracao.getNumeroNotaFiscalSemTransacao(n), "00000042");
  NotaNumerada semTx = nota(Tipo::NFe);
  EXPECT_EQ(numeracao.getNumeroNotaFiscal(semTx), "");  // the locked draw needs the caller's transaction
  EXPECT_FALSE(numeracao.ultimoErro().isEmpty());
  EXPECT_EQ(seq("nrNota"), 41);
}

TEST_P(Numeracao, SkipAndDisplay) {
  exec("UPDATE Sequencial SET nrNota = 9, nrLote = 4");
  EXPECT_TRUE(NumeracaoNotas::PularNumeroNFCe(conn(), "1"));
  EXPECT_TRUE(NumeracaoNotas::PularNumeroNFCe(conn(), "1"));
  const auto p = NumeracaoNotas::proximasNotas(conn(), "1");
  // Two skips took series 1 from 0 to 2, hence 003; the others are 9 + 1 and 4 + 1. Displaying
  // them consumes none.
  EXPECT_EQ(p.texto(), "Próxima NFC-e: 003 , NF-e: 0000010 , e RPS da NFS-e: 00005");
  EXPECT_TRUE(p.erro.isEmpty());
  // With the table gone, both calls must report the failure through their error text instead of
  // throwing.
  exec("DROP TABLE SequencialNFC");
  const auto falha = NumeracaoNotas::proximasNotas(conn(), "1");
  EXPECT_FALSE(falha.erro.isEmpty());
  QString erro;
  EXPECT_FALSE(NumeracaoNotas::PularNumeroNFCe(conn(), "1", &erro));
  EXPECT_FALSE(erro.isEmpty());
}

TEST_P(Numeracao, LockWaitBeyondTheLimitEndsTheAttemptWithNothingAdvanced) {
  auto outra = another();
  // A short wait, so the second station gives up while held still has the lock.
  outra->setLockWaitMs(300);
  db::Transaction held(conn(), db::Lock::Write);
  NotaNumerada n = nota(Tipo::NFe);
  NumeracaoNotas mine(conn());
  ASSERT_EQ(mine.getNumeroNotaFiscal(n), "0000001");
  QString erro;
  bool lancou = false;
  // The refusal may come as an exception from opening the transaction or as an empty number with
  // an error text; either is accepted.
  try {
    EXPECT_EQ(emitir(*outra, nota(Tipo::NFe), true, &erro), "");
  } catch (const std::exception&) {
    lancou = true;  // SQLite refuses the BEGIN IMMEDIATE itself
  }
  EXPECT_TRUE(lancou || !erro.isEmpty());
  mine.salvarTabSequecial(n);
  held.commit();
  EXPECT_EQ(seq("nrNota"), 1);
}

// Two workstations drawing every kind of number at once, some attempts rolled back.
TEST_P(Numeracao, NumeracaoDuasEstacoes) {
  // Long enough that queuing behind the other station does not count as an error.
  conn().setLockWaitMs(120000);
  const Tipo tipos[] = {Tipo::NFe, Tipo::NFCe1, Tipo::NFCe2, Tipo::Servico};
  // Each station writes only its own map, and both are read after the join, so they need no lock;
  // the error count is shared and therefore atomic.
  std::map<int, std::vector<int>> confirmados[2];
  std::atomic<int> erros{0};
  auto estacao = [&](db::Connection& c, int id) {
    QString anterior[4];
    for (int i = 0; i < 24; ++i) {
      // The stations start one kind apart and then cycle through all four.
      const int k = (i + id) % 4;
      // Attempts 3, 8, 13, 18 and 23 are rolled back, which hits every kind at least once on each
      // station and leaves 19 commits for each.
      const bool confirmar = (i % 5) != 3;
      try {
        const QString numero = emitir(c, nota(tipos[k], true), confirmar);
        if (numero.isEmpty()) ++erros;
        else if (confirmar) confirmados[id][k].push_back(numero.toInt());
      } catch (const std::exception&) {
        ++erros;
      }
    }
  };
  const QString texto = connectionString();
  std::thread segunda([&] {
    db::Connection c(texto);
    c.open();
    c.setLockWaitMs(120000);
    estacao(c, 1);
  });
  estacao(conn(), 0);
  segunda.join();
  EXPECT_EQ(erros.load(), 0);
  int totalNfce = 0;
  for (int k = 0; k < 4; ++k) {
    std::set<int> todos;
    for (int id = 0; id < 2; ++id)
      for (int n : confirmados[id][k]) EXPECT_TRUE(todos.insert(n).second) << "número repetido " << n;
    ASSERT_FALSE(todos.empty());
    EXPECT_EQ(*todos.begin(), 1);
    // Distinct numbers starting at 1 have no gap exactly when the highest equals their count: 1,
    // 2, 4 would give 4 against 3.
    EXPECT_EQ(*todos.rbegin(), static_cast<int>(todos.size())) << "lacuna na numeração do tipo " << k;
    if (k == 1 || k == 2) totalNfce += static_cast<int>(todos.size());
  }
  // Each series commits 10 notes here, so the ticket, shared by both, ends at 20.
  EXPECT_EQ(seq("nrNotaD1"), totalNfce);  // the ticket advances with every committed NFC-e
}

TEST_P(Numeracao, SecondStationWaitsWhileTheFirstHoldsTheLockAndDrawsTheGivenBackNumber) {
  exec("UPDATE Sequencial SET nrNota = 10");
  db::Transaction held(conn(), db::Lock::Write);
  NotaNumerada n = nota(Tipo::NFe);
  NumeracaoNotas mine(conn());
  // A fatal check has to come before the thread starts: returning with an unjoined thread would
  // end the process.
  ASSERT_EQ(mine.getNumeroNotaFiscal(n), "0000011");
  mine.salvarTabSequecial(n);
  std::atomic<bool> terminou{false};
  QString segundo;
  const QString texto = connectionString();
  std::thread outra([&] {
    db::Connection c(texto);
    c.open();
    c.setLockWaitMs(120000);
    segundo = emitir(c, nota(Tipo::NFe), true);
    terminou = true;
  });
  // Gives the second station time to reach the lock; if it did not wait, it would have finished by
  // now.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(terminou.load());  // still waiting at its draw
  held.rollback();                // the first note is refused: its number comes back
  outra.join();
  // The rollback puts nrNota back to 10, so the waiting station draws 11 again. segundo is read
  // only after the join.
  EXPECT_EQ(segundo, "0000011");
  EXPECT_EQ(seq("nrNota"), 11);
}

// Cases written with TEST_P run only once their suite is instantiated, which this line does.
QUELVAR_BOTH_DATABASES(Numeracao);

}  // namespace
